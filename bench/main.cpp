// velmora_bench: the application in its real window, timed.
//
//   velmora_bench [--runs N] [--keep] [--compositing]
//       runs N rounds (default 5) of one blank-page session and one viewer
//       session and prints the table of medians; --keep leaves the sessions'
//       JSON output and logs in the temporary folder it names; --compositing
//       has the web view composite through OpenGL (under Xvfb, Mesa's
//       software rasteriser) instead of painting on the CPU as the window
//       does.
//   velmora_bench --session viewer|blank SPAWNED_US PLAN_FILE OUT_FILE
//       one session, as the driver starts it.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>

#include "driver.h"
#include "session.h"

// A fault (an unreadable plan, a failed session) ends the run with its message
// and status 1 rather than an abort.
int main(int argc, char** argv) try {
  using namespace velmora::bench;
  if (argc == 6 && std::string_view(argv[1]) == "--session") {
    SessionOptions options;
    options.page = std::string_view(argv[2]) == "blank" ? PageKind::blank : PageKind::viewer;
    options.spawned_us = std::strtoll(argv[3], nullptr, 10);
    options.plan = nlohmann::json::parse(std::ifstream(argv[4]));
    options.out_path = argv[5];
    run_session(std::move(options));
  }
  DriverOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      options.runs = std::atoi(argv[++i]);
    } else if (arg == "--keep") {
      options.keep = true;
    } else if (arg == "--compositing") {
      options.compositing = true;
    } else {
      std::fprintf(stderr, "usage: velmora_bench [--runs N] [--keep] [--compositing]\n");
      return 2;
    }
  }
  if (options.runs < 1) options.runs = 1;
  return run_driver(options);
} catch (const std::exception& error) {
  std::fprintf(stderr, "velmora_bench: %s\n", error.what());
  return 1;
}
