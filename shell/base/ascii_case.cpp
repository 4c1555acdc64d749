/*
 * Both functions fold through one helper that shifts only A to Z, so bytes outside ASCII pass
 * through unchanged.
 */
#include "base/ascii_case.h"

#include <algorithm>

namespace velmora {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string ascii_lower(std::string_view text) {
  std::string folded(text);
  std::ranges::transform(folded, folded.begin(), lower);
  return folded;
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  // Ranges of different lengths compare unequal, so a prefix never matches.
  return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace velmora
