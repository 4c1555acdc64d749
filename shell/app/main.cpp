/*
 * Turns the command line into one outcome and its exit code: text on stdout, a fault on stderr, a
 * saved view or the window. Listing and saving both read the option lists out of the embedded
 * page, so the ids printed are the ones that names are matched against. Only the open-window
 * action leaves the switch and reaches the last line.
 */
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"
#include "app/list_options.h"
#include "app/view_names.h"
#include "assets/asset_table.h"
#include "context/identity.h"

namespace {

// The page's lists as its file holds them.
velmora::ViewLists page_lists() {
  const auto page = velmora::AssetTable::embedded().fetch("/index.html");
  // The text borrows the bytes held by `page`, which must stay alive until both lists are read.
  const std::string_view text = page ? std::string_view(reinterpret_cast<const char*>(page->data()), page->size()) : "";
  return {velmora::list_options(text, "location"), velmora::list_options(text, "player")};
}

int fault(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", velmora::kExecutableName, text.c_str());
  return velmora::kExitUsage;
}

int list(const std::string& what) {
  const velmora::ViewLists lists = page_lists();
  for (const auto& option : what == "players" ? lists.players : lists.places)
    std::printf("%ld %s\n", option.id, option.name.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const velmora::CommandLine line = velmora::read_command_line(args);
  switch (line.action) {
    case velmora::CommandLine::Action::help:
      std::fputs(velmora::usage_text(velmora::kExecutableName).c_str(), stdout);
      return 0;
    case velmora::CommandLine::Action::list:
      return list(line.list);
    case velmora::CommandLine::Action::fault:
      return fault(line.fault);
    case velmora::CommandLine::Action::save: {
      const auto view = velmora::view_with_ids(line.view, page_lists());
      // A name that cannot be put to one id ends here, before the save starts.
      if (!view) return fault(view.fault().message);
      return velmora::run(velmora::SaveRequest{line.file, line.form, *view, nullptr});
    }
    case velmora::CommandLine::Action::open_window:
      break;
  }
  return velmora::run(std::nullopt, line.link);
}
