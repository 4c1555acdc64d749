// velmora_bench: the application in its real window, timed.
//
//   velmora_bench [--runs N] [--keep] [--compositing] [--soak | --startup]
//       runs N rounds (default 5) of one blank-page session and one viewer
//       session and prints the table of medians; --keep leaves the sessions'
//       JSON output and logs in the temporary folder it names; --compositing
//       has the web view composite through OpenGL (under Xvfb, Mesa's
//       software rasteriser) instead of painting on the CPU as the window
//       does; --soak runs the soak instead (soak.h: 1,000 view changes, the
//       memory of each process read every second), N rounds of it (default
//       1), and prints its table; --startup runs N viewer sessions (default
//       30) that end once day 12 is laid out, and prints each one's longest
//       hold of the GTK main thread, a hold that comes seldom needing many.
//   velmora_bench --session viewer|blank|soak|startup SPAWNED_US PLAN_FILE OUT_FILE
//       one session, as the driver starts it.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "run.h"
#include "session.h"

// A fault (an unreadable plan, a failed session) ends the run with its message
// and status 1 rather than an abort.
int main(int argc, char** argv) try {
  using namespace velmora::bench;
  if (argc == 6 && std::string_view(argv[1]) == "--session") {
    SessionOptions options;
    options.page = std::string_view(argv[2]) == "blank" ? PageKind::blank : PageKind::viewer;
    options.soak = std::string_view(argv[2]) == "soak";
    options.startup = std::string_view(argv[2]) == "startup";
    options.bookmarked = std::string_view(argv[2]) == "bookmarked";
    options.spawned_us = std::strtoll(argv[3], nullptr, 10);
    options.plan = nlohmann::json::parse(std::ifstream(argv[4]));
    options.out_path = argv[5];
    run_session(std::move(options));
  }
  DriverOptions options;
  std::optional<int> runs;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (arg == "--keep") {
      options.keep = true;
    } else if (arg == "--compositing") {
      options.compositing = true;
    } else if (arg == "--soak") {
      options.soak = true;
    } else if (arg == "--startup") {
      options.startup = true;
    } else {
      std::fprintf(stderr, "usage: velmora_bench [--runs N] [--keep] [--compositing] [--soak | --startup]\n");
      return 2;
    }
  }
  if (options.soak && options.startup) {
    std::fprintf(stderr, "velmora_bench: --soak and --startup exclude each other\n");
    return 2;
  }
  options.runs = std::max(1, runs.value_or(options.soak ? 1 : options.startup ? 30 : options.runs));
  return run_driver(options);
} catch (const std::exception& error) {
  std::fprintf(stderr, "velmora_bench: %s\n", error.what());
  return 1;
}
