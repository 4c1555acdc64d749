// The link opener's decisions: which URLs and programs the scope lets
// through, and which programs it would start.

#include <gtest/gtest.h>

#include <optional>

#include "commands/opener_launch.h"
#include "commands/opener_scope.h"
#include "http/page_origin.h"

namespace velmora {
namespace {

using nlohmann::json;

// The scopes that the access check hands to open_url for the main page.
std::vector<const CommandScope*> granted_scopes() {
  // Static, so the tables live as long as the process: the function returns bare scope pointers,
  // and any that point into a local table would dangle once it returned.
  static const PermissionTables tables = PermissionTables::compiled_in();
  std::vector<const CommandScope*> scopes;
  // One command can match several permissions, so the scopes are collected into a list. A match
  // without a scope is skipped, which keeps null pointers away from scope_allows.
  for (const auto& match : tables.check("plugin:opener|open_url", {"main", "main", std::string(kPageOrigin)}))
    if (match.scope) scopes.push_back(match.scope);
  return scopes;
}

// A program of nullopt means that the caller named none. An empty string is a program that was
// named, and the two must not be confused.
struct UrlCase {
  std::string url;
  std::optional<std::string> program;
  bool allowed;
};

// Each row asks scope_allows about one URL and one optional program, against the scopes that the
// compiled-in tables really grant.
TEST(OpenerScope, TheGrantedScopeOpensWebMailAndPhoneLinksOnly) {
  const auto scopes = granted_scopes();
  // Without a scope the rows would say nothing about the granted one, so the test stops here.
  ASSERT_FALSE(scopes.empty());
  const std::vector<UrlCase> cases = {
      {"https://example.com/", std::nullopt, true},  {"https://example.com/a/b?c=d#e", std::nullopt, true},
      {"http://example.com", std::nullopt, true},    {"mailto:someone@example.com", std::nullopt, true},
      {"tel:+441234567", std::nullopt, true},        {"https://", std::nullopt, true},
      {"file:///etc/passwd", std::nullopt, false},   {"ftp://example.com/", std::nullopt, false},
      {"HTTPS://example.com/", std::nullopt, false}, {"javascript:alert(1)", std::nullopt, false},
      {"velmora://localhost/", std::nullopt, false}, {" https://example.com/", std::nullopt, false},
      {"https:example.com", std::nullopt, false},    {"", std::nullopt, false},
      {"https://example.com/", "firefox", false},    {"mailto:someone@example.com", "thunderbird", false},
      {"https://example.com/", "", false},           {"file:///etc/passwd", "xdg-open", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + " with " + c.program.value_or("<none>"));
    EXPECT_EQ(scope_allows(scopes, ScopeField::url, c.url, c.program), c.allowed);
  }
}

TEST(OpenerScope, NoPathIsGranted) {
  const auto scopes = granted_scopes();
  for (const char* path : {"/", "/etc/passwd", "/home/user/a.txt", "https://example.com/"})
    EXPECT_FALSE(scope_allows(scopes, ScopeField::path, path, std::nullopt)) << path;
}

// In each scope the first list holds the entries that allow and the second those that deny.
struct RuleCase {
  const char* name;
  CommandScope scope;
  std::string url;
  std::optional<std::string> program;
  bool allowed;
};

// Unlike the granted scope, these are built by hand, so that one rule at a time decides the
// answer.
TEST(OpenerScope, DenyWinsAndProgramConditionsHold) {
  const json https = {{"url", "https://*"}};
  const std::vector<RuleCase> cases = {
      {"deny before allow",
       {{https}, {{{"url", "https://bad.example/*"}}}},
       "https://bad.example/x",
       std::nullopt,
       false},
      {"deny elsewhere", {{https}, {{{"url", "https://bad.example/*"}}}}, "https://good.example/x", std::nullopt, true},
      {"no allow list", {{}, {}}, "https://a.b/", std::nullopt, false},
      {"any program", {{{{"url", "https://*"}, {"app", true}}}, {}}, "https://a.b/", "firefox", true},
      {"any program or none", {{{{"url", "https://*"}, {"app", true}}}, {}}, "https://a.b/", std::nullopt, true},
      {"no program", {{{{"url", "https://*"}, {"app", false}}}, {}}, "https://a.b/", "firefox", false},
      {"no program, none given", {{{{"url", "https://*"}, {"app", false}}}, {}}, "https://a.b/", std::nullopt, true},
      {"named program", {{{{"url", "https://*"}, {"app", "firefox"}}}, {}}, "https://a.b/", "firefox", true},
      {"other program", {{{{"url", "https://*"}, {"app", "firefox"}}}, {}}, "https://a.b/", "chromium", false},
      {"named program, none given",
       {{{{"url", "https://*"}, {"app", "firefox"}}}, {}},
       "https://a.b/",
       std::nullopt,
       false},
      {"deny naming a program",
       {{https}, {{{"url", "https://*"}, {"app", true}}}},
       "https://a.b/",
       std::nullopt,
       false},
      {"entry without url", {{{{"path", "*"}}}, {}}, "https://a.b/", std::nullopt, false},
      {"star crosses slashes", {{{{"url", "https://a.b/*/end"}}}, {}}, "https://a.b/x/y/z/end", std::nullopt, true},
      {"anchored at the end", {{{{"url", "https://a.b/*/end"}}}, {}}, "https://a.b/x/end/more", std::nullopt, false},
      {"case counts", {{{{"url", "https://A.b/*"}}}, {}}, "https://a.b/x", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The list holds just this row's scope, so no other row can influence the answer.
    EXPECT_EQ(scope_allows({&c.scope}, ScopeField::url, c.url, c.program), c.allowed);
  }
}

// The field supplies the word url or path, and " with " plus the name appears only when a program
// was given.
TEST(OpenerScope, RefusalTexts) {
  EXPECT_EQ(scope_refusal(ScopeField::url, "file:///etc/passwd", std::nullopt),
            "Not allowed to open url file:///etc/passwd");
  EXPECT_EQ(scope_refusal(ScopeField::url, "https://a.b/", "firefox"),
            "Not allowed to open url https://a.b/ with firefox");
  EXPECT_EQ(scope_refusal(ScopeField::path, "/tmp/x", std::nullopt), "Not allowed to open path /tmp/x");
  EXPECT_EQ(scope_refusal(ScopeField::path, "/tmp/x", "gio"), "Not allowed to open path /tmp/x with gio");
}

TEST(OpenerLaunch, DefaultHandlersInOrder) {
  using Plans = std::vector<ArgumentVector>;
  // The space and the semicolon would split this URL in a shell. In the plans it has to stay one
  // argument, unchanged.
  const std::string url = "https://a.b/?q=1;rm -rf /";
  EXPECT_EQ(default_handler_plans(url, false),
            (Plans{{"xdg-open", url}, {"gio", "open", url}, {"gnome-open", url}, {"kde-open", url}}));
  // Under the Windows subsystem wslview is put in front, and the other four keep their order
  // behind it.
  EXPECT_EQ(default_handler_plans(url, true),
            (Plans{{"wslview", url}, {"xdg-open", url}, {"gio", "open", url}, {"gnome-open", url}, {"kde-open", url}}));
}

TEST(OpenerLaunch, NamedPrograms) {
  const std::string url = "https://a.b/";
  // A name has to match exactly to get a plan: a full path, added options, a capital letter or an
  // empty name gives nullopt. The gio plan needs the extra word "open" before the URL.
  const std::vector<std::pair<std::string, std::optional<ArgumentVector>>> cases = {
      {"firefox", ArgumentVector{"firefox", url}},
      {"gio", ArgumentVector{"gio", "open", url}},
      {"xdg-open", ArgumentVector{"xdg-open", url}},
      {"thunderbird", ArgumentVector{"thunderbird", url}},
      {"sh", std::nullopt},
      {"/usr/bin/firefox", std::nullopt},
      {"firefox --new-window", std::nullopt},
      {"Firefox", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [program, plan] : cases) EXPECT_EQ(named_program_plan(program, url), plan) << program;
}

TEST(OpenerLaunch, WindowsSubsystemIsRecognised) {
  // The second release has "Microsoft" with a capital and no "WSL", so the vendor's name must
  // count in either case. An empty text means no.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"5.15.153.1-microsoft-standard-WSL2\n", true},
      {"4.4.0-19041-Microsoft\n", true},
      {"6.1.0-18-amd64\n", false},
      {"", false},
  };
  for (const auto& [release, wsl] : cases) EXPECT_EQ(release_mentions_wsl(release), wsl) << release;
}

}  // namespace
}  // namespace velmora
