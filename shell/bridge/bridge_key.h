#pragma once
// The per-run key that every bridge call must carry: 16 random bytes from the
// operating system, Z85-encoded to 20 characters.

#include <string>
#include <string_view>

namespace velmora {

inline constexpr std::size_t kBridgeKeyLength = 20;

// Throws std::system_error when the random source fails.
std::string make_bridge_key();

// Compares in time that depends only on the lengths, not on where they differ.
bool keys_equal(std::string_view a, std::string_view b);

}  // namespace velmora
