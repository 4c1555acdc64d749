/*
 * Decides from the times of earlier ends and reloads whether a page loads again.
 */
#include "window/reload_guard.h"

namespace velmora {

std::string page_end_words(PageEnd reason) {
  switch (reason) {
    case PageEnd::crashed:
      return "it crashed";
    case PageEnd::exceeded_memory:
      return "it used more memory than allowed";
    case PageEnd::ended_by_api:
      return "the application ended it";
  }
  return "for an unknown reason";
}

bool ReloadGuard::should_reload(Clock::time_point now) {
  // Added before the pruning, so the deque cannot run empty there. Ends at 0, 5 and 9 minutes make
  // three: the last is refused.
  ends_.push_back(now);
  while (now - ends_.front() > kWindow) ends_.pop_front();
  const bool soon_after_reload = last_reload_ && now - *last_reload_ < kSoonAfterRecovery;
  if (soon_after_reload || ends_.size() >= kEndsInWindow) return false;
  last_reload_ = now;
  return true;
}

}  // namespace velmora
