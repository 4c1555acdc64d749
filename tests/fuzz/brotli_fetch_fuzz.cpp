// AssetTable::fetch on damaged Brotli streams: never a crash, never a partial
// file. A stream that decodes yields exactly what a second decoder (the same
// library driven in small fixed steps) yields in full; a stream cut short
// yields nothing.
//
// Input: the stream itself (seeds are real streams of small store files).

#include <brotli/decode.h>

#include <memory>
#include <optional>

#include "assets/asset_table.h"
#include "fuzz_check.h"

namespace {

using velmora::Bytes;

// A damaged stream may describe a file far larger than itself (a few bytes
// can stand for megabytes); past this the reference gives up and the input is
// left alone, so that the fuzzer spends its time on many inputs rather than on
// decoding huge ones. 4 MiB is many doublings of fetch's output buffer.
constexpr std::size_t kOutputCap = 4u << 20;

enum class Outcome { file, failure, too_large };

struct Reference {
  Outcome outcome;
  Bytes file;
};

Reference reference_decode(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, void (*)(BrotliDecoderState*)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  Reference out{Outcome::failure, {}};
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  std::uint8_t chunk[4096];
  for (;;) {
    std::size_t available_out = sizeof chunk;
    std::uint8_t* next_out = chunk;
    const auto result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    out.file.insert(out.file.end(), chunk, next_out);
    if (out.file.size() > kOutputCap) return {Outcome::too_large, {}};
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      if (available_in == 0) out.outcome = Outcome::file;
      return out;
    }
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return {Outcome::failure, {}};
  }
}

std::optional<Bytes> fetch(std::span<const std::uint8_t> stream, std::size_t size_hint) {
  const velmora::AssetEntry entry{"/f", stream, size_hint};
  return velmora::AssetTable(std::span(&entry, 1)).fetch("/f");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> stream(data, size);
  const Reference reference = reference_decode(stream);
  if (reference.outcome == Outcome::too_large) return 0;

  // The size hint only places the first buffer: too small, right or absent.
  for (std::size_t hint : {std::size_t{0}, reference.file.size(), std::size_t{1}}) {
    const std::optional<Bytes> file = fetch(stream, hint);
    if (reference.outcome == Outcome::failure) {
      FUZZ_CHECK(!file);
    } else {
      FUZZ_CHECK(file && *file == reference.file);
    }
  }
  if (reference.outcome == Outcome::file && size > 0) {
    // Cut short by one byte, or by half: no file at all. (A Brotli stream's
    // last byte always carries bits of its end; nothing before it can close
    // the stream.)
    FUZZ_CHECK(!fetch(stream.first(size - 1), reference.file.size()));
    FUZZ_CHECK(!fetch(stream.first(size / 2), reference.file.size()));
    // A byte more than the stream: trailing bytes are refused.
    Bytes longer(stream.begin(), stream.end());
    longer.push_back(0);
    FUZZ_CHECK(!fetch(longer, reference.file.size()));
  }
  return 0;
}
