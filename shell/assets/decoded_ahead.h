#pragma once
// One stored file decoded on a thread of its own before anyone asks for it.
// Decoding the chat log takes tens of milliseconds; start-up spends them while
// the web process is still starting, so that the page's request for the log
// finds the work done.

#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "assets/asset_table.h"

namespace velmora {

class DecodedAhead {
 public:
  // Starts decoding `key` of `table`, which must outlive this, at once. The
  // destructor waits for the decoding to end.
  DecodedAhead(const AssetTable& table, std::string key);

  // The decoded file, the first time that it is asked for (waiting for the
  // decoding if need be); nothing for any other key, for a second request,
  // or when the file does not decode. Thread-safe.
  std::optional<Bytes> take(std::string_view key);

 private:
  const std::string key_;
  std::mutex mutex_;
  std::future<std::optional<Bytes>> file_;
};

}  // namespace velmora
