// The desktop portal's appearance values as the window reads them.

#include <gtest/gtest.h>

#include <optional>

#include "window/appearance_rules.h"

namespace velmora {
namespace {

TEST(AppearanceRules, ColourSchemeAndContrastValues) {
  const struct {
    std::uint32_t value;
    std::optional<bool> dark;
    bool more_contrast;
  } cases[] = {
      {0, std::nullopt, false},  // no preference: the toolkit's own choice stands
      {1, true, true},
      {2, false, false},
      {3, std::nullopt, false},  // a value added after this was written
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prefers_dark(c.value), c.dark) << c.value;
    EXPECT_EQ(wants_more_contrast(c.value), c.more_contrast) << c.value;
  }
}

}  // namespace
}  // namespace velmora
