#pragma once
// The web engine's helper processes of a program, found through /proc, so
// that a test can end them as a crash or the kernel would.

#include <sys/types.h>
#include <string_view>
#include <vector>

namespace velmora::testing {

// Descendants of `root` whose command name begins with `name`, e.g.
// "WebKitWebProces" (the kernel keeps 15 characters of a name).
std::vector<pid_t> descendants_named(pid_t root, std::string_view name);

inline constexpr std::string_view kPageProcess = "WebKitWebProces";
inline constexpr std::string_view kNetworkProcess = "WebKitNetworkPr";

}  // namespace velmora::testing
