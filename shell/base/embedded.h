#pragma once
// Access to files that the build placed into read-only data (cmake/Embed.cmake).

#include <cstdint>
#include <span>
#include <string_view>

#define VELMORA_DECLARE_EMBEDDED(symbol)           \
  extern "C" const unsigned char symbol##_begin[]; \
  extern "C" const unsigned char symbol##_end[];

namespace velmora {

inline std::string_view embedded_text(const unsigned char* begin, const unsigned char* end) {
  return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

inline std::span<const std::uint8_t> embedded_bytes(const unsigned char* begin, const unsigned char* end) {
  return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace velmora
