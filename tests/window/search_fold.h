#pragma once
// What the page's search compares: lower case (GLib's Unicode mapping), "ё"
// as "е", white-space runs as one blank.

#include <string>

namespace velmora::testing {

std::string search_fold(const std::string& text);

}  // namespace velmora::testing
