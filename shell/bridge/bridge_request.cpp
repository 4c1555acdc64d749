/*
 * Turns the two forms of incoming call, a scheme request and a message text, into a BridgeCall or
 * a described fault. A scheme request is read in two steps: read_scheme_head() takes everything
 * but the body, and read_scheme_body() then fills in the payload, relying on the content-type
 * header that the first step kept in the call. read_scheme_call() runs both for a request that
 * already holds its body. read_message_call() finds the same parts as members of one JSON object.
 * The key is only copied here, not compared.
 */
#include "bridge/bridge_request.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "base/ascii_case.h"
#include "http/percent_escapes.h"
#include "http/utf8.h"

namespace velmora {

namespace {

using nlohmann::json;

// Open to any origin as well: the page reads these answers across origins,
// and without the header the engine hides them behind a failed load, which
// the transport would take for a blocked scheme.
HttpResponse text_answer(int status, std::string_view text) {
  return {
      status, {{"content-type", "text/plain"}, {"access-control-allow-origin", "*"}}, Bytes(text.begin(), text.end())};
}

std::optional<std::uint32_t> parse_id(std::string_view text) {
  std::uint32_t value = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, fault] = std::from_chars(text.data(), end, value);
  // The whole text must be one number: "12x" stops early, "-1" has no unsigned reading, and
  // "4294967296" is out of range.
  if (fault != std::errc{} || stop != end || text.empty()) return std::nullopt;
  return value;
}

// The command name: the URL's path after "://host/", query and fragment cut,
// percent-escapes decoded.
std::optional<std::string> command_of(std::string_view url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return std::nullopt;
  const auto slash = url.find('/', scheme_end + 3);
  if (slash == std::string_view::npos) return std::nullopt;
  auto path = url.substr(slash + 1);
  path = path.substr(0, path.find_first_of("?#"));
  if (path.empty()) return std::nullopt;
  return percent_decode_bytes(path);
}

// The media type without parameters, in lower case.
std::string media_type(std::string_view content_type) {
  // Without a semicolon, find() returns npos and substr() keeps the whole text. " Application/JSON
  // ; charset=utf-8" ends up as "application/json".
  content_type = content_type.substr(0, content_type.find(';'));
  while (!content_type.empty() && std::isspace(static_cast<unsigned char>(content_type.back())))
    content_type.remove_suffix(1);
  while (!content_type.empty() && std::isspace(static_cast<unsigned char>(content_type.front())))
    content_type.remove_prefix(1);
  return ascii_lower(content_type);
}

// Names the headers that are consumed into fields of the call. Both channels filter with it, which
// keeps the key out of the header list that handlers see.
bool is_bridge_header(std::string_view name) {
  return ascii_equal_ignoring_case(name, kCallbackHeader) || ascii_equal_ignoring_case(name, kErrorHeader) ||
         ascii_equal_ignoring_case(name, kKeyHeader);
}

// One callback-identifier header.
Result<std::uint32_t> read_id_header(const HeaderList& headers, std::string_view name) {
  const std::string* value = find_header(headers, name);
  if (value == nullptr) return Fault{"missing header " + std::string(name)};
  const auto id = parse_id(*value);
  if (!id) return Fault{"malformed header " + std::string(name) + ": not an unsigned 32-bit number"};
  return *id;
}

// The media type of the body, if it is one that a call may carry.
Result<std::string> read_content_type(const HeaderList& headers) {
  const std::string* content_type = find_header(headers, "content-type");
  if (content_type == nullptr) return Fault{"missing header content-type"};
  std::string type = media_type(*content_type);
  if (type != "application/octet-stream" && type != "application/json") return Fault{"unknown content type " + type};
  return type;
}

Fault too_large(std::string_view what) {
  return {std::string(what) + " too large: the bridge accepts at most " + std::to_string(kMaxBridgeBody) + " bytes"};
}

// Reads the parts in a fixed order and reports the first fault it meets, so a request lacking
// several headers names just one of them.
Result<BridgeCall> read_head(const HttpRequest& request) {
  BridgeCall call;
  auto command = command_of(request.url);
  if (!command) return Fault{"no command name in the URL"};
  // Percent-decoding can produce any byte, such as FF from "%FF", which never occurs in UTF-8.
  if (!is_valid_utf8(*command)) return Fault{"the command name is not UTF-8 text"};
  call.command = std::move(*command);
  const auto callback = read_id_header(request.headers, kCallbackHeader);
  if (!callback) return callback.fault();
  call.callback = *callback;
  const auto error = read_id_header(request.headers, kErrorHeader);
  if (!error) return error.fault();
  call.error = *error;
  const std::string* key = find_header(request.headers, kKeyHeader);
  if (key == nullptr) return Fault{"missing header " + std::string(kKeyHeader)};
  call.key = *key;
  // Only checked here, so that an unsupported type is refused before the body is looked at. The
  // header itself is copied below for read_scheme_body() to read again.
  if (const auto type = read_content_type(request.headers); !type) return type.fault();
  for (const auto& header : request.headers)
    if (!is_bridge_header(header.first)) call.headers.push_back(header);
  return call;
}

}  // namespace

HttpResponse unreadable_call(std::string_view fault) { return text_answer(500, fault); }

SchemeReading read_scheme_head(const HttpRequest& request) {
  // The browser's preflight request carries neither key nor callback headers, so it must be
  // answered before read_head() would reject it.
  if (request.method == "OPTIONS")
    return HttpResponse{200, {{"access-control-allow-headers", "*"}, {"access-control-allow-origin", "*"}}, {}};
  if (request.method != "POST") return text_answer(405, "only POST and OPTIONS are allowed");
  auto call = read_head(request);
  if (!call) return unreadable_call(call.fault().message);
  return std::move(call).value();
}

// Expects a call filled by read_scheme_head(). The size is tested before any parsing, and the
// payload is assigned only on success, so a failure leaves the call as it was.
Status read_scheme_body(Bytes body, BridgeCall& call) {
  if (body.size() > kMaxBridgeBody) return too_large("body");
  const auto type = read_content_type(call.headers);
  if (!type) return type.fault();
  if (*type == "application/octet-stream") {
    call.payload = std::move(body);
    return {};
  }
  // The last argument turns exceptions off: bad text, an empty body included, yields a discarded
  // value instead.
  json value = json::parse(body.begin(), body.end(), nullptr, false);
  if (value.is_discarded()) return Fault{"unreadable body: not JSON text"};
  call.payload = std::move(value);
  return {};
}

SchemeReading read_scheme_call(const HttpRequest& request) {
  SchemeReading reading = read_scheme_head(request);
  // When the head was already answered with a response, get_if() gives null and that response is
  // returned unchanged. The request is const, so its body is copied for the call.
  if (auto* call = std::get_if<BridgeCall>(&reading))
    if (const auto read = read_scheme_body(request.body, *call); !read) return unreadable_call(read.fault().message);
  return reading;
}

namespace {

// Accepts only integers that the parser stored as unsigned: -1, 1.0 and "1" are all refused.
std::optional<std::uint32_t> id_field(const json& message, const char* name) {
  const auto it = message.find(name);
  if (it == message.end() || !it->is_number_unsigned()) return std::nullopt;
  const auto value = it->get<std::uint64_t>();
  // Checked at 64 bits before narrowing, as 4294967296 would otherwise wrap to identifier 0.
  if (value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::optional<Bytes> bytes_field(const json& values) {
  if (!values.is_array()) return std::nullopt;
  Bytes bytes;
  bytes.reserve(values.size());
  for (const auto& value : values) {
    // One bad element refuses the whole list. The range test precedes the cast, which would turn
    // 256 into 0.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 255) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(value.get<std::uint64_t>()));
  }
  return bytes;
}

// Lenient where the other readers are strict: a missing or non-object member gives an empty list,
// and entries whose value is not a string are skipped.
HeaderList header_field(const json& message) {
  HeaderList headers;
  const auto it = message.find("headers");
  if (it == message.end() || !it->is_object()) return headers;
  for (const auto& [name, value] : it->items())
    if (value.is_string() && !is_bridge_header(name)) headers.emplace_back(name, value.get<std::string>());
  return headers;
}

}  // namespace

Result<BridgeCall> read_message_call(std::string_view message) {
  if (message.size() > kMaxBridgeBody) return too_large("message");
  const json parsed = json::parse(message, nullptr, false);
  // Text that does not parse gives a discarded value, which is not an object either, so this one
  // test covers both cases.
  if (!parsed.is_object()) return Fault{"the message is not a JSON object"};
  BridgeCall call;
  const auto command = parsed.find("cmd");
  if (command == parsed.end() || !command->is_string()) return Fault{"the message names no command"};
  call.command = command->get<std::string>();
  const auto callback = id_field(parsed, "callback");
  const auto error = id_field(parsed, "error");
  if (!callback || !error) return Fault{"the message carries no callback identifiers"};
  call.callback = *callback;
  call.error = *error;
  const auto key = parsed.find("key");
  if (key == parsed.end() || !key->is_string()) return Fault{"the message carries no key"};
  call.key = key->get<std::string>();
  // A missing payload becomes JSON null. Asking for a json value accepts a member of any type, so
  // no conversion can fail here.
  const json payload = parsed.value("payload", json());
  // Read with find, not value(): value() throws when the member has another
  // type, and a throw here would end the program.
  const auto bytes_flag = parsed.find("bytes");
  const bool flagged = bytes_flag != parsed.end();
  if (flagged && !bytes_flag->is_boolean()) return Fault{"the message's bytes flag is not true or false"};
  // An absent flag means the same as false: the payload is passed on as JSON, even when it is an
  // array of small numbers.
  if (flagged && bytes_flag->get<bool>()) {
    auto bytes = bytes_field(payload);
    if (!bytes) return Fault{"the message's bytes payload is not a list of bytes"};
    call.payload = std::move(*bytes);
  } else {
    call.payload = payload;
  }
  call.headers = header_field(parsed);
  return call;
}

}  // namespace velmora
