#pragma once
// Shows files in the desktop's file manager over the session bus. Blocking:
// it runs on a worker thread.

#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct RevealTarget {
  std::vector<std::string> file_urls;  // one per item, links resolved
  std::string first_item;              // the first item's resolved path
};

// Makes each path absolute and resolves its links, then turns it into a file
// URL. Throws CommandError with the file-system error, "Path doesn't have a
// parent: <path>" or "Failed to convert path to file:// url".
RevealTarget reveal_target(const std::vector<std::string>& paths);

// org.freedesktop.FileManager1.ShowItems, and when the bus or that call
// fails, org.freedesktop.portal.OpenURI.OpenDirectory on the first item.
// Returns the error text when both fail.
std::optional<std::string> reveal_on_desktop(const RevealTarget& target);

}  // namespace velmora
