#pragma once
// Z85 (ZeroMQ RFC 32): four bytes become five printable characters.

#include <cstdint>
#include <span>
#include <string>

#include "base/result.h"

namespace velmora {

// Fails when the input's length is not a multiple of four.
Result<std::string> z85_encode(std::span<const std::uint8_t> data);

}  // namespace velmora
