// The bridge's request reader on both channels, and what the dispatcher makes of
// every call it lets through.
//
// Input, as text lines: the method (or MESSAGE: the rest of the input is one
// message of the fallback channel), the URL, "name: value" header lines up to an
// empty line, then the body. A header x-fuzz-page gives the calling page's URL.

#include <algorithm>
#include <cctype>
#include <optional>

#include <nlohmann/json.hpp>

#include "bridge/bridge_dispatcher.h"
#include "bridge/bridge_reply.h"
#include "bridge/bridge_request.h"
#include "bridge/permission_tables.h"
#include "commands/greet_command.h"
#include "fuzz_check.h"
#include "http/utf8.h"

namespace {

using nlohmann::json;
using velmora::Bytes;

// The dispatcher is built with this key, so an input must carry the same text as its key to get a
// reply from the dispatcher.
constexpr std::string_view kKey = "fuzz-key-0123456789A";

// Cuts the first line off `rest` and returns it without its newline. From "a\nb" it returns "a"
// and leaves "b"; a last line without a newline is returned whole and leaves `rest` empty.
std::string_view next_line(std::string_view& rest) {
  const auto end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return line;
}

bool same_name(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many characters from `b`
  // as `a` has. The casts matter because std::tolower is undefined for negative values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool is_bridge_header(std::string_view name) {
  return same_name(name, velmora::kCallbackHeader) || same_name(name, velmora::kErrorHeader) ||
         same_name(name, velmora::kKeyHeader);
}

// Decimal digits only, at most 2^32 - 1: what a callback identifier may be.
std::optional<std::uint64_t> decimal_id(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit keeps the 64-bit value from wrapping on long input: before the next
    // step it is at most 4294967295, and ten times that plus 9 still fits. Leading zeros pass, so
    // "007" gives 7.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return value;
}

// A separate decoder from the one in http/percent_escapes, so that readable() does not depend on
// that code. Both digits are tested before std::stoi, which would otherwise take text such as "+1"
// or throw on text without digits.
std::string percent_decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string text_of(const Bytes& body) { return {body.begin(), body.end()}; }

// Whether a POST is a readable call, decided here from the rules alone.
bool readable(const velmora::HttpRequest& request) {
  if (request.body.size() > velmora::kMaxBridgeBody) return false;
  const auto scheme_end = request.url.find("://");
  if (scheme_end == std::string::npos) return false;
  const auto slash = request.url.find('/', scheme_end + 3);
  if (slash == std::string::npos) return false;
  std::string path = request.url.substr(slash + 1);
  path = path.substr(0, path.find_first_of("?#"));
  if (path.empty() || !velmora::is_valid_utf8(percent_decoded(path))) return false;
  // Both identifiers are required, and each has to pass decimal_id().
  for (std::string_view name : {velmora::kCallbackHeader, velmora::kErrorHeader}) {
    const std::string* value = velmora::find_header(request.headers, name);
    if (value == nullptr || !decimal_id(*value)) return false;
  }
  // Only the key's presence counts here; whether it is the right one is decided in dispatch().
  if (velmora::find_header(request.headers, velmora::kKeyHeader) == nullptr) return false;
  const std::string* content_type = velmora::find_header(request.headers, "content-type");
  if (content_type == nullptr) return false;
  // Parameters, outer spaces and case are dropped before comparing: " Application/JSON;
  // charset=utf-8" becomes "application/json".
  std::string type = content_type->substr(0, content_type->find(';'));
  const auto not_space = [](unsigned char c) { return !std::isspace(c); };
  type.erase(type.begin(), std::find_if(type.begin(), type.end(), not_space));
  type.erase(std::find_if(type.rbegin(), type.rend(), not_space).base(), type.end());
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Raw bytes need no further test, but a JSON body must parse, so an empty body is readable only
  // as application/octet-stream.
  if (type == "application/octet-stream") return true;
  return type == "application/json" &&
         !json::parse(request.body.begin(), request.body.end(), nullptr, false).is_discarded();
}

// next_line() shortens `input` step by step, so the order of these reads is the input format. What
// is left after the empty line becomes the body, newlines included; without an empty line the body
// is empty.
velmora::HttpRequest parse_request(std::string_view input) {
  velmora::HttpRequest request;
  request.method = std::string(next_line(input));
  request.url = std::string(next_line(input));
  while (!input.empty()) {
    const std::string_view line = next_line(input);
    if (line.empty()) break;
    const auto colon = line.find(':');
    // A line without a colon becomes a header with the whole line as its name and an empty value.
    // Just one space after the colon is removed, so further spaces reach the reader.
    std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    if (value.starts_with(' ')) value.remove_prefix(1);
    request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  request.body.assign(input.begin(), input.end());
  return request;
}

const velmora::BridgeDispatcher& dispatcher(int& logged) {
  static int* log_count = nullptr;
  // The dispatcher is built once, but each caller brings its own counter, so the pointer is set
  // anew on every call. It points at a caller's local variable: fetch the dispatcher through this
  // function for each dispatch rather than keeping the reference.
  log_count = &logged;
  // The dispatcher is given the address of these tables, so they are static too, and being built
  // first they are destroyed after it.
  static const velmora::PermissionTables tables = velmora::PermissionTables::compiled_in();
  static const velmora::BridgeDispatcher instance = [] {
    velmora::BridgeDispatcher d(std::string(kKey), [](std::string_view line) {
      FUZZ_CHECK(line.find(kKey) == std::string_view::npos);  // the log never shows the key
      ++*log_count;
    });
    d.set_permissions(&tables);
    d.set_application_handler(velmora::application_commands());
    return d;
  }();
  return instance;
}

// Sends a call that the reader let through to the dispatcher: one reply for
// the right key, none and one log line for any other.
void dispatch(velmora::BridgeCall call) {
  int logged = 0;
  int replies = 0;
  // The key is compared before the call is moved away on the way to the dispatcher.
  const bool right_key = call.key == kKey;
  const std::string command = call.command;
  const bool sent = dispatcher(logged).dispatch(std::move(call), [&](velmora::BridgeReply reply) {
    ++replies;
    // A failed reply has to carry JSON, and the next lines read it as a string; raw bytes are
    // accepted only with success.
    FUZZ_CHECK(std::holds_alternative<json>(reply.body) || reply.ok);
    if (!reply.ok) {
      const std::string text = std::get<json>(reply.body).get<std::string>();
      FUZZ_CHECK(text.starts_with("Command ") || text.starts_with("invalid args `name` for command `greet`: "));
    }
    const velmora::HttpResponse answer = velmora::reply_response(reply);
    // The status is 200 for failed commands as well.
    FUZZ_CHECK(answer.status == 200);
    FUZZ_CHECK(velmora::is_valid_utf8(answer.body));
    if (!std::holds_alternative<Bytes>(reply.body))
      FUZZ_CHECK(!json::parse(answer.body.begin(), answer.body.end(), nullptr, false).is_discarded());
  });
  // The counts are read as soon as dispatch() returns, so the reply has to arrive during that
  // call. A handler that answered later would fail here and would also write to locals that are
  // gone.
  FUZZ_CHECK(sent == right_key);
  FUZZ_CHECK(replies == (right_key ? 1 : 0));
  FUZZ_CHECK(logged == (right_key ? 0 : 1));
  (void)command;
}

// Checks the reader's result by method: OPTIONS and other non-POST methods must get a finished
// answer, and a POST must become a call exactly when readable() says so. An accepted call is
// compared with the request field by field and then dispatched.
void check_scheme_channel(const velmora::HttpRequest& request) {
  velmora::SchemeReading reading = velmora::read_scheme_call(request);
  if (request.method == "OPTIONS") {
    const auto* answer = std::get_if<velmora::HttpResponse>(&reading);
    FUZZ_CHECK(answer != nullptr && answer->status == 200);
    return;
  }
  if (request.method != "POST") {
    const auto* answer = std::get_if<velmora::HttpResponse>(&reading);
    FUZZ_CHECK(answer != nullptr && answer->status == 405);
    FUZZ_CHECK(text_of(answer->body) == "only POST and OPTIONS are allowed");
    return;
  }
  // The equality works both ways: accepting an unreadable request fails just as refusing a
  // readable one does.
  FUZZ_CHECK(std::holds_alternative<velmora::BridgeCall>(reading) == readable(request));
  if (const auto* answer = std::get_if<velmora::HttpResponse>(&reading)) {
    FUZZ_CHECK(answer->status == 500);
    FUZZ_CHECK(!answer->body.empty());
    const std::string* type = velmora::find_header(answer->headers, "content-type");
    FUZZ_CHECK(type != nullptr && *type == "text/plain");
    return;
  }
  auto& call = std::get<velmora::BridgeCall>(reading);
  FUZZ_CHECK(request.body.size() <= velmora::kMaxBridgeBody);
  FUZZ_CHECK(!call.command.empty());
  FUZZ_CHECK(velmora::is_valid_utf8(call.command));
  const std::string* key = velmora::find_header(request.headers, velmora::kKeyHeader);
  FUZZ_CHECK(key != nullptr && *key == call.key);
  const std::string* callback = velmora::find_header(request.headers, velmora::kCallbackHeader);
  FUZZ_CHECK(callback != nullptr && decimal_id(*callback) == call.callback);
  const std::string* error = velmora::find_header(request.headers, velmora::kErrorHeader);
  FUZZ_CHECK(error != nullptr && decimal_id(*error) == call.error);
  // Every header but the bridge's own reaches the command, in order.
  std::size_t kept = 0;
  for (const auto& header : request.headers) {
    if (is_bridge_header(header.first)) continue;
    // `kept` is the next expected position in the call's headers, which checks order and content
    // together; the comparison after the loop catches extra headers at the end.
    FUZZ_CHECK(kept < call.headers.size() && call.headers[kept] == header);
    ++kept;
  }
  FUZZ_CHECK(kept == call.headers.size());
  // Raw bytes must arrive unchanged, while JSON is compared as parsed values, so spacing in the
  // body does not matter.
  if (const auto* bytes = std::get_if<Bytes>(&call.payload)) {
    FUZZ_CHECK(*bytes == request.body);
  } else {
    FUZZ_CHECK(std::get<json>(call.payload) == json::parse(request.body.begin(), request.body.end()));
  }
  // The input can choose the calling page, which lets it reach the dispatcher with other origins;
  // without the header the page is the shell's own.
  const std::string* page = velmora::find_header(request.headers, "x-fuzz-page");
  call.page_url = page != nullptr ? *page : "velmora://localhost/";
  call.window_label = "main";
  call.webview_label = "main";
  dispatch(std::move(call));
}

// Here no separate rule says which messages are readable: a refusal only needs a message, and an
// accepted call is checked against a second parse of the same text.
void check_message_channel(std::string_view message) {
  auto reading = velmora::read_message_call(message);
  if (!reading) {
    FUZZ_CHECK(!reading.fault().message.empty());
    return;
  }
  velmora::BridgeCall& call = *reading;
  const json parsed = json::parse(message);  // the reader took it: it is a JSON object
  FUZZ_CHECK(parsed.is_object());
  // at() and get() throw on a missing member or a wrong type, so a message accepted without one of
  // these fields ends the run too.
  FUZZ_CHECK(call.command == parsed.at("cmd").get<std::string>());
  FUZZ_CHECK(call.key == parsed.at("key").get<std::string>());
  FUZZ_CHECK(call.callback == parsed.at("callback").get<std::uint64_t>());
  FUZZ_CHECK(call.error == parsed.at("error").get<std::uint64_t>());
  // The bridge's own headers must not reach the command on this channel either.
  for (const auto& header : call.headers) FUZZ_CHECK(!is_bridge_header(header.first));
  call.page_url = "velmora://localhost/";
  call.window_label = "main";
  call.webview_label = "main";
  dispatch(std::move(call));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = velmora::fuzz::as_text(data, size);
  if (input.starts_with("MESSAGE\n")) {
    // Skips the 8 characters of "MESSAGE\n", so the message keeps all its later newlines.
    check_message_channel(input.substr(8));
    return 0;
  }
  check_scheme_channel(parse_request(input));
  return 0;
}
