/*
 * Looks files up by binary search in a key-sorted copy of the entries and decodes the found stream
 * afresh on each fetch. A missing key and a stream that fails to decode both give nothing, so
 * callers cannot tell them apart.
 */
#include "assets/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace velmora {

namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

AssetTable::AssetTable(std::span<const AssetEntry> entries) : sorted_(entries.begin(), entries.end()) {
  std::ranges::sort(sorted_, {}, &AssetEntry::key);
}

const AssetEntry* AssetTable::find(std::string_view key) const {
  // This finds the first key not below `key`, which may be a different key or the end, hence both
  // checks.
  const auto it = std::ranges::lower_bound(sorted_, key, {}, &AssetEntry::key);
  return it != sorted_.end() && it->key == key ? &*it : nullptr;
}

std::optional<Bytes> AssetTable::fetch(std::string_view key) const {
  const AssetEntry* entry = find(key);
  if (entry == nullptr) return std::nullopt;
  return brotli_decode(entry->stream, entry->file_size);
}

std::optional<Bytes> brotli_decode(std::span<const std::uint8_t> stream, std::size_t size_hint) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  // The size must not be 0, since doubling would then never make room; no hint and a 10-byte
  // stream start at 64.
  Bytes out(std::max<std::size_t>({size_hint, stream.size(), 64}));
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  std::size_t produced = 0;
  for (;;) {
    // Worked out anew each round because the resize may move the buffer: after 64 bytes fill it,
    // it grows to 128 and writing goes on at offset 64.
    std::size_t available_out = out.size() - produced;
    std::uint8_t* next_out = out.data() + produced;
    const auto result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    produced = static_cast<std::size_t>(next_out - out.data());
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (available_in != 0) return std::nullopt;  // trailing bytes after the stream
        out.resize(produced);
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        out.resize(out.size() * 2);
        break;
      // The decoder was given the whole stream at the start, so there is no more input to supply.
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // the stream ends early
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

std::string asset_key(std::string_view path) {
  if (path.starts_with('/')) return std::string(path);
  std::string key;
  key.reserve(path.size() + 1);
  key += '/';
  key += path;
  return key;
}

}  // namespace velmora
