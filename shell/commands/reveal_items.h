#pragma once
// Shows files in the desktop's file manager over the session bus. Blocking:
// it runs on a worker thread.

#include <string>
#include <vector>

#include "base/result.h"

namespace velmora {

struct RevealTarget {
  std::vector<std::string> file_urls;  // one per item, links resolved
  std::string first_item;              // the first item's resolved path
};

// Makes each path absolute and resolves its links, then turns it into a file
// URL. The fault names the file-system error, "Path doesn't have a parent:
// <path>" or "Failed to convert path to file:// url".
Result<RevealTarget> reveal_target(const std::vector<std::string>& paths);

// org.freedesktop.FileManager1.ShowItems, and when the bus or that call
// fails, org.freedesktop.portal.OpenURI.OpenDirectory on the first item.
// The fault of the second when both fail.
Status reveal_on_desktop(const RevealTarget& target);

}  // namespace velmora
