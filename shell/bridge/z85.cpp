/*
 * Encodes bytes as Z85 text, reading each group of four as one big-endian number in base 85.
 */
#include "bridge/z85.h"

namespace velmora {

namespace {

constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

}  // namespace

Result<std::string> z85_encode(std::span<const std::uint8_t> data) {
  if (data.size() % 4 != 0) return Fault{"Z85 encodes whole groups of four bytes"};
  std::string out;
  out.reserve(data.size() / 4 * 5);
  for (std::size_t i = 0; i < data.size(); i += 4) {
    std::uint32_t value = (std::uint32_t{data[i]} << 24) | (std::uint32_t{data[i + 1]} << 16) |
                          (std::uint32_t{data[i + 2]} << 8) | std::uint32_t{data[i + 3]};
    char group[5];
    // Remainders give the lowest digit first, so the group fills from its end: bytes 0, 0, 0, 1
    // become "00001".
    for (int k = 4; k >= 0; --k) {
      group[k] = kAlphabet[value % 85];
      value /= 85;
    }
    out.append(group, 5);
  }
  return out;
}

}  // namespace velmora
