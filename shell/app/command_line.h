#pragma once
// What the command line asks for. Only --help, --list WHAT, --save FILE,
// --view VIEW and a link (velmora-voyage:view=15&at=12345, as a desktop that
// opens such a link gives it) are read; anything else is ignored as before,
// so that a start from a menu or with the toolkit's own options still opens
// the window.

#include <span>
#include <string>
#include <string_view>

#include "saving/save_form.h"

namespace velmora {

inline constexpr int kExitUsage = 2;
inline constexpr std::string_view kLinkScheme = "velmora-voyage:";

struct CommandLine {
  enum class Action { open_window, help, list, save, fault };
  Action action = Action::open_window;
  std::string file;  // --save's FILE
  std::string view;  // --view's VIEW, "" for the view at start
  // For a window: the link it opens at ("velmora-voyage:" and --view's VIEW
  // without --save), "" for the view at start. The page judges what it names.
  std::string link;
  SaveForm form = SaveForm::text;
  std::string list;   // --list's WHAT: "players" or "places"
  std::string fault;  // one line naming the problem, for Action::fault
};

// `args` without the program's name.
CommandLine read_command_line(std::span<const std::string_view> args);

// What --help prints.
std::string usage_text(std::string_view program);

}  // namespace velmora
