/*
 * Checks the Z85 encoder against a known vector and the bridge keys made for each run. A key must
 * have the fixed length, avoid characters that are awkward in quoted text, and differ from the
 * others drawn. Comparison must fail on a difference at either end or in length.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "bridge/bridge_key.h"
#include "bridge/z85.h"

namespace velmora {
namespace {

TEST(Z85, EncodesThePublishedTestVector) {
  const std::array<std::uint8_t, 8> hello{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(*z85_encode(hello), "HelloWorld");
  EXPECT_EQ(*z85_encode(std::span<const std::uint8_t>{}), "");
  // Z85 turns four bytes into five characters, so three bytes cannot be encoded and give no value.
  EXPECT_FALSE(z85_encode(std::span(hello).first(3)));
}

TEST(BridgeKey, IsTwentyZ85CharactersAndFreshEachTime) {
  std::set<std::string> keys;
  for (int i = 0; i < 50; ++i) {
    const std::string key = make_bridge_key();
    EXPECT_EQ(key.size(), kBridgeKeyLength);
    EXPECT_EQ(key.find_first_of(" \"'\\,;`~|\t"), std::string::npos) << key;
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 50u);
}

TEST(BridgeKey, ComparisonNeedsEveryCharacter) {
  EXPECT_TRUE(keys_equal("abcdefghij0123456789", "abcdefghij0123456789"));
  EXPECT_FALSE(keys_equal("abcdefghij0123456789", "abcdefghij012345678X"));
  EXPECT_FALSE(keys_equal("Xbcdefghij0123456789", "abcdefghij0123456789"));
  EXPECT_FALSE(keys_equal("abcdefghij0123456789", "abcdefghij012345678"));
  EXPECT_FALSE(keys_equal("", "abcdefghij0123456789"));
}

}  // namespace
}  // namespace velmora
