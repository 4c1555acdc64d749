#pragma once
// The folder where the application keeps the reader's own files (bookmarks,
// the reading position): $XDG_DATA_HOME/velmora-voyage-history, or
// ~/.local/share/velmora-voyage-history when XDG_DATA_HOME is unset or not
// absolute, as the base directory rules say.

#include <string>

#include "base/result.h"

namespace velmora {

inline constexpr const char* kReaderFolderName = "velmora-voyage-history";

// The folder's path from the environment's values (either may be null).
Result<std::string> reader_folder_path(const char* xdg_data_home, const char* home);

// The same from this process's environment.
Result<std::string> reader_folder_path();

// Makes the folder and any missing parent, each private to the user (0700).
Status make_folder(const std::string& path);

}  // namespace velmora
