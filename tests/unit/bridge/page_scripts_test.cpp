// The injected scripts as the shell renders them: the slots, their escaping,
// and the order in which a web view gets them.

#include "bridge/page_scripts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "bridge/bridge_call.h"
#include "bridge/command_name.h"
#include "bridge/permission_tables.h"
#include "bridge/script_template.h"

namespace velmora {
namespace {

// Finds the scripts relative to this source file, so the tests need the source tree at the path
// the compiler was given. A file that cannot be opened gives an empty string, not an error.
std::string script_file(const std::string& name) {
  const auto path = std::filesystem::path(__FILE__).parent_path() / "../../../shell/bridge/scripts" / name;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The strings are static, so the files are read once and the texts outlive each returned value,
// even where it only refers to them. The initializers go by position and must keep the order of
// the fields in ScriptSources.
ScriptSources sources() {
  static const std::string flag = script_file("flag.js"), transport = script_file("transport.js"),
                           metadata = script_file("metadata.js"), init = script_file("init.js"),
                           link_click = script_file("link_click.js"), page_api = script_file("page_api.js"),
                           page_api_opener = script_file("page_api_opener.js");
  return {flag, transport, metadata, init, link_click, page_api, page_api_opener};
}

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
std::size_t count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A slot is the marker together with its quotes, and the value replaces both as an escaped
// literal. The last row puts the marker into the value itself: it must stay as text, so inserted
// text may not be searched for slots again.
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
  // A marker outside quotes and a marker without a value both end in an exception, so no
  // half-filled script reaches a page.
  EXPECT_THROW(render_script("const a = @A@;", {{"A", "x"}}), std::invalid_argument);
  EXPECT_THROW(render_script("const a = \"@B@\";", {{"A", "x"}}), std::invalid_argument);
}

TEST(InjectedScripts, TheKeyStaysInTheTransportsClosure) {
  // None of these characters needs escaping in a string literal, so the key appears unchanged in
  // the script and can be searched for as it is.
  const std::string key = "Ab3.-:+=^!/*?&<>()[]{";
  const std::string transport = render_transport(sources().transport, key, kOsName);
  // Exactly one occurrence: the constant checked below. A second one would mean that the key is
  // also written somewhere else in the script.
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
  // The transport goes in already rendered and comes out unchanged as the second script; metadata
  // and init are rendered from the settings.
  const auto scripts = page_scripts(sources(), transport, settings);
  ASSERT_EQ(scripts.size(), 7u);
  EXPECT_EQ(scripts[0], sources().flag);
  EXPECT_EQ(scripts[1], transport);
  EXPECT_NE(scripts[2].find("const windowLabel = \"main\";"), std::string::npos);
  EXPECT_NE(scripts[2].find("const webviewLabel = \"main\";"), std::string::npos);
  EXPECT_NE(scripts[3].find("Object.freeze({ pattern: \"plain\" })"), std::string::npos);
  // freeze_prototype was left at its default, so the freezing line must be missing.
  EXPECT_EQ(scripts[3].find("Object.freeze(Object.prototype)"), std::string::npos);
  EXPECT_EQ(scripts[4], sources().link_click);
  // The two page API scripts come from the settings, not from the sources, which is why short
  // stand-alone comments are enough here.
  EXPECT_EQ(scripts[5], "/* page api */");
  EXPECT_EQ(scripts[6], "/* opener api */");
}

TEST(InjectedScripts, SwitchesOfTheManifest) {
  // Both page API texts stay unset, so their scripts are left out and five of the seven remain.
  PageScriptSettings settings;
  settings.window_label = "w\"1";
  settings.webview_label = "v";
  settings.pattern = "isolation";
  settings.freeze_prototype = true;
  const auto scripts = page_scripts(sources(), "transport", settings);
  ASSERT_EQ(scripts.size(), 5u);  // no page API scripts
  // The label w"1 has to be escaped, or its quote would end the string literal early.
  EXPECT_NE(scripts[2].find("const windowLabel = \"w\\\"1\";"), std::string::npos);
  // The freeze has to be the very first statement, ahead of everything else in the init script.
  EXPECT_TRUE(scripts[3].starts_with("Object.freeze(Object.prototype);\n"));
  EXPECT_NE(scripts[3].find("pattern: \"isolation\""), std::string::npos);
}

// The page API names its commands in its own scripts; the permission
// catalogue names them again. Each command the scripts call must be one the
// catalogue knows, and each command of the event and opener groups (which
// the page API exposes whole) must be reachable from it.
// The quoted texts of `text` between `from` and `to`: 'a', "b" -> {a, b}.
std::vector<std::string> quoted(std::string_view text, std::size_t from, std::size_t to) {
  std::vector<std::string> texts;
  // The condition also ends the loop when no quote is left, since npos is not less than any
  // position. Only the opening quote must lie before `to`; the closing one may come later.
  for (auto open = text.find_first_of("'\"", from); open < to; open = text.find_first_of("'\"", open + 1)) {
    const auto close = text.find(text[open], open + 1);
    if (close == std::string_view::npos) break;
    texts.emplace_back(text.substr(open + 1, close - open - 1));
    // Continues after the closing quote, which would otherwise be taken for the next opening one.
    open = close;
  }
  return texts;
}

// Collects the commands by searching the script text for two ways of writing them, so a command
// written in a third way would not be noticed.
std::set<std::string> commands_in_page_scripts() {
  std::set<std::string> names;
  for (const char* file : {"page_api.js", "page_api_opener.js", "init.js", "link_click.js"}) {
    const std::string text = script_file(file);
    // Names written whole: 'plugin:event|emit'.
    for (auto at = text.find("plugin:"); at != std::string::npos; at = text.find("plugin:", at + 1)) {
      // The range is the single character before the name. If that is a quote, the whole literal
      // is returned; if not, the result is empty. At position 0, at - 1 wraps to npos and nothing
      // is found.
      const auto literal = quoted(text, at - 1, at);
      // Texts that do not split into a group and a command are left out.
      if (!literal.empty() && split_group_command(literal[0])) names.insert(literal[0]);
    }
    // groupSection("window", { labels: "labels", isFullscreen: "is_fullscreen", ... })
    constexpr std::string_view kSection = "groupSection(";
    for (auto at = text.find(kSection); at != std::string::npos; at = text.find(kSection, at + 1)) {
      // Takes the first closing brace as the end of the section, so the object may not contain
      // nested braces.
      const auto body_end = text.find('}', at);
      const auto parts = quoted(text, at, body_end);
      // The first text is the group, the rest are its commands. The sample line above gives
      // window, labels, is_fullscreen, which makes two names. Keys must stay unquoted, or they
      // would count as commands. With no quoted text the loop does not run, and parts[0] is not
      // touched.
      for (std::size_t i = 1; i < parts.size(); ++i) names.insert(group_command_name(parts[0], parts[i]));
    }
  }
  return names;
}

// Brings catalogue entries into the form the page uses: group "core:window" with "set_title"
// becomes "plugin:window|set_title".
std::set<std::string> commands_in_catalogue(const PermissionTables& tables) {
  std::set<std::string> names;
  for (const auto& group : tables.catalogue())
    for (const auto& permission : group.permissions)
      for (const auto& command : permission.commands_allowed) names.insert(bridge_command_name(group.name, command));
  return names;
}

TEST(PageApi, CallsOnlyCommandsThatTheCatalogueKnows) {
  const auto page = commands_in_page_scripts();
  const auto catalogue = commands_in_catalogue(PermissionTables::compiled_in());
  // Without this lower limit, a search that found nothing would let the first loop below pass
  // without checking anything.
  ASSERT_GT(page.size(), 60u);  // every section was read
  for (const auto& name : page) EXPECT_TRUE(catalogue.contains(name)) << name;
  for (const auto& name : catalogue) {
    const auto split = split_group_command(name);
    ASSERT_TRUE(split);
    // The other groups may hold commands that the page API does not offer.
    if (split->group != "event" && split->group != "opener") continue;
    EXPECT_TRUE(page.contains(name)) << name << " has no way in from the page API";
  }
}

}  // namespace
}  // namespace velmora
