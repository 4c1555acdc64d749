#pragma once
// Whether a page whose process ended is loaded again by itself, or left for
// the reader to reload: a page that keeps ending must not reload forever.

#include <chrono>
#include <deque>
#include <optional>
#include <string>

namespace velmora {

// Why the page's process ended, as the web engine tells it.
enum class PageEnd { crashed, exceeded_memory, ended_by_api };

// The reason in the reader's words, for "The page stopped unexpectedly (…)."
std::string page_end_words(PageEnd reason);

class ReloadGuard {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr Clock::duration kSoonAfterRecovery = std::chrono::seconds(30);
  static constexpr Clock::duration kWindow = std::chrono::minutes(10);
  static constexpr std::size_t kEndsInWindow = 3;

  // Notes an end at `now`; true when the page should be loaded again now:
  // not within kSoonAfterRecovery of the last reload, and not the
  // kEndsInWindow-th end within kWindow.
  bool should_reload(Clock::time_point now);
  // A reload that the reader asked for counts as a recovery too.
  void reloaded(Clock::time_point now) { last_reload_ = now; }

 private:
  std::optional<Clock::time_point> last_reload_;
  std::deque<Clock::time_point> ends_;
};

}  // namespace velmora
