/*
 * Opens the folder's `.lock` file, waits for an exclusive flock on it and hands the descriptor to
 * the FolderLock.
 */
#include "reader_files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

namespace velmora {

Result<FolderLock> FolderLock::take(const std::string& folder) {
  const std::string path = folder + "/.lock";
  OwnedFd file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!file) {
    const int error = errno;
    return Fault{"cannot lock " + path + ": " + std::strerror(error)};
  }
  while (flock(file.get(), LOCK_EX) != 0) {
    // A signal can interrupt the wait; that is no failure, so it waits again.
    if (errno == EINTR) continue;
    const int error = errno;
    return Fault{"cannot lock " + path + ": " + std::strerror(error)};
  }
  return FolderLock(std::move(file));
}

}  // namespace velmora
