#pragma once
// The advisory lock (flock) that every read-modify-write of the reader's
// folder holds, so that two windows, or two processes, never write over each
// other's change. It lives on a file of its own, `.lock`, because the files
// it guards are replaced by renames and a lock on them would go with the old
// inode. flock locks belong to an open file, so two threads of one process
// with a lock each exclude each other too.

#include <string>

#include "base/result.h"
#include "reader_files/owned_fd.h"

namespace velmora {

class FolderLock {
 public:
  // Waits until the lock is had.
  static Result<FolderLock> take(const std::string& folder);

 private:
  explicit FolderLock(OwnedFd file) : file_(std::move(file)) {}
  OwnedFd file_;  // closing it lets the lock go
};

}  // namespace velmora
