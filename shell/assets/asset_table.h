#pragma once
// The page, its artwork and its data files, each stored as one Brotli stream in
// the executable's read-only data and decoded whole on every request.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "http/http_types.h"

namespace velmora {

struct AssetEntry {
  std::string_view key;                  // "/index.html"
  std::span<const std::uint8_t> stream;  // complete Brotli stream of the file
  std::size_t file_size = 0;             // decoded size, a hint for the output buffer
};

class AssetTable {
 public:
  // The entries are referred to, never copied; their bytes must outlive the table.
  explicit AssetTable(std::span<const AssetEntry> entries);

  // The table compiled into this executable.
  static AssetTable embedded();

  // The decoded file under `key` (an asset key), or nothing when the key has no
  // entry or its stream does not decode to its end. Never a partial file.
  std::optional<Bytes> fetch(std::string_view key) const;

  const AssetEntry* find(std::string_view key) const;
  std::span<const AssetEntry> entries() const { return sorted_; }

 private:
  std::vector<AssetEntry> sorted_;
};

// "json/history.json" -> "/json/history.json"; a path with a leading "/" is
// already its own key. Nothing else is normalised.
std::string asset_key(std::string_view path);

// Decodes a whole Brotli stream; nothing on any decoder error, early end or
// trailing bytes. `size_hint` sizes the first output buffer.
std::optional<Bytes> brotli_decode(std::span<const std::uint8_t> stream, std::size_t size_hint = 0);

}  // namespace velmora
