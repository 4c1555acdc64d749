#pragma once
// The benchmark's driver: works out what the page should show (plan.h),
// starts the sessions (session.h) one after another as processes of their
// own and collects their JSON, and prints the table of medians (table.h).

namespace velmora::bench {

struct DriverOptions {
  int runs = 5;
  bool keep = false;  // keep the sessions' output and logs
  // The web view composites through OpenGL, the engine's own default, which
  // under Xvfb is Mesa's software rasteriser; the window itself paints on
  // the CPU. For comparing the two.
  bool compositing = false;
  // The soak (soak.h) instead of the timed scenario.
  bool soak = false;
  // Only the viewer's start-up, in many short sessions (main.cpp).
  bool startup = false;
};

int run_driver(const DriverOptions& options);

}  // namespace velmora::bench
