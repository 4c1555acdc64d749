/*
 * Runs one table of byte strings through UTF-8 repair and validation, first as text and then as
 * raw bytes, so that both forms of each function must give the same answers. Every row holds an
 * input and its exact repaired form. Validity has no column of its own: it is derived from whether
 * the two are equal.
 */
#include "http/utf8.h"

#include <gtest/gtest.h>

#include <string_view>

namespace velmora {
namespace {

struct RepairCase {
  std::string_view name;
  std::string_view input;
  std::string_view repaired;
};

// Each maximal ill-formed subpart becomes one U+FFFD.
constexpr RepairCase kCases[] = {
    {"ascii", "plain text", "plain text"},
    {"empty", "", ""},
    {"two-byte", "caf\xC3\xA9", "caf\xC3\xA9"},
    {"three-byte", "\xE2\x82\xAC", "\xE2\x82\xAC"},
    {"four-byte", "\xF0\x9F\x9A\xA2", "\xF0\x9F\x9A\xA2"},
    {"highest scalar", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    {"lone latin-1 byte", "caf\xE9!", "caf\xEF\xBF\xBD!"},
    {"stray continuation",
     "a\x80"
     "b",
     "a\xEF\xBF\xBD"
     "b"},
    {"two stray continuations", "\x80\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"cut short at the end", "ab\xE2\x82", "ab\xEF\xBF\xBD"},
    {"cut short before ascii",
     "\xF0\x9F\x9A"
     "x",
     "\xEF\xBF\xBD"
     "x"},
    {"overlong two-byte", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"overlong three-byte", "\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"lead byte F5", "\xF5\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"byte FF", "\xFF", "\xEF\xBF\xBD"},
    {"nul kept", std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
};

// F0 9F 9A before "x" is one cut-off sequence and gives one U+FFFD. In ED A0 80 the A0 cannot
// follow ED, so each byte is replaced separately, giving three.
TEST(Utf8, RepairReplacesEachIllFormedSubpart) {
  for (const auto& [name, input, repaired] : kCases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(repair_utf8(input), repaired);
    // Repair must leave well-formed input untouched, so an unchanged text is a valid one.
    EXPECT_EQ(is_valid_utf8(input), input == repaired);

    // The length comes from the view, so the row with a NUL inside keeps all three bytes.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    const Bytes repaired_bytes = repair_utf8(bytes);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(repaired_bytes.data()), repaired_bytes.size()), repaired);
    EXPECT_EQ(is_valid_utf8(bytes), input == repaired);
  }
}

}  // namespace
}  // namespace velmora
