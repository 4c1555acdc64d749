// Reading bridge calls from the scheme channel and the message channel, and the
// answers that end a request before any command runs.

#include "bridge/bridge_request.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora {
namespace {

using nlohmann::json;

constexpr const char* kUrl = "ipc://localhost/greet";

// The body goes over byte by byte, so a test can pass zero bytes or invalid text as long as it
// gives the string an explicit length.
HttpRequest post(std::string url, HeaderList headers, std::string body) {
  return {std::move(url), "POST", std::move(headers), Bytes(body.begin(), body.end())};
}

// A complete set of headers that reads without a fault; the tests take one away or change one. The
// error identifier is 4294967295, the largest 32-bit value, so each readable case also checks that
// the upper limit is accepted. The mixed-case names check that lookup ignores case.
HeaderList call_headers(std::string content_type = "application/json") {
  return {{"Content-Type", std::move(content_type)},
          {"Velmora-Callback", "17"},
          {"Velmora-Error", "4294967295"},
          {"Velmora-Key", "k"}};
}

std::string body_text(const HttpResponse& response) { return {response.body.begin(), response.body.end()}; }

// A request that must end in an HTTP answer instead of a BridgeCall, and what that answer looks
// like.
struct EarlyAnswer {
  const char* name;
  HttpRequest request;
  int status;
  // Without a value the header must be absent; it does not mean that the header goes unchecked.
  std::optional<std::string> content_type;
  std::string body_part;  // the body contains this
};

TEST(BridgeSchemeReading, AnswersWithoutRunningACommand) {
  // Compares names exactly, case included, so the name must be spelled as in call_headers(). A
  // different spelling would remove nothing, and the request would stay readable.
  auto without = [](const char* name) {
    HeaderList headers = call_headers();
    std::erase_if(headers, [&](const auto& h) { return h.first == name; });
    return headers;
  };
  // Changes the value of a header that is already there; a name that is not in the list adds
  // nothing.
  auto with = [](const char* name, const char* value) {
    HeaderList headers = call_headers();
    for (auto& h : headers)
      if (h.first == name) h.second = value;
    return headers;
  };
  // The requests with a bad header or body are otherwise complete enough to reach the check they
  // name. OPTIONS carries no headers at all and still gets 200, so the method has to be looked at
  // first. The number cases mark the edges: 4294967296 is one above the largest identifier, and
  // "12x" shows that the whole value must be a number, not just its start.
  const std::vector<EarlyAnswer> cases = {
      {"OPTIONS", {kUrl, "OPTIONS", {}, {}}, 200, std::nullopt, ""},
      {"GET", {kUrl, "GET", call_headers(), {}}, 405, "text/plain", "only POST and OPTIONS are allowed"},
      {"PUT", {kUrl, "PUT", call_headers(), {}}, 405, "text/plain", "only POST and OPTIONS are allowed"},
      {"HEAD", {kUrl, "HEAD", call_headers(), {}}, 405, "text/plain", "only POST and OPTIONS are allowed"},
      {"lower-case post", {kUrl, "post", call_headers(), {}}, 405, "text/plain", "only POST"},
      {"no callback header", post(kUrl, without("Velmora-Callback"), "{}"), 500, "text/plain",
       "missing header velmora-callback"},
      {"no error header", post(kUrl, without("Velmora-Error"), "{}"), 500, "text/plain",
       "missing header velmora-error"},
      {"no key header", post(kUrl, without("Velmora-Key"), "{}"), 500, "text/plain", "missing header velmora-key"},
      {"callback not a number", post(kUrl, with("Velmora-Callback", "abc"), "{}"), 500, "text/plain",
       "malformed header velmora-callback"},
      {"callback negative", post(kUrl, with("Velmora-Callback", "-1"), "{}"), 500, "text/plain",
       "malformed header velmora-callback"},
      {"callback beyond 32 bits", post(kUrl, with("Velmora-Callback", "4294967296"), "{}"), 500, "text/plain",
       "malformed header velmora-callback"},
      {"error with a tail", post(kUrl, with("Velmora-Error", "12x"), "{}"), 500, "text/plain",
       "malformed header velmora-error"},
      {"empty callback", post(kUrl, with("Velmora-Callback", ""), "{}"), 500, "text/plain",
       "malformed header velmora-callback"},
      {"no content type", post(kUrl, without("Content-Type"), "{}"), 500, "text/plain", "missing header content-type"},
      {"text content type", post(kUrl, call_headers("text/plain;charset=UTF-8"), "{}"), 500, "text/plain",
       "unknown content type text/plain"},
      {"form content type", post(kUrl, call_headers("application/x-www-form-urlencoded"), "a=1"), 500, "text/plain",
       "unknown content type application/x-www-form-urlencoded"},
      {"body not JSON", post(kUrl, call_headers(), "{name:"), 500, "text/plain", "unreadable body"},
      {"empty JSON body", post(kUrl, call_headers(), ""), 500, "text/plain", "unreadable body"},
      {"no command", post("ipc://localhost/", call_headers(), "{}"), 500, "text/plain", "no command name"},
      {"no path at all", post("ipc://localhost", call_headers(), "{}"), 500, "text/plain", "no command name"},
      {"command not UTF-8", post("ipc://localhost/gr%FFet", call_headers(), "{}"), 500, "text/plain", "not UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SchemeReading reading = read_scheme_call(c.request);
    // Has to stop the test on failure, because std::get on the other alternative throws.
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(reading));
    const auto& answer = std::get<HttpResponse>(reading);
    EXPECT_EQ(answer.status, c.status);
    const std::string* type = find_header(answer.headers, "content-type");
    // Turns the pointer into an optional, so a missing header and an empty one compare as
    // different.
    EXPECT_EQ(type ? std::optional<std::string>(*type) : std::nullopt, c.content_type);
    // An empty body_part is found at position 0 of any text, so the OPTIONS row says nothing about
    // the body here; the next test checks that it is empty.
    EXPECT_NE(body_text(answer).find(c.body_part), std::string::npos) << body_text(answer);
    // Readable from the page, whose origin is another.
    ASSERT_NE(find_header(answer.headers, "access-control-allow-origin"), nullptr);
    EXPECT_EQ(*find_header(answer.headers, "access-control-allow-origin"), "*");
  }
}

TEST(BridgeSchemeReading, OptionsAllowsEveryHeader) {
  // If the request were read as a call, std::get would throw and the test would fail at this line.
  const auto answer = std::get<HttpResponse>(read_scheme_call({kUrl, "OPTIONS", {}, {}}));
  ASSERT_NE(find_header(answer.headers, "access-control-allow-headers"), nullptr);
  EXPECT_EQ(*find_header(answer.headers, "access-control-allow-headers"), "*");
  EXPECT_TRUE(answer.body.empty());
}

// A request that must be read as a call, with the command name after decoding and the payload in
// the form its media type asks for.
struct ReadableCall {
  const char* name;
  HttpRequest request;
  std::string command;
  Payload payload;
};

TEST(BridgeSchemeReading, ReadsCommandIdentifiersKeyAndPayload) {
  // The command is the path after the slash, cut at the query or fragment and percent-decoded:
  // "plugin%3Aopener%7Copen_url" becomes "plugin:opener|open_url". A percent sign without two hex
  // digits after it stays as text, so "a%2%zz%" comes out unchanged. In "a%7C" the escape ends
  // with the text, which catches a length check that is off by one. The media type decides between
  // JSON and bytes, and an empty body is valid only for bytes.
  const std::vector<ReadableCall> cases = {
      {"JSON object", post(kUrl, call_headers(), R"({"name":"abc"})"), "greet", json{{"name", "abc"}}},
      {"JSON with charset", post(kUrl, call_headers("application/json; charset=UTF-8"), "[1,2]"), "greet",
       json::array({1, 2})},
      {"upper-case media type", post(kUrl, call_headers("Application/JSON"), "null"), "greet", json()},
      {"raw bytes", post(kUrl, call_headers("application/octet-stream"), std::string("\x00\xff\x10", 3)), "greet",
       Bytes{0x00, 0xff, 0x10}},
      {"empty bytes", post(kUrl, call_headers("application/octet-stream"), ""), "greet", Bytes{}},
      {"group command, encoded", post("ipc://localhost/plugin%3Aopener%7Copen_url", call_headers(), "{}"),
       "plugin:opener|open_url", json::object()},
      {"query and fragment cut", post("ipc://localhost/greet?x=1#y", call_headers(), "{}"), "greet", json::object()},
      {"non-ASCII name", post("ipc://localhost/gr%C3%BC%C3%9F", call_headers(), "{}"), "gr\u00fc\u00df",
       json::object()},
      {"stray percent signs", post("ipc://localhost/a%2%zz%", call_headers(), "{}"), "a%2%zz%", json::object()},
      {"escape at the very end", post("ipc://localhost/a%7C", call_headers(), "{}"), "a|", json::object()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SchemeReading reading = read_scheme_call(c.request);
    // The message is built only when the assertion fails, and then the reading does hold an
    // HttpResponse, so its body can be shown.
    ASSERT_TRUE(std::holds_alternative<BridgeCall>(reading)) << body_text(std::get<HttpResponse>(reading));
    const auto& call = std::get<BridgeCall>(reading);
    EXPECT_EQ(call.command, c.command);
    EXPECT_EQ(call.callback, 17u);
    EXPECT_EQ(call.error, 4294967295u);
    EXPECT_EQ(call.key, "k");
    EXPECT_EQ(call.payload, c.payload);
  }
}

// The key is read into call.key and must not travel on with the headers handed to the command. A
// second key header in another spelling is added, since removing just the first match or just one
// spelling would leave it behind.
TEST(BridgeSchemeReading, KeepsTheCallersHeadersButNeverTheKey) {
  HeaderList headers = call_headers();
  headers.emplace_back("X-Trace", "t1");
  headers.emplace_back("VELMORA-KEY", "second");
  const auto call = std::get<BridgeCall>(read_scheme_call(post(kUrl, headers, "{}")));
  // Finding "X-Trace" under a lower-case name proves that the lookup ignores case, which gives the
  // two nullptr checks below their meaning.
  EXPECT_NE(find_header(call.headers, "x-trace"), nullptr);
  EXPECT_NE(find_header(call.headers, "content-type"), nullptr);
  EXPECT_EQ(find_header(call.headers, "velmora-key"), nullptr);
  // The callback identifier is taken out as well; the call carries it as a number.
  EXPECT_EQ(find_header(call.headers, "velmora-callback"), nullptr);
}

struct Message {
  const char* name;
  std::string text;
  std::optional<std::string> fault_part;  // nothing: readable
};

TEST(BridgeMessageReading, ReadsOrNamesTheFault) {
  // The out-of-range values are valid JSON integers, so parsing alone does not catch them. Cut
  // down to their target type, 4294967296 would become callback 0 and the byte 256 would become 0;
  // both must be reported as faults instead. In the bytes rows the flag demands a list, so the
  // string "ab" is refused too.
  const std::vector<Message> cases = {
      {"JSON payload", R"({"cmd":"greet","callback":1,"error":2,"payload":{"name":"abc"},"bytes":false,"key":"k"})",
       std::nullopt},
      {"bytes payload", R"({"cmd":"greet","callback":1,"error":2,"payload":[0,255],"bytes":true,"key":"k"})",
       std::nullopt},
      {"not JSON", "greet", "not a JSON object"},
      {"array", "[1]", "not a JSON object"},
      {"no command", R"({"callback":1,"error":2,"key":"k"})", "names no command"},
      {"negative callback", R"({"cmd":"greet","callback":-1,"error":2,"key":"k"})", "no callback identifiers"},
      {"callback beyond 32 bits", R"({"cmd":"greet","callback":4294967296,"error":2,"key":"k"})",
       "no callback identifiers"},
      {"no key", R"({"cmd":"greet","callback":1,"error":2})", "no key"},
      {"bytes out of range", R"({"cmd":"greet","callback":1,"error":2,"payload":[256],"bytes":true,"key":"k"})",
       "not a list of bytes"},
      {"bytes not a list", R"({"cmd":"greet","callback":1,"error":2,"payload":"ab","bytes":true,"key":"k"})",
       "not a list of bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto reading = read_message_call(c.text);
    if (!c.fault_part) {
      // The fault is put in the message because a failed reading is the one case in which there is
      // a fault to show.
      ASSERT_TRUE(reading.ok()) << reading.fault().message;
      // A readable message has no fault to compare, so the checks below are for the other rows.
      continue;
    }
    ASSERT_FALSE(reading.ok());
    EXPECT_NE(reading.fault().message.find(*c.fault_part), std::string::npos) << reading.fault().message;
  }
}

// The same list, [0,7,255], is sent with the bytes flag and without it. The flag alone decides the
// payload type, and a message that leaves it out is read as JSON.
TEST(BridgeMessageReading, BytesArriveAsBytesAndJsonAsJson) {
  const auto bytes =
      read_message_call(
          R"({"cmd":"greet","callback":1,"error":2,"payload":[0,7,255],"bytes":true,"key":"k","headers":{"X-A":"1","velmora-key":"x"}})")
          .value();
  EXPECT_EQ(bytes.payload, Payload(Bytes{0, 7, 255}));
  // Compared as a whole list: the key is dropped from the headers object, and X-A keeps its
  // spelling.
  EXPECT_EQ(bytes.headers, (HeaderList{{"X-A", "1"}}));
  const auto value =
      read_message_call(R"({"cmd":"greet","callback":3,"error":4,"payload":[0,7,255],"key":"k"})").value();
  EXPECT_EQ(value.payload, Payload(json::array({0, 7, 255})));
  EXPECT_EQ(value.callback, 3u);
  EXPECT_EQ(value.error, 4u);
}

}  // namespace
}  // namespace velmora
