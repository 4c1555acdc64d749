#pragma once
// UTF-8 checking and repair. Repair replaces each maximal ill-formed subpart
// (the longest prefix of a sequence that could still have become valid, or a
// single stray byte) with one U+FFFD, as browsers' decoders do.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "http/http_types.h"

namespace velmora {

bool is_valid_utf8(std::span<const std::uint8_t> bytes);
bool is_valid_utf8(std::string_view text);

Bytes repair_utf8(std::span<const std::uint8_t> bytes);
std::string repair_utf8(std::string_view text);

}  // namespace velmora
