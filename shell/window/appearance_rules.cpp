/*
 * Turns the portal's numbers into choices; an unknown scheme gives nullopt, an unknown contrast
 * counts as no wish.
 */
#include "window/appearance_rules.h"

namespace velmora {

std::optional<bool> prefers_dark(std::uint32_t color_scheme) {
  switch (color_scheme) {
    case 1:
      return true;
    case 2:
      return false;
    default:
      return std::nullopt;
  }
}

bool wants_more_contrast(std::uint32_t contrast) { return contrast == 1; }

}  // namespace velmora
