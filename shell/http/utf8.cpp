#include "http/utf8.h"

namespace velmora {

namespace {

constexpr std::uint8_t kReplacement[] = {0xEF, 0xBF, 0xBD};  // U+FFFD

struct Sequence {
  std::size_t length;  // bytes consumed
  bool valid;          // false: the bytes form one ill-formed subpart
};

// Reads the sequence that starts at bytes[0] (bytes is not empty). Lead bytes
// and the ranges allowed for their second byte follow the table of well-formed
// UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
Sequence next_sequence(std::span<const std::uint8_t> bytes) {
  const std::uint8_t lead = bytes[0];
  if (lead < 0x80) return {1, true};

  std::size_t length = 0;
  std::uint8_t second_low = 0x80;
  std::uint8_t second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;   // overlong below U+0800
    if (lead == 0xED) second_high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;   // overlong below U+10000
    if (lead == 0xF4) second_high = 0x8F;  // above U+10FFFF
  } else {
    return {1, false};  // continuation byte, C0, C1 or F5..FF
  }

  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {i, false};  // cut short by the end
    const std::uint8_t low = i == 1 ? second_low : 0x80;
    const std::uint8_t high = i == 1 ? second_high : 0xBF;
    if (bytes[i] < low || bytes[i] > high) return {i, false};
  }
  return {length, true};
}

template <typename Container>
Container repair(std::span<const std::uint8_t> bytes) {
  Container out;
  out.reserve(bytes.size() + 16);
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const Sequence seq = next_sequence(bytes.subspan(pos));
    if (seq.valid) {
      const auto valid = bytes.subspan(pos, seq.length);
      out.insert(out.end(), valid.begin(), valid.end());
    } else {
      out.insert(out.end(), std::begin(kReplacement), std::end(kReplacement));
    }
    pos += seq.length;
  }
  return out;
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

bool is_valid_utf8(std::span<const std::uint8_t> bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    if (bytes[pos] < 0x80) {  // the common case: plain ASCII
      ++pos;
      continue;
    }
    const Sequence seq = next_sequence(bytes.subspan(pos));
    if (!seq.valid) return false;
    pos += seq.length;
  }
  return true;
}

bool is_valid_utf8(std::string_view text) { return is_valid_utf8(as_bytes(text)); }

Bytes repair_utf8(std::span<const std::uint8_t> bytes) { return repair<Bytes>(bytes); }

std::string repair_utf8(std::string_view text) { return repair<std::string>(as_bytes(text)); }

}  // namespace velmora
