#pragma once
// The number that each page of a saved PDF carries at its foot.

#include <string>

namespace velmora {

// "3 / 447" for page 3 of 447 (both counted from 1).
std::string page_label(int page, int count);

}  // namespace velmora
