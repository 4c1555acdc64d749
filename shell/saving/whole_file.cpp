/*
 * Builds a file under a temporary name and moves it into place as the last step. After open(), the
 * content comes from write() or from another writer that uses temporary_path(), and then commit()
 * ends the object's use, as it closes the descriptor. Until a commit succeeds the object owns the
 * temporary file, and its destructor deletes it, so an early return needs no cleanup.
 */
#include "saving/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace velmora {

namespace {

// Small enough that a cancel takes effect at once.
constexpr std::size_t kPiece = std::size_t{1} << 20;

std::string folder_of(const std::string& target) {
  const auto slash = target.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : target.substr(0, slash);
}

std::string name_of(const std::string& target) {
  const auto slash = target.rfind('/');
  return slash == std::string::npos ? target : target.substr(slash + 1);
}

// New files get the usual permissions after the umask, as any editor's.
constexpr mode_t kFileMode = 0666;

}  // namespace

Result<WholeFile> WholeFile::open(const std::string& target) {
  const std::string folder = folder_of(target);
  // Hidden, and named after the target, so that a leftover after a crash
  // says what it was.
  std::string pattern = folder + (folder == "/" ? "" : "/") + "." + name_of(target) + ".XXXXXX";
  // mkstemp replaces the X's in place, so it needs a writable buffer that ends in a null.
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  const int descriptor = mkstemp(path.data());
  if (descriptor < 0) {
    const int error = errno;
    return Fault{"cannot write " + target + ": " + std::strerror(error)};
  }
  // mkstemp gives the owner alone access, so the mode is set here: a umask of 022 makes 0666 into
  // 0644. The umask can be read only by setting it, hence the second call.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, kFileMode & ~mask);
  return WholeFile(target, std::string(path.data()), descriptor);
}

WholeFile::WholeFile(std::string target, std::string temporary, int descriptor)
    : target_(std::move(target)), temporary_(std::move(temporary)), descriptor_(descriptor) {}

// The source is left with no descriptor and marked committed, so its destructor neither closes nor
// unlinks what now belongs to the new object.
WholeFile::WholeFile(WholeFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      committed_(std::exchange(other.committed_, true)) {}

WholeFile::~WholeFile() {
  if (descriptor_ >= 0) close(descriptor_);
  if (!committed_) unlink(temporary_.c_str());
}

Fault WholeFile::fault(const std::string& what, int error) const {
  return Fault{what + " " + target_ + ": " + std::strerror(error)};
}

Status WholeFile::write(std::string_view content, const std::atomic<bool>& cancelled) {
  while (!content.empty()) {
    if (cancelled) return Fault{kCancelledFault};
    const ssize_t written = ::write(descriptor_, content.data(), std::min(content.size(), kPiece));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return fault("cannot write", errno);
    // A write may take less than it was offered, so only the bytes taken are dropped and the loop
    // offers the rest.
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

Status WholeFile::commit() {
  // The printer writes through a descriptor of its own: flush from here what
  // the file holds now, whoever wrote it.
  if (fsync(descriptor_) != 0 && errno != EINVAL) return fault("cannot write", errno);
  // The descriptor is given up before the result is known, so the destructor can't close it a
  // second time.
  const int closed = close(std::exchange(descriptor_, -1));
  if (closed != 0) return fault("cannot write", errno);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return fault("cannot replace", errno);
  committed_ = true;
  return {};
}

Status write_whole_file(const std::string& target, std::string_view content, const std::atomic<bool>& cancelled) {
  auto file = WholeFile::open(target);
  if (!file) return file.fault();
  if (auto written = file->write(content, cancelled); !written) return written;
  return file->commit();
}

}  // namespace velmora
