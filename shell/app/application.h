#pragma once
// The executable's life cycle: the context built on its own thread, the
// toolkit, the window of the manifest and the run loop until it is closed.

namespace velmora {

inline constexpr int kExitFatal = 101;
inline constexpr int kExitNoMainContext = 1;

// Returns the process's exit status.
int run();

}  // namespace velmora
