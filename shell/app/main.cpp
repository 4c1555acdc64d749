#include <cstdio>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"
#include "context/identity.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const velmora::CommandLine line = velmora::read_command_line(args);
  switch (line.action) {
    case velmora::CommandLine::Action::help:
      std::fputs(velmora::usage_text(velmora::kExecutableName).c_str(), stdout);
      return 0;
    case velmora::CommandLine::Action::fault:
      std::fprintf(stderr, "%s: %s\n", velmora::kExecutableName, line.fault.c_str());
      return velmora::kExitUsage;
    case velmora::CommandLine::Action::save:
      return velmora::run(velmora::SaveRequest{line.file, line.form, line.view});
    case velmora::CommandLine::Action::open_window:
      break;
  }
  return velmora::run();
}
