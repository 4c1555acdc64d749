/*
 * Chooses the folder for the reader's files from the environment and creates it. The choice
 * touches no disk; make_folder must run before files are written there.
 */
#include "reader_files/reader_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace velmora {

Result<std::string> reader_folder_path(const char* xdg_data_home, const char* home) {
  // A relative value is invalid by the rules and must be ignored.
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/') return std::string(xdg_data_home) + "/" + kReaderFolderName;
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/" + kReaderFolderName;
  return Fault{"neither XDG_DATA_HOME nor HOME names a folder for the reader's files"};
}

Result<std::string> reader_folder_path() {
  return reader_folder_path(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

Status make_folder(const std::string& path) {
  // Makes each prefix in turn: for "/home/a/x" that is "/home", "/home/a", then the whole path,
  // where find gives npos. Starting at 1 skips the root's slash.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      const int error = errno;
      return Fault{"cannot make the folder " + part + ": " + std::strerror(error)};
    }
    if (slash == std::string::npos) break;
  }
  // mkdir gives EEXIST for a plain file of that name too, hence this test.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    return Fault{"cannot use the folder " + path + ": it is not a folder"};
  return {};
}

}  // namespace velmora
