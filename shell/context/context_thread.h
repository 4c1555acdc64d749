#pragma once
// A one-shot thread with an explicit stack size, started and joined once.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

namespace velmora {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;
inline constexpr const char* kContextThreadName = "context-builder";

// Thrown by run_on_thread when `work` failed; the thread's report has been
// written to standard error already.
class ThreadFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs `work` on a new thread named `name` (at most 15 characters) with a
// stack of `stack_size` bytes and waits for it. Throws std::system_error when
// the thread cannot be started, ThreadFailed when `work` threw.
void run_on_thread(const char* name, std::size_t stack_size, std::function<void()> work);

}  // namespace velmora
