#pragma once
// Which native commands a page may call: the catalogue of every command
// group's permissions, and the capability resolved at build time for the
// window "main".

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmora {

struct Permission {
  std::string identifier;  // "allow-open-url", "default"
  std::vector<std::string> commands_allowed;
  std::vector<std::string> commands_denied;
  std::vector<std::string> permissions;  // for sets: the permissions gathered
  std::optional<nlohmann::json> scope;   // {"allow": [...], "deny": [...]}
};

struct PermissionGroup {
  std::string name;  // "core:window", "opener", "core"
  std::vector<Permission> permissions;
};

// Allow and deny lists of scope entries, each a JSON object ({"url": "https://*"}).
struct CommandScope {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

struct AllowedCommand {
  std::string command;                // "plugin:opener|open_url"
  std::string window_pattern;         // "main"
  std::vector<std::string> webviews;  // empty: any web view
  bool local_origin_only = true;
};

struct AccessMatch {
  const AllowedCommand* entry;
  const CommandScope* scope;  // the group's global scope, or null
};

// What one capability grants: permissions (qualified, "core:default") to the
// windows whose labels match one of the patterns.
struct Capability {
  std::vector<std::string> windows;   // glob patterns of window labels
  std::vector<std::string> webviews;  // empty: any web view
  bool local_origin_only = true;
  std::vector<std::string> permissions;  // "group:permission"
};

struct CallerIdentity {
  std::string window_label;
  std::string webview_label;
  std::string page_origin;  // origin_of(page URL)
};

class PermissionTables {
 public:
  static PermissionTables compiled_in();

  // Resolves a capability through the sets of a catalogue into the allowed
  // list and the groups' global scopes. A command that a granted permission
  // denies is dropped. Throws std::invalid_argument on an unknown permission,
  // a set that contains itself, or a scoped permission that names commands.
  static PermissionTables resolve(std::vector<PermissionGroup> catalogue, const Capability& capability);

  // The allowed entries that match the caller; empty means not allowed.
  std::vector<AccessMatch> check(std::string_view command, const CallerIdentity& caller) const;

  const std::vector<PermissionGroup>& catalogue() const { return catalogue_; }
  const std::vector<AllowedCommand>& allowed() const { return allowed_; }
  // By bridge group name ("opener", "window") or catalogue name ("core:window").
  const CommandScope* global_scope(std::string_view group) const;

 private:
  std::vector<PermissionGroup> catalogue_;
  std::vector<AllowedCommand> allowed_;
  std::map<std::string, CommandScope, std::less<>> global_scopes_;  // by group name, "opener"
};

// "*" matches any run of characters, "/" included; every other character
// matches only itself, letter case counting. The pattern covers the whole text.
bool glob_match(std::string_view pattern, std::string_view text);

// "plugin:window|title" for command "title" of catalogue group "core:window".
std::string bridge_command_name(std::string_view group, std::string_view command);

}  // namespace velmora
