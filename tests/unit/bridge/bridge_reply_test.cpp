// What a reply looks like on each channel.

#include "bridge/bridge_reply.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using nlohmann::json;

// Copies the whole byte range, so zero bytes survive. The bytes case has one in the middle (1, 0,
// 255), and a conversion through a C string would stop there.
std::string body_text(const HttpResponse& response) { return {response.body.begin(), response.body.end()}; }

// One reply with what both channels must make of it: status, content_type and body describe the
// HTTP answer, script the text run in the page.
struct ReplyCase {
  const char* name;
  BridgeReply reply;
  std::string status;
  std::string content_type;
  std::string body;
  std::string script;  // with callback 7 and error 9
};

TEST(BridgeReplies, SchemeAnswerAndPageScript) {
  const std::vector<ReplyCase> cases = {
      {"string", BridgeReply::success(json("Hello")), "ok", "application/json", "\"Hello\"",
       "window.__VELMORA_BRIDGE__.callbacks.run(7, \"Hello\");"},
      {"nothing", BridgeReply::success(json()), "ok", "application/json", "null",
       "window.__VELMORA_BRIDGE__.callbacks.run(7, null);"},
      {"failure", BridgeReply::failure("Command x not found"), "error", "application/json", "\"Command x not found\"",
       "window.__VELMORA_BRIDGE__.callbacks.run(9, \"Command x not found\");"},
      {"bytes", BridgeReply::success(Bytes{1, 0, 255}), "ok", "application/octet-stream",
       std::string("\x01\x00\xff", 3), "window.__VELMORA_BRIDGE__.callbacks.run(7, new Uint8Array([1,0,255]).buffer);"},
      {"non-ASCII and line separator", BridgeReply::success(json("\u00e9\u2028")), "ok", "application/json",
       "\"\u00e9\u2028\"", "window.__VELMORA_BRIDGE__.callbacks.run(7, \"\\u00e9\\u2028\");"},
      {"script-closing text", BridgeReply::success(json("</script>")), "ok", "application/json", "\"</script>\"",
       "window.__VELMORA_BRIDGE__.callbacks.run(7, \"</script>\");"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpResponse answer = reply_response(c.reply);
    // A failed command still answers 200; the velmora-status header is what tells ok from error.
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.headers, (HeaderList{{"access-control-allow-origin", "*"},
                                          {"access-control-expose-headers", "velmora-status"},
                                          {"velmora-status", c.status},
                                          {"content-type", c.content_type}}));
    EXPECT_EQ(body_text(answer), c.body);
    // A success runs the first identifier, 7, and a failure the second, 9. Characters beyond ASCII
    // are escaped in the script, while the HTTP body keeps them as UTF-8.
    EXPECT_EQ(reply_script(c.reply, 7, 9), c.script);
  }
}

TEST(BridgeReplies, InvalidUtf8NeverThrows) {
  const BridgeReply reply = BridgeReply::success(json(std::string("a\xff")));
  EXPECT_EQ(body_text(reply_response(reply)), "\"a\xef\xbf\xbd\"");
  EXPECT_EQ(reply_script(reply, 1, 2), "window.__VELMORA_BRIDGE__.callbacks.run(1, \"a\\ufffd\");");
}

}  // namespace
}  // namespace velmora
