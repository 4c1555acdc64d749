#pragma once
// The desktop's command-line tools, as the real-window tests use them to
// watch and drive the real program's windows (wmctrl, xprop, xwininfo).

#include <chrono>
#include <string>
#include <vector>

namespace velmora::testing {

// Runs a tool to its end and returns what it printed; empty when it cannot start.
std::string output_of(std::vector<const char*> argv);

// A program run to its end as a script runs it: its exit status (-1 when it
// cannot start, `err` then saying why) and what it wrote.
struct ProgramRun {
  int status;
  std::string out;
  std::string err;
};

// `argv` (a program and its first arguments) with `args` after it.
ProgramRun run_argv(std::vector<const char*> argv, const std::vector<std::string>& args);

// The X id of the first window that process `pid` shows, once the window
// manager lists it; empty if none appears within `timeout`.
std::string window_of_process(const std::string& pid, std::chrono::milliseconds timeout);

}  // namespace velmora::testing
