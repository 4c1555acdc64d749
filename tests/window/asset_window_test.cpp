// The asset scheme as the real web view sees it: fetch() from the page.

#include <gtest/gtest.h>

#include "harness.h"

namespace velmora::testing {
namespace {

// Loads the entry page in a real web view and compares what fetch() reports there with the asset
// store behind the scheme. Expected lengths are read from the shared context through this helper
// instead of being written down, so a changed asset does not break the table. Each test opens its
// own window, and the overridden answer is set before that window exists.
std::size_t stored_size(const std::string& key) { return WindowHarness::context().assets.fetch(key).value().size(); }

TEST(AssetScheme, TheEntryPageLoadsFromThePageOrigin) {
  WindowHarness harness;
  EXPECT_EQ(harness.eval("return location.origin;"), "velmora://localhost");
  EXPECT_EQ(harness.eval("return document.title;"), "Velmora Voyage - history");
  EXPECT_EQ(harness.eval("return window.isSecureContext;"), true);
}

TEST(AssetScheme, FetchFromThePageGetsTheStoreAnswers) {
  WindowHarness harness;
  const std::size_t entry = stored_size("/index.html");
  struct Case {
    std::string url;
    std::string method;
    int status;
    std::string type;
    std::size_t length;
  };
  // A length of `entry` marks a path that gets the entry page's bytes. The type can still follow
  // the extension: /missing.svg comes back as 200 with image/svg+xml, yet with the entry page as
  // its body. Query, fragment and the escaped dot in locations%2Ejson must not change which asset
  // is found.
  const std::vector<Case> cases = {
      {"/", "GET", 200, "text/html", entry},
      {"/index", "GET", 200, "text/html", entry},
      {"/css/", "GET", 200, "text/html", entry},
      {"json/translate.json", "GET", 200, "application/json", stored_size("/json/translate.json")},
      {"/json/locations.json?x=1#y", "GET", 200, "application/json", stored_size("/json/locations.json")},
      // A HEAD request is answered like a GET, body included.
      {"/json/locations%2Ejson", "HEAD", 200, "application/json", stored_size("/json/locations.json")},
      {"/images/game/local_chat.png", "GET", 200, "text/html", entry},
      {"/missing.svg", "GET", 200, "image/svg+xml", entry},
      {"/favicon.ico", "GET", 200, "image/vnd.microsoft.icon", stored_size("/favicon.ico")},
      {"/fonts/CenturyGothic.ttf", "GET", 200, "application/font-sfnt", stored_size("/fonts/CenturyGothic.ttf")},
  };
  for (const auto& c : cases) {
    // dump() turns the URL into a quoted script literal. The length is counted from the received
    // body, not taken from a header.
    const auto answer =
        harness.eval("const r = await fetch(" + nlohmann::json(c.url).dump() + ", {method: '" + c.method +
                     "'});\n"
                     "const body = await r.arrayBuffer();\n"
                     "return {status: r.status, type: r.headers.get('content-type'), length: body.byteLength,\n"
                     "        origin: r.headers.get('access-control-allow-origin')};");
    EXPECT_EQ(answer["status"], c.status) << c.url;
    EXPECT_EQ(answer["type"], c.type) << c.url;
    EXPECT_EQ(answer["length"], c.length) << c.url;
    EXPECT_EQ(answer["origin"], "velmora://localhost") << c.url;
  }
}

TEST(AssetScheme, AnOverriddenAnswerReachesThePage) {
  WindowHarness::override_asset("/json/translate.json",
                                {404, {{"content-type", "text/plain"}}, Bytes{'g', 'o', 'n', 'e'}});
  WindowHarness harness;
  const auto answer = harness.eval("const r = await fetch('json/translate.json');\n"
                                   "return {status: r.status, text: await r.text()};");
  // fetch() resolves on a 404 too, so the status can be read without a catch.
  EXPECT_EQ(answer["status"], 404);
  EXPECT_EQ(answer["text"], "gone");
}

}  // namespace
}  // namespace velmora::testing
