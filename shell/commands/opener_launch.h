#pragma once
// Which programs the link opener starts for a URL: the desktop's default
// handler through the first launcher that starts, or a program the caller
// named. Each plan is an argument vector; nothing goes through a shell.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

using ArgumentVector = std::vector<std::string>;

// The launchers in the order they are tried: xdg-open, gio open, gnome-open,
// kde-open; under the Windows subsystem for Linux wslview comes first.
std::vector<ArgumentVector> default_handler_plans(std::string_view url, bool under_wsl);

// The argument vector for a named program, or nothing for a name the opener
// does not know. It knows the launchers above and the common browsers and
// mail clients of Linux desktops; see known_programs().
std::optional<ArgumentVector> named_program_plan(std::string_view program, std::string_view url);
const std::vector<std::string_view>& known_programs();

// True when the kernel's release text (/proc/sys/kernel/osrelease) says that
// it runs under the Windows subsystem for Linux.
bool release_mentions_wsl(std::string_view osrelease);

}  // namespace velmora
