/*
 * Checks how permission tables are resolved from a catalogue and a capability, and how a caller is
 * then matched against them. Part of the tests read the compiled-in tables, built once and shared:
 * what the main page is granted, which scope goes with it, and whether the catalogue behind the
 * grants is consistent. The others resolve small capabilities over a hand-made catalogue, where
 * nested sets, loops, denials and bad names can be arranged. In both, named sets are expanded to
 * commands, and each entry carries the window, web view and origin conditions that a check
 * compares with the caller. Star patterns are tested on their own at the end.
 */
#include "bridge/permission_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "bridge/command_name.h"
#include "http/page_origin.h"

namespace velmora {
namespace {

using nlohmann::json;

// One object for the whole run: the tests hold pointers into its catalogue and compare the
// addresses of its scopes, which works only while they come from the same tables.
const PermissionTables& tables() {
  static const PermissionTables t = PermissionTables::compiled_in();
  return t;
}

// The caller that the compiled-in capability is meant for. Its last field is an origin and not an
// address, so it has no slash at the end; with one, the check refuses it.
CallerIdentity main_page() { return {"main", "main", std::string(kPageOrigin)}; }

// The pointer goes into the catalogue of `t` and is valid as long as `t` is; null when no group
// has the name.
const PermissionGroup* group_named(const PermissionTables& t, std::string_view name) {
  for (const auto& g : t.catalogue())
    if (g.name == name) return &g;
  return nullptr;
}

// The identifier is the one used inside the group, such as "allow-open-url", without the group's
// name before it. Null when the group has no such permission.
const Permission* permission_named(const PermissionGroup& g, std::string_view id) {
  for (const auto& p : g.permissions)
    if (p.identifier == id) return &p;
  return nullptr;
}

// "plugin:window|set_title" -> {"core:window", "set_title"}
std::pair<std::string, std::string> split_bridge_name(const std::string& name) {
  const auto split = split_group_command(name);
  // A name that is not a group command gives two empty strings; no group is called that, so the
  // caller's null check fails and reports it.
  if (!split) return {};
  std::string group(split->group);
  // These three groups have the same name in the catalogue as in a command. The others are listed
  // under "core:", so "image" is looked up as "core:image".
  if (group != "opener" && group != "clipboard" && group != "bookmarks") group = "core:" + group;
  return {group, std::string(split->name)};
}

// --- The access check ---------------------------------------------------------

TEST(PermissionCheck, CommandsOfTheMainPage) {
  struct Case {
    const char* command;
    bool granted;
    bool opener_scope;
  };
  // Names are compared exactly: another letter case, a missing bar or an empty command name finds
  // nothing. The catalogue's own "core:window" is no use in a call either, because commands carry
  // the group without "core:".
  const Case cases[] = {
      {"plugin:opener|open_url", true, true},
      {"plugin:opener|reveal_item_in_dir", true, true},
      {"plugin:opener|open_path", false, false},
      {"plugin:window|title", true, false},
      {"plugin:window|internal_toggle_maximize", true, false},
      {"plugin:window|set_title", false, false},  // in the catalogue, not granted
      {"plugin:event|listen", true, false},
      {"plugin:bookmarks|add", true, false},
      {"plugin:bookmarks|keep_position", true, false},
      {"plugin:bookmarks|export", false, false},
      {"plugin:resources|close", true, false},
      {"plugin:core:window|title", false, false},
      {"plugin:window|Title", false, false},
      {"plugin:window|", false, false},
      {"plugin:opener", false, false},
      {"window|title", false, false},
      {"title", false, false},
      {"greet", false, false},  // application commands have no entry
      {"", false, false},
  };
  const CommandScope* opener = tables().global_scope("opener");
  ASSERT_NE(opener, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const auto matches = tables().check(c.command, main_page());
    if (!c.granted) {
      EXPECT_TRUE(matches.empty());
      continue;
    }
    // One match and not several, as each command is listed once and for a single window pattern.
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].entry->command, c.command);
    // Addresses are compared, not contents: a match points at the group's one scope in the tables.
    // For a group without a scope it is null.
    EXPECT_EQ(matches[0].scope, c.opener_scope ? opener : nullptr);
  }
}

TEST(PermissionCheck, PageOfAnotherOriginIsGrantedNothing) {
  // The check compares whole origins, so even the page's own one with a slash added is refused.
  // "null" is what browsers give as the origin of an opaque page.
  const char* origins[] = {
      "null",
      "https://example.com",
      "velmora://evil",
      "http://localhost",
      "velmora://localhost:8080",
      "velmora://localhost.",
      "ipc://localhost",
      "",
      "velmora://localhost/",
  };
  // Without entries the loop below would run no checks and the test would pass for nothing.
  ASSERT_FALSE(tables().allowed().empty());
  for (const auto& entry : tables().allowed()) {
    SCOPED_TRACE(entry.command);
    // Shows first that the entry is granted to the main page, so the refusals that follow can come
    // from the origin alone.
    ASSERT_EQ(tables().check(entry.command, main_page()).size(), 1u);
    for (const char* origin : origins) {
      EXPECT_TRUE(tables().check(entry.command, {"main", "main", origin}).empty()) << origin;
    }
  }
}

TEST(PermissionCheck, OriginIsTakenFromThePageUrl) {
  struct Case {
    const char* url;
    bool granted;
  };
  // The page's origin counts only at the front of the address: inside a path or a data: address it
  // grants nothing. Capitals in the scheme are evened out by origin_of before the check.
  const Case cases[] = {
      {"velmora://localhost/", true},
      {"velmora://localhost/index.html?day=12#top", true},
      {"VELMORA://localhost/index.html", true},
      {"velmora://localhost.evil/index.html", false},
      {"velmora://evil/velmora://localhost", false},
      {"https://example.com/velmora://localhost/", false},
      {"about:blank", false},
      {"data:text/html,velmora://localhost", false},
  };
  for (const auto& c : cases) {
    const CallerIdentity caller{"main", "main", origin_of(c.url)};
    EXPECT_EQ(!tables().check("plugin:opener|open_url", caller).empty(), c.granted) << c.url;
  }
}

TEST(PermissionCheck, OnlyTheWindowLabelledMainIsGranted) {
  // Near misses of "main": longer, shorter, in another case, or with a blank at either end. The
  // label "*" shows that a star has its meaning in the entry's pattern and not in the caller's
  // label.
  const char* labels[] = {"main2", "Main", "MAIN", "", "mai", " main", "main ", "xmain", "*"};
  for (const char* label : labels) {
    EXPECT_TRUE(tables().check("plugin:window|title", {label, "main", std::string(kPageOrigin)}).empty())
        << '"' << label << '"';
  }
}

// The compiled-in entries have an empty list of web views, and an empty list means no condition
// rather than no web view.
TEST(PermissionCheck, WebViewLabelIsNotRestricted) {
  for (const char* webview : {"main", "other", "", "Main"}) {
    EXPECT_EQ(tables().check("plugin:opener|open_url", {"main", webview, std::string(kPageOrigin)}).size(), 1u)
        << '"' << webview << '"';
  }
}

// --- The resolved capability ----------------------------------------------------

TEST(ResolvedCapability, GroupCountsAndEntries) {
  // These counts add up to the 97 expected at the end, so granting or withdrawing a command means
  // changing both numbers.
  const std::map<std::string, std::size_t> expected = {
      {"app", 5},    {"bookmarks", 7}, {"clipboard", 2}, {"event", 4}, {"image", 5},   {"menu", 22},
      {"opener", 2}, {"path", 8},      {"resources", 1}, {"tray", 11}, {"webview", 4}, {"window", 26},
  };
  std::map<std::string, std::size_t> counted;
  std::set<std::string> names;
  for (const auto& entry : tables().allowed()) {
    SCOPED_TRACE(entry.command);
    ASSERT_TRUE(entry.command.starts_with("plugin:"));
    const auto bar = entry.command.find('|');
    ASSERT_NE(bar, std::string::npos);
    // 7 is the length of "plugin:". In "plugin:app|name" the bar is at 10, so the three characters
    // from 7 on give "app".
    ++counted[entry.command.substr(7, bar - 7)];
    EXPECT_TRUE(names.insert(entry.command).second) << "listed twice";
    EXPECT_EQ(entry.window_pattern, "main");
    EXPECT_TRUE(entry.webviews.empty());
    EXPECT_TRUE(entry.local_origin_only);
  }
  EXPECT_EQ(counted, expected);
  EXPECT_EQ(tables().allowed().size(), 97u);
}

TEST(ResolvedCapability, OpenerScopeAllowsWebAndMailLinksOnly) {
  const CommandScope* scope = tables().global_scope("opener");
  ASSERT_NE(scope, nullptr);
  // The lists are compared element by element, so the order of the patterns counts as well as
  // their text.
  const std::vector<json> allow = {
      {{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}};
  EXPECT_EQ(scope->allow, allow);
  EXPECT_TRUE(scope->deny.empty());

  // Scopes are found under the name used in commands. A group that has none and a name that is no
  // group both give null, so a caller can't tell these two apart.
  for (const char* group : {"window", "core:window", "app", "event", "menu", "core", "", "greet"}) {
    EXPECT_EQ(tables().global_scope(group), nullptr) << group;
  }
}

// --- The catalogue ------------------------------------------------------------

TEST(PermissionCatalogue, EveryGroupHasItsDefaultSetAndPairs) {
  const std::set<std::string> groups_expected = {
      "bookmarks", "clipboard",      "core",      "core:app",     "core:event",  "core:image", "core:menu",
      "core:path", "core:resources", "core:tray", "core:webview", "core:window", "opener",
  };
  std::set<std::string> groups;
  for (const auto& g : tables().catalogue()) {
    SCOPED_TRACE(g.name);
    groups.insert(g.name);
    const Permission* set = permission_named(g, "default");
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->permissions.empty());
    // The default permission is purely a set: it reaches commands through its members and allows
    // none by itself.
    EXPECT_TRUE(set->commands_allowed.empty());
    for (const auto& p : g.permissions) {
      SCOPED_TRACE(p.identifier);
      // Every set member is a permission of this group or a qualified one.
      for (const auto& member : p.permissions) {
        // A member without a colon must exist in this same group. One with a colon, such as
        // "core:path:default", names another group's permission and is not looked up here.
        if (member.find(':') == std::string::npos) {
          EXPECT_NE(permission_named(g, member), nullptr) << member;
        }
      }
      // A name that starts with "allow-" need not allow a command: allow-default-urls brings only
      // a scope. Such a permission is left out of the rule that each allow has its deny.
      if (p.identifier.starts_with("allow-") && !p.commands_allowed.empty()) {
        ASSERT_EQ(p.commands_allowed.size(), 1u);
        // 6 is the length of "allow-", so "allow-open-url" leads to "deny-open-url". The deny
        // branch below goes the other way with 5, so neither half of a pair can be missing.
        EXPECT_NE(permission_named(g, "deny-" + p.identifier.substr(6)), nullptr);
      }
      if (p.identifier.starts_with("deny-")) {
        ASSERT_EQ(p.commands_denied.size(), 1u);
        EXPECT_NE(permission_named(g, "allow-" + p.identifier.substr(5)), nullptr);
      }
    }
  }
  EXPECT_EQ(groups, groups_expected);
}

TEST(PermissionCatalogue, CoreSetGathersTheNineDefaultSetsInOrder) {
  const PermissionGroup* core = group_named(tables(), "core");
  ASSERT_NE(core, nullptr);
  // The core group has no commands of its own; its one set points at the default sets of the nine
  // groups under it.
  ASSERT_EQ(core->permissions.size(), 1u);
  EXPECT_EQ(core->permissions[0].identifier, "default");
  // The order is part of the check because entries come out in the order in which they are
  // granted, as the resolution tests further down show.
  const std::vector<std::string> expected = {
      "core:path:default",  "core:event:default",     "core:window:default", "core:webview:default", "core:app:default",
      "core:image:default", "core:resources:default", "core:menu:default",   "core:tray:default",
  };
  EXPECT_EQ(core->permissions[0].permissions, expected);
}

TEST(PermissionCatalogue, OpenerDefaultSet) {
  const PermissionGroup* opener = group_named(tables(), "opener");
  ASSERT_NE(opener, nullptr);
  const std::vector<std::string> expected = {"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"};
  EXPECT_EQ(permission_named(*opener, "default")->permissions, expected);
  const Permission* urls = permission_named(*opener, "allow-default-urls");
  ASSERT_NE(urls, nullptr);
  // This permission allows no command; it only adds its four address patterns to the scope used by
  // the opener's commands.
  EXPECT_TRUE(urls->commands_allowed.empty());
  ASSERT_TRUE(urls->scope.has_value());
  EXPECT_EQ(urls->scope->at("allow").size(), 4u);
  // open_path can be named, though nothing grants it.
  const Permission* open_path = permission_named(*opener, "allow-open-path");
  ASSERT_NE(open_path, nullptr);
  EXPECT_EQ(open_path->commands_allowed, std::vector<std::string>{"open_path"});
}

TEST(PermissionCatalogue, EveryAllowedCommandCanBeAllowedAndDeniedByName) {
  for (const auto& entry : tables().allowed()) {
    SCOPED_TRACE(entry.command);
    const auto [group_name, command] = split_bridge_name(entry.command);
    const PermissionGroup* group = group_named(tables(), group_name);
    ASSERT_NE(group, nullptr);
    std::string suffix = command;
    // Commands are written with "_" and permissions with "-": internal_toggle_maximize is allowed
    // by allow-internal-toggle-maximize.
    std::replace(suffix.begin(), suffix.end(), '_', '-');
    const Permission* allow = permission_named(*group, "allow-" + suffix);
    const Permission* deny = permission_named(*group, "deny-" + suffix);
    ASSERT_NE(allow, nullptr);
    ASSERT_NE(deny, nullptr);
    EXPECT_EQ(allow->commands_allowed, std::vector<std::string>{command});
    EXPECT_EQ(deny->commands_denied, std::vector<std::string>{command});
    // Goes back the other way: the catalogue's group and the bare command must give the entry's
    // name again, so "core:window" and "title" make "plugin:window|title".
    EXPECT_EQ(bridge_command_name(group_name, command), entry.command);
  }
}

// --- Resolution of a capability ---------------------------------------------------

Permission allow(std::string command) { return {"allow-" + command, {command}, {}, {}, std::nullopt}; }
// The values are, in order, identifier, commands allowed, commands denied, member permissions and
// scope. Swapping the second and third would turn this denial into a grant.
Permission deny(std::string command) { return {"deny-" + command, {}, {command}, {}, std::nullopt}; }
Permission set(std::string id, std::vector<std::string> members) {
  return {std::move(id), {}, {}, std::move(members), std::nullopt};
}

// Holds the shapes that resolution has to deal with. "strict" takes the default set and denies one
// of its commands, "loop" and "loop2" contain each other, "broken" names a permission that does
// not exist, "web" is a scope without a command, and "mixed" has a command and a scope in one
// permission.
std::vector<PermissionGroup> small_catalogue() {
  return {
      {"core:window",
       {set("default", {"allow-a", "allow-b"}), set("strict", {"default", "deny-b"}), allow("a"), allow("b"),
        allow("c"), deny("b"), set("loop", {"loop2"}), set("loop2", {"loop"}), set("broken", {"allow-zz"})}},
      {"links",
       {set("default", {"allow-go", "web"}),
        allow("go"),
        {"web",
         {},
         {},
         {},
         json{{"allow", json::array({json{{"url", "https://*"}}})},
              {"deny", json::array({json{{"url", "https://bad/*"}}})}}},
        {"mixed", {"go"}, {}, {}, json{{"allow", json::array()}}}}},
      {"core", {set("default", {"core:window:default"})}},
  };
}

// Keeps the order and any repeats of the entries, so a comparison with the expected list covers
// both.
std::vector<std::string> commands_of(const PermissionTables& t) {
  std::vector<std::string> out;
  for (const auto& e : t.allowed()) out.push_back(e.command + "@" + e.window_pattern);
  return out;
}

TEST(PermissionResolution, SetsResolveToTheirCommandsAndDenialsWin) {
  struct Case {
    std::vector<std::string> granted;
    std::vector<std::string> expected;
  };
  // "strict" expands to a and b, then its deny-b removes b and leaves a. In the fourth row c comes
  // first because it is named first, and a, granted by the default set and again by name, is
  // listed once. "links:default" adds one entry, as its "web" member brings a scope and no
  // command.
  const Case cases[] = {
      {{"core:default"}, {"plugin:window|a@main", "plugin:window|b@main"}},
      {{"core:window:strict"}, {"plugin:window|a@main"}},
      {{"core:window:default", "core:window:deny-b"}, {"plugin:window|a@main"}},
      {{"core:window:allow-c", "core:default", "core:window:allow-a"},
       {"plugin:window|c@main", "plugin:window|a@main", "plugin:window|b@main"}},
      {{"links:default"}, {"plugin:links|go@main"}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    // The capability lists its windows, its web views, whether it is for the local origin only,
    // and what it grants.
    const auto t = PermissionTables::resolve(small_catalogue(), {{"main"}, {}, true, c.granted});
    EXPECT_EQ(commands_of(t), c.expected) << ::testing::PrintToString(c.granted);
  }
}

TEST(PermissionResolution, BadCapabilitiesAreRejected) {
  // One bad name rejects the whole capability, even beside a good one, as in the last row.
  // "default" without a group is refused too, and a set that contains itself has to end in an
  // exception rather than in endless expansion.
  const std::vector<std::string> bad[] = {
      {"core:window:nothing"}, {"nowhere:default"}, {"default"},          {"core:window:loop"},
      {"core:window:broken"},  {"links:mixed"},     {"core:default", ""},
  };
  for (const auto& granted : bad) {
    EXPECT_THROW(PermissionTables::resolve(small_catalogue(), {{"main"}, {}, true, granted}), std::invalid_argument)
        << ::testing::PrintToString(granted);
  }
}

TEST(PermissionResolution, ScopesAndCallerConditionsFollowTheCapability) {
  // Each condition differs from the compiled-in capability: two window patterns, a named web view,
  // and the origin left open by the false.
  const auto t = PermissionTables::resolve(small_catalogue(),
                                           {{"main", "aux-*"}, {"view"}, false, {"links:default", "core:default"}});
  // Points into `t`, which therefore has to live as long as the comparisons below.
  const CommandScope* scope = t.global_scope("links");
  ASSERT_NE(scope, nullptr);
  const std::vector<json> allow = {json{{"url", "https://*"}}};
  const std::vector<json> deny = {json{{"url", "https://bad/*"}}};
  EXPECT_EQ(scope->allow, allow);
  EXPECT_EQ(scope->deny, deny);
  EXPECT_EQ(t.global_scope("window"), nullptr);

  struct Case {
    CallerIdentity caller;
    std::size_t matches;
  };
  // "aux-*" matches "aux-", since a star may stand for nothing, but not "aux", which lacks the
  // dash. With the web view list filled in, "other" is refused even from the page's own origin.
  const Case cases[] = {
      {{"main", "view", "https://example.com"}, 1},  // remote origins allowed here
      {{"aux-1", "view", std::string(kPageOrigin)}, 1}, {{"aux-", "view", "null"}, 1}, {{"aux", "view", "null"}, 0},
      {{"main", "other", std::string(kPageOrigin)}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caller.window_label + " / " + c.caller.webview_label);
    const auto matches = t.check("plugin:links|go", c.caller);
    ASSERT_EQ(matches.size(), c.matches);
    if (!matches.empty()) {
      EXPECT_EQ(matches[0].scope, scope);
    }
    // The conditions belong to the capability and not to one group, so a command without a scope
    // is matched for the same callers.
    EXPECT_EQ(t.check("plugin:window|a", c.caller).size(), c.matches);
  }
}

// --- Glob --------------------------------------------------------------------------

TEST(GlobMatch, WholeTextWithStarsOnly) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  // The pattern must cover the whole text, letter case counts, and a star stands for any run of
  // characters, an empty one and slashes included. For "a*b*c" on "abcbc" the first "c" is not the
  // end of the text, so the second star has to stretch over "cb" to reach the last one.
  const Case cases[] = {
      {"main", "main", true},
      {"main", "main2", false},
      {"main", "mai", false},
      {"main", "Main", false},
      {"main", "", false},
      {"", "", true},
      {"", "x", false},
      {"*", "", true},
      {"*", "any/thing", true},
      {"https://*", "https://example.com/a/b?c", true},
      {"https://*", "https://", true},
      {"https://*", "http://example.com", false},
      {"https://*", "HTTPS://example.com", false},
      {"mailto:*", "mailto:a@b.c", true},
      {"mailto:*", "xmailto:a@b.c", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "abcbc", true},
      {"a*b*c", "aXbYcZ", false},
      {"*.example.com", "www.example.com", true},
      {"*.example.com", "example.com", false},
      {"a**b", "ab", true},
      {"a?c", "abc", false},  // "?" is an ordinary character
      {"a?c", "a?c", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
  }
}

}  // namespace
}  // namespace velmora
