#pragma once
// Files of the reader's folder written so that a crash, a kill or a full disk
// never leaves a partial one: the new content goes into a temporary file in
// the same folder, is flushed and synced, and is renamed over the old file;
// then the folder itself is synced, so that the rename survives a power cut.
// A write that fails leaves the old file as it was.

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace velmora {

// Replaces `folder`/`name` with `content`.
Status replace_file(const std::string& folder, const std::string& name, std::string_view content);

// Removes the temporary files that a writer killed mid-write left beside
// `name`; only safe while holding the folder's lock, when no writer is busy.
void remove_leftovers(const std::string& folder, const std::string& name);

// The whole of a file, or nothing when it does not exist.
Result<std::optional<std::string>> read_whole_file(const std::string& path);

}  // namespace velmora
