#pragma once
// The executable's life cycle: the context built on its own thread, the
// toolkit, the window of the manifest and the run loop until it is closed.

#include <optional>

#include "saving/view_saver.h"

namespace velmora {

inline constexpr int kExitFatal = 101;
inline constexpr int kExitNoMainContext = 1;

// Returns the process's exit status. With `save`, no window is shown: the
// view is written to the file and the program ends.
int run(std::optional<SaveRequest> save = std::nullopt);

}  // namespace velmora
