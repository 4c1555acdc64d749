#pragma once
// The executable's life cycle: the context built on its own thread, the
// toolkit, the window of the manifest and the run loop until it is closed.

#include <optional>
#include <string>

#include "saving/view_saver.h"

namespace velmora {

inline constexpr int kExitFatal = 101;
inline constexpr int kExitNoMainContext = 1;

// Returns the process's exit status. With `save`, no window is shown: the
// view is written to the file and the program ends. Otherwise the window
// opens at `link` when one is given.
int run(std::optional<SaveRequest> save = std::nullopt, std::string link = {});

}  // namespace velmora
