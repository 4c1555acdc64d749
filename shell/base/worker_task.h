#pragma once
// Slow work on GLib's worker threads, with its end handed back to the main
// context, where WebKit may be touched.

#include <functional>

namespace velmora {

// `work` runs on a worker thread; `done` runs afterwards on the caller's
// thread-default main context. Neither may throw.
void run_on_worker(std::function<void()> work, std::function<void()> done);

}  // namespace velmora
