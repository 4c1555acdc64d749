// The largest call the bridge reads: bodies on the scheme channel and message
// texts on the fallback channel up to 16 MiB are calls; one byte more is a fault
// that names itself.

#include "bridge/bridge_request.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using nlohmann::json;

// The limit is written out as 16 * 1024 * 1024 = 16777216, so a change to kMaxBridgeBody or to the
// wording shows up here.
const std::string kTooLargeBody = "body too large: the bridge accepts at most 16777216 bytes";
const std::string kTooLargeMessage = "message too large: the bridge accepts at most 16777216 bytes";

// The URL and headers form a complete head, with command, callback numbers and key, so any fault
// in the reading comes from the body.
HttpRequest call_with_body(std::string content_type, Bytes body) {
  return {"ipc://localhost/greet",
          "POST",
          {{"Content-Type", std::move(content_type)},
           {"velmora-callback", "1"},
           {"velmora-error", "2"},
           {"velmora-key", "k"}},
          std::move(body)};
}

// {"name":"xx…"} of exactly `size` bytes.
std::string json_of_size(std::size_t size) { return R"({"name":")" + std::string(size - 11, 'x') + R"("})"; }

TEST(BridgeLimits, SchemeBodiesUpToTheLimitAreCalls) {
  struct Case {
    const char* name;
    std::string content_type;
    std::size_t size;
    bool readable;
  };
  const std::vector<Case> cases = {
      {"raw, one below", "application/octet-stream", kMaxBridgeBody - 1, true},
      {"raw, at the limit", "application/octet-stream", kMaxBridgeBody, true},
      {"raw, one over", "application/octet-stream", kMaxBridgeBody + 1, false},
      {"JSON, at the limit", "application/json", kMaxBridgeBody, true},
      {"JSON, one over", "application/json", kMaxBridgeBody + 1, false},
      {"JSON, twice the limit", "application/json", 2 * kMaxBridgeBody, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The JSON frame around the name takes 11 bytes, so at the limit the name has 16777205
    // characters. The raw body is filled with 0xff, which is not valid UTF-8, so it can only pass
    // if it is not read as text.
    const std::string text = c.content_type == "application/json" ? json_of_size(c.size) : std::string(c.size, '\xff');
    const SchemeReading reading = read_scheme_call(call_with_body(c.content_type, Bytes(text.begin(), text.end())));
    if (c.readable) {
      ASSERT_TRUE(std::holds_alternative<BridgeCall>(reading));
      const Payload& payload = std::get<BridgeCall>(reading).payload;
      // The content type decides which alternative the payload holds: raw bytes keep their full
      // size, JSON arrives parsed.
      if (const auto* bytes = std::get_if<Bytes>(&payload)) EXPECT_EQ(bytes->size(), c.size);
      else EXPECT_EQ(std::get<json>(payload)["name"].get<std::string>().size(), c.size - 11);
    } else {
      ASSERT_TRUE(std::holds_alternative<HttpResponse>(reading));
      const auto& answer = std::get<HttpResponse>(reading);
      EXPECT_EQ(answer.status, 500);
      EXPECT_EQ(std::string(answer.body.begin(), answer.body.end()), kTooLargeBody);
    }
  }
}

TEST(BridgeLimits, TheHeadIsJudgedWithoutTheBody) {
  // The head alone decides whether the body is wanted at all: a head that
  // cannot be read is the fault named, whatever the body.
  const HttpRequest bare{"ipc://localhost/", "POST", {}, Bytes(kMaxBridgeBody + 1, 'x')};
  // This request breaks two rules, no command and a body one byte over the limit, and the fault of
  // the head is the one reported.
  const auto answer = std::get<HttpResponse>(read_scheme_call(bare));
  EXPECT_EQ(std::string(answer.body.begin(), answer.body.end()), "no command name in the URL");

  // A readable head leaves the payload to the second step.
  SchemeReading head = read_scheme_head(call_with_body("application/json", {}));
  ASSERT_TRUE(std::holds_alternative<BridgeCall>(head));
  // A reference into head, which must stay alive: read_scheme_body fills in the payload of this
  // same call.
  auto& call = std::get<BridgeCall>(head);
  EXPECT_EQ(call.key, "k");
  const std::string text = R"({"name":"n"})";
  EXPECT_TRUE(read_scheme_body(Bytes(text.begin(), text.end()), call).ok());
  EXPECT_EQ(std::get<json>(call.payload), json({{"name", "n"}}));
  // Spaces alone are not valid JSON either, so the message shows that the size is judged before
  // any parsing.
  const auto too_large = read_scheme_body(Bytes(kMaxBridgeBody + 1, ' '), call);
  ASSERT_FALSE(too_large.ok());
  EXPECT_EQ(too_large.fault().message, kTooLargeBody);
}

TEST(BridgeLimits, MessagesUpToTheLimitAreCalls) {
  const std::string head = R"({"cmd":"greet","callback":1,"error":2,"key":"k","payload":")";
  const std::string tail = R"("})";
  for (const std::size_t size : {kMaxBridgeBody, kMaxBridgeBody + 1}) {
    SCOPED_TRACE(size);
    // The limit counts the whole message and not just the payload. The frame takes 59 + 2 = 61
    // bytes, so the longest payload text here is 16777216 - 61 = 16777155 characters.
    const std::string message = head + std::string(size - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(message.size(), size);
    const auto reading = read_message_call(message);
    if (size <= kMaxBridgeBody) {
      ASSERT_TRUE(reading.ok());
      EXPECT_EQ(std::get<json>(reading->payload).get<std::string>().size(), size - head.size() - tail.size());
    } else {
      ASSERT_FALSE(reading.ok());
      EXPECT_EQ(reading.fault().message, kTooLargeMessage);
    }
  }
}

}  // namespace
}  // namespace velmora
