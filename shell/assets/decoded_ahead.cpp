/*
 * Runs one decode through std::async and hands its result out once.
 */
#include "assets/decoded_ahead.h"

#include <utility>

namespace velmora {

DecodedAhead::DecodedAhead(const AssetTable& table, std::string key)
    : key_(std::move(key)), file_(std::async(std::launch::async, [&table, this] { return table.fetch(key_); })) {}

std::optional<Bytes> DecodedAhead::take(std::string_view key) {
  if (key != key_) return std::nullopt;
  // Without the lock two callers could both see a valid future before get() empties it.
  const std::lock_guard lock(mutex_);
  if (!file_.valid()) return std::nullopt;
  return file_.get();
}

}  // namespace velmora
