/*
 * Holds the command permissions that the bridge checks calls against. A table of groups is
 * expanded into a catalogue of named permissions, a Resolver follows a capability's references
 * through it down to commands and scopes, and resolve() stores one allowed entry for each pair of
 * window pattern and command. check() then reads only these finished entries. Catalogue groups may
 * carry a "core:" prefix that resolved command names and scope keys lack, so bridge_group() stands
 * between the two. A bad reference throws while the tables are being built, so the caller gets
 * complete tables or none.
 */
#include "bridge/permission_tables.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "bridge/command_name.h"
#include "http/page_origin.h"

namespace velmora {

namespace {

using nlohmann::json;

constexpr std::string_view kCorePrefix = "core:";

// The commands of one group: those its "default" set allows, in the set's
// order, and those that only get their allow-/deny- permissions.
struct GroupCommands {
  // The catalogue name, prefix included, as permission references write it.
  const char* group;
  std::vector<const char*> in_default;
  std::vector<const char*> others;
};

// A command in neither list has no permission, so no capability can grant it. Moving one from the
// second list to the first grants it to pages, because compiled_in() takes the default set of each
// group here. A new group also needs its default set named in kCoreDefault or in that capability.
std::vector<GroupCommands> command_groups() {
  return {
      {"core:app", {"name", "version", "identifier", "package_kind", "shell_version"}, {"show", "hide", "set_theme"}},
      {"core:event", {"emit", "emit_to", "listen", "unlisten"}, {}},
      {"core:image", {"new", "from_bytes", "rgba", "size", "to_png"}, {"from_path"}},
      {"core:menu",
       {"new",     "append",     "prepend",    "insert",      "remove",         "remove_at",       "clear",
        "items",   "item_count", "get",        "popup",       "create_default", "set_as_app_menu", "set_as_window_menu",
        "text",    "set_text",   "is_enabled", "set_enabled", "is_checked",     "set_checked",     "set_accelerator",
        "set_icon"},
       {}},
      {"core:path",
       {"known_directory", "resolve", "normalize", "join", "dirname", "basename", "extname", "is_absolute"},
       {}},
      {"core:resources", {"close"}, {}},
      {"core:tray",
       {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title", "set_visible",
        "is_visible", "set_icon_as_template", "set_menu_on_left_click"},
       {}},
      {"core:webview",
       {"all_labels", "position", "size", "url"},
       {"create", "close", "set_position", "set_size", "set_focus", "set_zoom", "reload"}},
      {"core:window",
       {// the windows there are
        "labels",
        // state
        "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable", "is_maximizable",
        "is_minimizable", "is_closable", "is_visible", "is_enabled", "is_always_on_top",
        // geometry
        "inner_position", "outer_position", "inner_size", "outer_size", "scale_factor",
        // monitors and pointer
        "current_monitor", "primary_monitor", "monitor_from_point", "available_monitors", "cursor_position",
        // appearance
        "theme", "title",
        // the title bar's double click
        "internal_toggle_maximize"},
       {"create",
        "close",
        "destroy",
        "show",
        "hide",
        "set_focus",
        "minimize",
        "unminimize",
        "maximize",
        "unmaximize",
        "toggle_maximize",
        "center",
        "set_title",
        "set_size",
        "set_min_size",
        "set_max_size",
        "set_position",
        "set_resizable",
        "set_decorations",
        "set_always_on_top",
        "set_fullscreen",
        "set_skip_taskbar",
        "set_icon",
        "set_theme",
        "start_dragging",
        "request_user_attention"}},
      {"opener", {"open_url", "reveal_item_in_dir"}, {"open_path"}},
      {"clipboard", {"append_text", "write_text"}, {}},
      {"bookmarks", {"list", "add", "restore", "remove", "set_note", "position", "keep_position"}, {}},
  };
}

// The order in which the core set gathers the groups' default sets.
constexpr const char* kCoreDefault[] = {
    "core:path:default",  "core:event:default",     "core:window:default", "core:webview:default", "core:app:default",
    "core:image:default", "core:resources:default", "core:menu:default",   "core:tray:default",
};

// Links the page may hand to the desktop's default handler.
json default_url_scope() {
  // Nested braces become JSON objects when each inner list is a pair that starts with a string, so
  // {{"url", "tel:*"}} is the object {"url": "tel:*"}.
  return {
      {"allow",
       json::array({{{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}})},
      {"deny", json::array()},
  };
}

// Permission identifiers use hyphens where commands use underscores: "open_url" gives "open-url",
// hence "allow-open-url". The command lists inside a permission keep the underscores.
std::string permission_suffix(std::string_view command) {
  std::string s(command);
  std::replace(s.begin(), s.end(), '_', '-');
  return s;
}

PermissionGroup build_group(const GroupCommands& listed) {
  PermissionGroup group{listed.group, {}};
  Permission set{
      .identifier = "default", .commands_allowed = {}, .commands_denied = {}, .permissions = {}, .scope = {}};
  // These references have no colon, so the Resolver looks them up in the group that holds the set.
  for (const char* command : listed.in_default) set.permissions.push_back("allow-" + permission_suffix(command));
  // The URL scope comes in through the default set alone. A capability that named just
  // "opener:allow-open-url" would grant the command with a null scope.
  if (std::string_view(listed.group) == "opener") set.permissions.emplace_back("allow-default-urls");
  group.permissions.push_back(std::move(set));

  // Allow and deny are separate permissions, so a capability can take a whole default set and then
  // name a deny- permission to remove one command from it.
  auto add_pair = [&](const char* command) {
    group.permissions.push_back(Permission{.identifier = "allow-" + permission_suffix(command),
                                           .commands_allowed = {command},
                                           .commands_denied = {},
                                           .permissions = {},
                                           .scope = {}});
    group.permissions.push_back(Permission{.identifier = "deny-" + permission_suffix(command),
                                           .commands_allowed = {},
                                           .commands_denied = {command},
                                           .permissions = {},
                                           .scope = {}});
  };
  for (const char* command : listed.in_default) add_pair(command);
  for (const char* command : listed.others) add_pair(command);

  // The scope gets a permission of its own, without commands, because add_scope() rejects a scoped
  // permission that names some.
  if (std::string_view(listed.group) == "opener") {
    group.permissions.push_back(Permission{.identifier = "allow-default-urls",
                                           .commands_allowed = {},
                                           .commands_denied = {},
                                           .permissions = {},
                                           .scope = default_url_scope()});
  }
  return group;
}

std::vector<PermissionGroup> compiled_in_catalogue() {
  std::vector<PermissionGroup> catalogue;
  for (const auto& listed : command_groups()) catalogue.push_back(build_group(listed));
  // "core" is a group with nothing but this set. Its entries name their group in full, which lets
  // the walk step from "core" into "core:path" and the others.
  Permission core_set{
      .identifier = "default", .commands_allowed = {}, .commands_denied = {}, .permissions = {}, .scope = {}};
  core_set.permissions.assign(std::begin(kCoreDefault), std::end(kCoreDefault));
  catalogue.push_back(PermissionGroup{"core", {std::move(core_set)}});
  return catalogue;
}

// "core:window" becomes "window"; "opener" and the bare "core", which has no colon, come back
// unchanged.
std::string_view bridge_group(std::string_view group) {
  if (group.starts_with(kCorePrefix)) group.remove_prefix(kCorePrefix.size());
  return group;
}

// Walks permission sets down to their commands and scopes.
class Resolver {
 public:
  // Keeps a reference, so the catalogue must stay in place and unchanged until the walk is over.
  explicit Resolver(const std::vector<PermissionGroup>& catalogue) : catalogue_(catalogue) {}

  // `reference` is "group:permission", or a bare permission of `context_group`.
  void visit(std::string_view context_group, std::string_view reference) {
    std::string group(context_group);
    std::string id(reference);
    // Splits at the last colon because group names may contain one: "core:path:default" is
    // "default" in group "core:path".
    if (const auto colon = reference.rfind(':'); colon != std::string_view::npos) {
      group = reference.substr(0, colon);
      id = reference.substr(colon + 1);
    }
    const std::string qualified = group + ":" + id;
    // Reached by a reference such as ":default", or by a bare one when there is no context group.
    if (group.empty()) throw std::invalid_argument("permission without a group: " + qualified);
    // Only the permissions still being walked are on the path, so reaching one twice by separate
    // routes is allowed, while a cycle throws here instead of recursing without end.
    if (std::find(path_.begin(), path_.end(), qualified) != path_.end())
      throw std::invalid_argument("permission set contains itself: " + qualified);

    const Permission& permission = find(group, id, qualified);
    path_.push_back(qualified);
    for (const auto& inner : permission.permissions) visit(group, inner);
    for (const auto& command : permission.commands_allowed) {
      // Keeps the first occurrence only; a repeated name would later give check() duplicate
      // matches for one window pattern.
      auto name = bridge_command_name(group, command);
      if (std::find(granted_.begin(), granted_.end(), name) == granted_.end()) granted_.push_back(std::move(name));
    }
    for (const auto& command : permission.commands_denied) denied_.insert(bridge_command_name(group, command));
    if (permission.scope) add_scope(group, permission, qualified);
    path_.pop_back();
  }

  // Denials are applied after the whole walk, so they win wherever they were listed:
  // "core:default" with "core:event:deny-emit" loses "plugin:event|emit" in either order.
  std::vector<std::string> commands() const {
    std::vector<std::string> out;
    for (const auto& name : granted_)
      if (!denied_.contains(name)) out.push_back(name);
    return out;
  }

  // Empties the resolver's scopes into the result, so call it once, after the last visit().
  std::map<std::string, CommandScope, std::less<>> take_scopes() { return std::move(scopes_); }

 private:
  // The first permission with the identifier wins. The reference points into the catalogue.
  const Permission& find(const std::string& group, const std::string& id, const std::string& qualified) const {
    for (const auto& g : catalogue_) {
      if (g.name != group) continue;
      for (const auto& p : g.permissions)
        if (p.identifier == id) return p;
    }
    throw std::invalid_argument("unknown permission: " + qualified);
  }

  // Every allowed entry carries its group's global scope only, so a scope
  // that belongs to particular commands has nowhere to go.
  void add_scope(const std::string& group, const Permission& permission, const std::string& qualified) {
    if (!permission.commands_allowed.empty() || !permission.commands_denied.empty())
      throw std::invalid_argument("scoped permission names commands: " + qualified);
    // Creates the entry even when both lists turn out empty, so global_scope() then returns an
    // empty scope rather than null.
    auto& scope = scopes_[std::string(bridge_group(group))];
    auto merge = [](std::vector<json>& into, const json& entries) {
      for (const auto& entry : entries)
        if (std::find(into.begin(), into.end(), entry) == into.end()) into.push_back(entry);
    };
    merge(scope.allow, permission.scope->value("allow", json::array()));
    merge(scope.deny, permission.scope->value("deny", json::array()));
  }

  const std::vector<PermissionGroup>& catalogue_;
  // The chain of permissions being walked, outermost first.
  std::vector<std::string> path_;
  std::vector<std::string> granted_;
  std::set<std::string> denied_;
  std::map<std::string, CommandScope, std::less<>> scopes_;
};

// "plugin:opener|open_url" -> "opener"; anything else has no group.
std::string_view group_of(std::string_view command) {
  const auto split = split_group_command(command);
  return split ? split->group : std::string_view{};
}

}  // namespace

// The whole text must match, and "*", which may stand for nothing, is the only special character.
// With "a*c" and "abcc", the star first takes nothing, then "b", then "bc", after which the last
// "c" matches.
bool glob_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    // Tested before the literal comparison, so a star in the pattern stays a wildcard even where
    // the text has a "*" too.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;  // let the last star swallow one more character
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Anything but stars left in the pattern means the text ended too early: "main*" accepts "main",
  // "main-*" does not.
  return p == pattern.size();
}

// For example, "core:window" and "create" give "plugin:window|create".
std::string bridge_command_name(std::string_view group, std::string_view command) {
  return group_command_name(bridge_group(group), command);
}

PermissionTables PermissionTables::resolve(std::vector<PermissionGroup> catalogue, const Capability& capability) {
  Resolver resolver(catalogue);
  for (const auto& reference : capability.permissions) {
    // Checked here so that the message shows the reference as the capability wrote it; visit()
    // would report it with a leading colon.
    if (reference.find(':') == std::string::npos)
      throw std::invalid_argument("capability permission without a group: " + reference);
    resolver.visit({}, reference);
  }

  PermissionTables tables;
  const auto commands = resolver.commands();
  // Two window patterns and three commands make six entries; a capability without windows allows
  // nothing.
  for (const auto& window : capability.windows)
    for (const auto& command : commands)
      tables.allowed_.push_back(AllowedCommand{command, window, capability.webviews, capability.local_origin_only});
  tables.global_scopes_ = resolver.take_scopes();
  // Must follow the last use of the resolver, which still refers to this vector.
  tables.catalogue_ = std::move(catalogue);
  return tables;
}

PermissionTables PermissionTables::compiled_in() {
  // The one capability: the core defaults, the link opener's, the
  // clipboard's and the bookmarks', for the main window's pages of our own
  // origin, in any of its web views.
  const Capability main_capability{
      .windows = {"main"},
      .webviews = {},
      .local_origin_only = true,
      .permissions = {"core:default", "opener:default", "clipboard:default", "bookmarks:default"},
  };
  // A name in kCoreDefault or in the capability that the catalogue lacks makes this throw
  // std::invalid_argument.
  return resolve(compiled_in_catalogue(), main_capability);
}

// An empty result means that no entry admits the caller. The matches point into these tables, so
// they must not outlive them.
std::vector<AccessMatch> PermissionTables::check(std::string_view command, const CallerIdentity& caller) const {
  std::vector<AccessMatch> matches;
  const CommandScope* scope = global_scope(group_of(command));
  for (const auto& entry : allowed_) {
    if (entry.command != command) continue;
    if (!glob_match(entry.window_pattern, caller.window_label)) continue;
    // An empty list admits any web view; otherwise one matching pattern is enough.
    if (!entry.webviews.empty() &&
        std::none_of(entry.webviews.begin(), entry.webviews.end(),
                     [&](const std::string& pattern) { return glob_match(pattern, caller.webview_label); }))
      continue;
    // The origin must equal kPageOrigin exactly; no pattern applies.
    if (entry.local_origin_only && caller.page_origin != kPageOrigin) continue;
    matches.push_back(AccessMatch{&entry, scope});
  }
  return matches;
}

// Takes the group with or without "core:". Null means that no granted permission brought a scope
// for it.
const CommandScope* PermissionTables::global_scope(std::string_view group) const {
  if (group.empty()) return nullptr;
  const auto it = global_scopes_.find(bridge_group(group));
  return it == global_scopes_.end() ? nullptr : &it->second;
}

}  // namespace velmora
