// The injected scripts as the shell renders them: the slots, their escaping,
// and the order in which a web view gets them.

#include "bridge/page_scripts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bridge/bridge_call.h"
#include "bridge/script_template.h"

namespace velmora {
namespace {

std::string script_file(const std::string& name) {
  const auto path = std::filesystem::path(__FILE__).parent_path() / "../../../shell/bridge/scripts" / name;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ScriptSources sources() {
  static const std::string flag = script_file("flag.js"), transport = script_file("transport.js"),
                           metadata = script_file("metadata.js"), init = script_file("init.js"),
                           link_click = script_file("link_click.js"), page_api = script_file("page_api.js"),
                           page_api_opener = script_file("page_api_opener.js");
  return {flag, transport, metadata, init, link_click, page_api, page_api_opener};
}

std::size_t count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ScriptTemplate, FillsEverySlotAsAStringLiteral) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"const a = \"@A@\";", "plain", "const a = \"plain\";"},
      {"f(\"@A@\", \"@A@\")", "x", "f(\"x\", \"x\")"},
      {"const a = \"@A@\";", "q\"uote\\", "const a = \"q\\\"uote\\\\\";"},
      {"const a = \"@A@\";", "line\nbreak</script>", "const a = \"line\\nbreak</script>\";"},
      {"const a = \"@A@\";", "\u00e9\u2028", "const a = \"\\u00e9\\u2028\";"},
      {"const a = \"@A@\";", "\"@A@\"", "const a = \"\\\"@A@\\\"\";"},
  };
  for (const auto& [script, value, rendered] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(render_script(script, {{"A", value}}), rendered);
  }
  EXPECT_THROW(render_script("const a = @A@;", {{"A", "x"}}), std::invalid_argument);
  EXPECT_THROW(render_script("const a = \"@B@\";", {{"A", "x"}}), std::invalid_argument);
}

TEST(InjectedScripts, TheKeyStaysInTheTransportsClosure) {
  const std::string key = "Ab3.-:+=^!/*?&<>()[]{";
  const std::string transport = render_transport(sources().transport, key, kOsName);
  EXPECT_EQ(count(transport, key), 1u);
  EXPECT_NE(transport.find("const key = \"" + key + "\";"), std::string::npos);
  EXPECT_NE(transport.find("const osName = \"linux\";"), std::string::npos);
  EXPECT_EQ(transport.find("@BRIDGE_KEY@"), std::string::npos);
  EXPECT_EQ(count(transport, "(function () {"), 1u);
  // The header names the native side reads.
  for (auto header : {kCallbackHeader, kErrorHeader, kKeyHeader, kStatusHeader})
    EXPECT_NE(transport.find("'" + std::string(header) + "'"), std::string::npos) << header;
}

TEST(InjectedScripts, OrderAndContent) {
  const std::string transport = render_transport(sources().transport, "k", kOsName);
  PageScriptSettings settings;
  settings.window_label = "main";
  settings.webview_label = "main";
  settings.pattern = "plain";
  settings.page_api = "/* page api */";
  settings.opener_page_api = "/* opener api */";
  const auto scripts = page_scripts(sources(), transport, settings);
  ASSERT_EQ(scripts.size(), 7u);
  EXPECT_EQ(scripts[0], sources().flag);
  EXPECT_EQ(scripts[1], transport);
  EXPECT_NE(scripts[2].find("const windowLabel = \"main\";"), std::string::npos);
  EXPECT_NE(scripts[2].find("const webviewLabel = \"main\";"), std::string::npos);
  EXPECT_NE(scripts[3].find("Object.freeze({ pattern: \"plain\" })"), std::string::npos);
  EXPECT_EQ(scripts[3].find("Object.freeze(Object.prototype)"), std::string::npos);
  EXPECT_EQ(scripts[4], sources().link_click);
  EXPECT_EQ(scripts[5], "/* page api */");
  EXPECT_EQ(scripts[6], "/* opener api */");
}

TEST(InjectedScripts, SwitchesOfTheManifest) {
  PageScriptSettings settings;
  settings.window_label = "w\"1";
  settings.webview_label = "v";
  settings.pattern = "isolation";
  settings.freeze_prototype = true;
  const auto scripts = page_scripts(sources(), "transport", settings);
  ASSERT_EQ(scripts.size(), 5u);  // no page API scripts
  EXPECT_NE(scripts[2].find("const windowLabel = \"w\\\"1\";"), std::string::npos);
  EXPECT_TRUE(scripts[3].starts_with("Object.freeze(Object.prototype);\n"));
  EXPECT_NE(scripts[3].find("pattern: \"isolation\""), std::string::npos);
}

}  // namespace
}  // namespace velmora
