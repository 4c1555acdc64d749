#include "reader_files/replaced_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "reader_files/owned_fd.h"

namespace velmora {

namespace {

// Hidden and named after the file, so that a leftover says what it was.
std::string temporary_prefix(const std::string& name) { return "." + name + ".new-"; }

Fault fault(const std::string& what, const std::string& path, int error) {
  return Fault{what + " " + path + ": " + std::strerror(error)};
}

Status write_all(int fd, std::string_view content, const std::string& path) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return fault("cannot write", path, errno);
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// Unlinks the temporary file unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!kept_) unlink(path_.c_str());
  }
  void keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

}  // namespace

Status replace_file(const std::string& folder, const std::string& name, std::string_view content) {
  const std::string target = folder + "/" + name;
  std::string pattern = folder + "/" + temporary_prefix(name) + "XXXXXX";
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  OwnedFd file(mkostemp(path.data(), O_CLOEXEC));
  if (!file) return fault("cannot write", target, errno);
  const std::string temporary(path.data());
  TemporaryFile removed_on_failure(temporary);
  // mkostemp makes 0600, which is what a file of the reader's own should be.
  if (auto written = write_all(file.get(), content, target); !written) return written;
  if (fsync(file.get()) != 0) return fault("cannot write", target, errno);
  if (!file.close_now()) return fault("cannot write", target, errno);
  if (std::rename(temporary.c_str(), target.c_str()) != 0) return fault("cannot replace", target, errno);
  removed_on_failure.keep();
  OwnedFd directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The new file is in place; a folder that cannot be synced only weakens
  // what a power cut may undo, so it is not a failure of the write.
  if (directory) fsync(directory.get());
  return {};
}

void remove_leftovers(const std::string& folder, const std::string& name) {
  const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.c_str()), closedir);
  if (!directory) return;
  const std::string prefix = temporary_prefix(name);
  while (const dirent* entry = readdir(directory.get())) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
      unlinkat(dirfd(directory.get()), entry->d_name, 0);
  }
}

Result<std::optional<std::string>> read_whole_file(const std::string& path) {
  OwnedFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) {
    if (errno == ENOENT) return std::optional<std::string>();
    return fault("cannot read", path, errno);
  }
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fault("cannot read", path, errno);
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return std::optional<std::string>(std::move(content));
}

}  // namespace velmora
