#pragma once
// One launch of the application inside the benchmark: the application's own
// start-up (velmora::run) with probes attached, then a fixed scenario in its
// real window, with the results written out as JSON.

#include <glib.h>

#include <nlohmann/json.hpp>
#include <string>

namespace velmora::bench {

enum class PageKind {
  viewer,  // the application as it ships
  blank,   // the same start-up and window, with a blank entry page
};

// Set in a session's environment by the driver: the web view composites
// through OpenGL instead of painting on the CPU.
inline constexpr const char* kCompositingVariable = "VELMORA_BENCH_COMPOSITING";

// bugprone-exception-escape takes the noexcept moves of the nlohmann::json
// member for ones that throw.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct SessionOptions {
  PageKind page = PageKind::viewer;
  gint64 spawned_us = 0;  // g_get_real_time() of the driver just before it started this process
  nlohmann::json plan;    // expected blocks and the list values to choose (plan.h)
  bool soak = false;      // the viewer read at length (soak.h) instead of timed
  bool startup = false;   // the viewer only until day 12 is laid out, for the start-up's figures
  // The start-up as `startup` with the reader's 1,000 bookmarks that the
  // driver wrote, then bookmarks made, noted and listed (bookmarks_scenario).
  bool bookmarked = false;
  std::string out_path;
};

// Never returns: the application ends the process when its window closes,
// which the session does once its results are written.
[[noreturn]] void run_session(SessionOptions options);

}  // namespace velmora::bench
