#pragma once
// The benchmark's driver: works out what the page should show, starts the
// sessions (session.h) one after another as processes of their own, and
// prints the table of medians.

namespace velmora::bench {

struct DriverOptions {
  int runs = 5;
  bool keep = false;  // keep the sessions' output and logs
  // WebKit paints on the CPU (WEBKIT_SKIA_ENABLE_CPU_RENDERING=1) instead of
  // through OpenGL, which under Xvfb is Mesa's software rasteriser.
  bool cpu_painting = false;
  // WebKit composites nothing with OpenGL, in either process
  // (WEBKIT_DISABLE_COMPOSITING_MODE=1), as a hardware acceleration policy of
  // "never" would have it.
  bool no_compositing = false;
};

int run_driver(const DriverOptions& options);

}  // namespace velmora::bench
