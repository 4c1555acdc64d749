#pragma once
// A file written whole or not at all: what goes into it is written to a
// temporary file in the target's folder, which is renamed over the target
// once complete, so that an existing file is only ever replaced by a
// complete one, and a failure (no permission, a full disk, a cancel) leaves
// nothing behind.

#include <atomic>
#include <string>
#include <string_view>

#include "base/result.h"

namespace velmora {

// The fault of a save that its cancel ended.
inline constexpr const char* kCancelledFault = "cancelled";

class WholeFile {
 public:
  // Makes the temporary file beside `target`.
  static Result<WholeFile> open(const std::string& target);
  WholeFile(WholeFile&& other) noexcept;
  WholeFile& operator=(WholeFile&&) = delete;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  // Removes the temporary file unless it became the target.
  ~WholeFile();

  // Where another writer (the printer) may write the content instead.
  const std::string& temporary_path() const { return temporary_; }
  const std::string& target() const { return target_; }

  // Writes `content` in pieces, stopping when `cancelled` becomes true.
  Status write(std::string_view content, const std::atomic<bool>& cancelled);
  // Flushes the temporary file to the disk and renames it over the target.
  Status commit();

 private:
  WholeFile(std::string target, std::string temporary, int descriptor);
  Fault fault(const std::string& what, int error) const;

  std::string target_;
  std::string temporary_;
  int descriptor_ = -1;
  bool committed_ = false;
};

// The whole of `content` into `target`, as above.
Status write_whole_file(const std::string& target, std::string_view content, const std::atomic<bool>& cancelled);

}  // namespace velmora
