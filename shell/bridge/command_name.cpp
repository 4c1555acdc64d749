/*
 * Takes apart and builds the names of group commands, with the same prefix and bar in both
 * directions. The views returned by the split point into the caller's text and must not outlive
 * it.
 */
#include "bridge/command_name.h"

namespace velmora {

namespace {

constexpr std::string_view kGroupPrefix = "plugin:";

}  // namespace

std::optional<GroupCommand> split_group_command(std::string_view command) {
  if (!command.starts_with(kGroupPrefix)) return std::nullopt;
  command.remove_prefix(kGroupPrefix.size());
  // The first bar separates, so "plugin:a|b|c" gives "a" and "b|c".
  const auto bar = command.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  return GroupCommand{command.substr(0, bar), command.substr(bar + 1)};
}

std::string group_command_name(std::string_view group, std::string_view name) {
  std::string text(kGroupPrefix);
  text += group;
  text += '|';
  text += name;
  return text;
}

}  // namespace velmora
