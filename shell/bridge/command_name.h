#pragma once
// Command names on the bridge: a bare name ("greet") or a group's command,
// written "plugin:<group>|<command>" ("plugin:opener|open_url").

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct GroupCommand {
  std::string_view group;
  std::string_view name;
};

// "plugin:opener|open_url" -> {"opener", "open_url"}; nothing for a bare name.
std::optional<GroupCommand> split_group_command(std::string_view command);

// {"opener", "open_url"} -> "plugin:opener|open_url".
std::string group_command_name(std::string_view group, std::string_view name);

}  // namespace velmora
