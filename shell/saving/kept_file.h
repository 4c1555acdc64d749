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

// The fault of a keep that its cancel ended.
inline constexpr const char* kCancelledFault = "cancelled";

class KeptFile {
 public:
  // Makes the temporary file beside `target`.
  static Result<KeptFile> open(const std::string& target);
  KeptFile(KeptFile&& other) noexcept;
  KeptFile& operator=(KeptFile&&) = delete;
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;
  // Removes the temporary file unless it became the target.
  ~KeptFile();

  // Where another writer (the printer) may write the content instead.
  const std::string& temporary_path() const { return temporary_; }
  const std::string& target() const { return target_; }

  // Writes `content` in pieces, stopping when `cancelled` becomes true.
  Status write(std::string_view content, const std::atomic<bool>& cancelled);
  // Flushes the temporary file to the disk and renames it over the target.
  Status commit();

 private:
  KeptFile(std::string target, std::string temporary, int descriptor);
  Fault fault(const std::string& what, int error) const;

  std::string target_;
  std::string temporary_;
  int descriptor_ = -1;
  bool committed_ = false;
};

// The whole of `content` into `target`, as above.
Status keep_file(const std::string& target, std::string_view content, const std::atomic<bool>& cancelled);

}  // namespace velmora
