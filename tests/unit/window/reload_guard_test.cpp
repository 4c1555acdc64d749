// When a page whose process ended is loaded again by itself.

#include <gtest/gtest.h>

#include <vector>

#include "window/reload_guard.h"

namespace velmora {
namespace {

using std::chrono::seconds;

TEST(ReloadGuard, ReloadsUnlessTheLastRecoveryWasRecentOrTheEndsKeepComing) {
  struct Case {
    const char* what;
    std::vector<int> ends;  // seconds since the start
    std::vector<bool> reloads;
  };
  // Two limits show here: a recovery less than 30 s ago, or a third end within ten minutes, stops
  // the reload. The last case shows that refused ends count too: at 45 s the recovery at 0 is old
  // enough, but the ends at 0, 10 and 45 make three.
  const std::vector<Case> cases = {
      {"a first end", {0}, {true}},
      {"again within 30 s of the recovery", {0, 29}, {true, false}},
      {"again just after 30 s", {0, 30}, {true, true}},
      {"the third end within ten minutes", {0, 40, 80}, {true, true, false}},
      {"a third end once the first is ten minutes old", {0, 40, 601}, {true, true, true}},
      {"a page left stopped, then ending on after 30 s", {0, 10, 45}, {true, false, false}},
  };
  for (const auto& c : cases) {
    ReloadGuard guard;
    // An hour past the clock's epoch, so a zero time point lies further back than both limits.
    const auto start = ReloadGuard::Clock::time_point{} + std::chrono::hours(1);
    std::vector<bool> reloads;
    for (int end : c.ends) reloads.push_back(guard.should_reload(start + seconds(end)));
    EXPECT_EQ(reloads, c.reloads) << c.what;
  }
}

// By 720 s the ends at 0 and 10 s are over ten minutes old, so only the reader's reload at 700 s
// explains the refusal. At 800 s the reload at 730 s is 70 s old and only the ends at 720 and 800
// s are recent, so the page reloads.
TEST(ReloadGuard, AReloadTheReaderAskedForCountsAsARecovery) {
  ReloadGuard guard;
  const auto start = ReloadGuard::Clock::time_point{} + std::chrono::hours(1);
  ASSERT_TRUE(guard.should_reload(start));
  ASSERT_FALSE(guard.should_reload(start + seconds(10)));
  guard.reloaded(start + seconds(700));
  EXPECT_FALSE(guard.should_reload(start + seconds(720))) << "20 s after the reader's reload";
  guard.reloaded(start + seconds(730));
  EXPECT_TRUE(guard.should_reload(start + seconds(800)));
}

TEST(ReloadGuard, NamesEachReasonInWords) {
  EXPECT_EQ(page_end_words(PageEnd::crashed), "it crashed");
  EXPECT_EQ(page_end_words(PageEnd::exceeded_memory), "it used more memory than allowed");
  EXPECT_EQ(page_end_words(PageEnd::ended_by_api), "the application ended it");
}

}  // namespace
}  // namespace velmora
