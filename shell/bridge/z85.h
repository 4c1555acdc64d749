#pragma once
// Z85 (ZeroMQ RFC 32): four bytes become five printable characters.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace velmora {

// Nothing when the input's length is not a multiple of four.
std::optional<std::string> z85_encode(std::span<const std::uint8_t> data);

}  // namespace velmora
