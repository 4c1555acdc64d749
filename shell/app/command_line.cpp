/*
 * Turns the arguments into one CommandLine in two stages. A loop collects the link and the
 * options' values, and ends early only for help or for a value that is missing or not accepted.
 * The code after it picks the action from what was collected, so --list, --save and --view may
 * stand in any order. An argument that matches nothing is skipped, and of a repeated option the
 * last value counts.
 */
#include "app/command_line.h"

#include <optional>

#include "base/ascii_case.h"

namespace velmora {

namespace {

// The other fields keep their defaults, so a caller has to look at `action` before it uses them.
CommandLine fault(std::string text) {
  CommandLine line;
  line.action = CommandLine::Action::fault;
  line.fault = std::move(text);
  return line;
}

// The value of `--name VALUE` or `--name=VALUE` at `at`, moving `at` past
// it; nothing when args[at] is not the option. An option after `--name` is
// no value: it is read as the option it is.
std::optional<std::optional<std::string>> option_value(std::span<const std::string_view> args, std::size_t& at,
                                                       std::string_view name) {
  const std::string_view arg = args[at];
  if (arg == name) {
    // The inner optional is spelled out because a plain nullopt would be the outer one, "not this
    // option", and a --save without its FILE would then be ignored instead of reported.
    if (at + 1 >= args.size() || args[at + 1].starts_with("--")) return std::optional<std::string>();
    // Leaves `at` on the value itself; the caller's loop step then moves past it.
    return std::optional<std::string>(std::string(args[++at]));
  }
  // The length test keeps arg[name.size()] in range, and the '=' test keeps a longer word such as
  // --saved=x from passing for --save. Only the first '=' divides: --view=view=15 gives "view=15",
  // and --save= gives an empty value, which the caller refuses.
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
    return std::optional<std::string>(std::string(arg.substr(name.size() + 1)));
  return std::nullopt;
}

}  // namespace

CommandLine read_command_line(std::span<const std::string_view> args) {
  std::optional<std::string> file;
  std::optional<std::string> view;
  std::optional<std::string> link;
  std::optional<std::string> list;
  for (std::size_t at = 0; at < args.size(); ++at) {
    // Only the scheme is compared without regard to case; the link is kept as it was typed. The
    // text after --view or --save never gets here, since option_value() has already stepped over
    // it.
    if (args[at].size() >= kLinkScheme.size() &&
        ascii_equal_ignoring_case(args[at].substr(0, kLinkScheme.size()), kLinkScheme)) {
      link = std::string(args[at]);
      continue;
    }
    // Wins over whatever follows it, but not over a fault met earlier: in "--save --help" the
    // missing FILE is reported first.
    if (args[at] == "--help" || args[at] == "-h") {
      CommandLine line;
      line.action = CommandLine::Action::help;
      return line;
    }
    // Two layers to look through: `value` tells whether this is the option at all, `*value`
    // whether it came with a value. `**value` may be read only after both.
    if (auto value = option_value(args, at, "--save")) {
      if (!*value || (*value)->empty()) return fault("--save needs a FILE to write, such as --save day-15.pdf");
      file = **value;
    } else if (auto value = option_value(args, at, "--view")) {
      if (!*value || (*value)->empty()) return fault("--view needs a VIEW, such as view=15&player=176");
      view = **value;
    } else if (auto value = option_value(args, at, "--list")) {
      // An empty value needs no test of its own, as it is neither of the two words.
      if (!*value || (**value != "players" && **value != "places"))
        return fault("--list needs what to list: players or places");
      list = **value;
    }
  }
  // Decided after the loop, so that --save or --view is noticed on either side of --list. A link
  // beside it has no effect.
  if (list) {
    if (file || view) return fault("--list goes alone, without --save or --view");
    CommandLine line;
    line.action = CommandLine::Action::list;
    line.list = *list;
    return line;
  }
  // Without a FILE the action stays open_window. A link goes before --view, and a VIEW is given
  // the scheme to make it a link: view=21 becomes velmora-voyage:view=21. With neither, the link
  // stays empty.
  if (!file) {
    CommandLine line;
    if (link) line.link = *link;
    else if (view) line.link = std::string(kLinkScheme) + *view;
    return line;
  }
  // The format is settled here, so a name that gives none ends as a fault before a save is begun.
  // A link given together with --save is not used; only --view chooses what is written.
  const auto form = save_form_of(*file);
  if (!form)
    return fault("cannot tell the format of " + *file +
                 ": name it .txt, .html or .pdf (a list of scenes also .json or .csv, the bookmarks .md or .json, the "
                 "cast .json or .csv)");
  CommandLine line;
  line.action = CommandLine::Action::save;
  line.file = *file;
  // A table of scenes is of the whole voyage's scenes unless VIEW names others.
  line.view = view.value_or(scenes_by_default(*form) ? "scenes" : "");
  line.form = *form;
  return line;
}

// The exit statuses are written out in the text, so a change to kExitUsage has to be made here
// too, as does a change to the options that read_command_line() takes.
std::string usage_text(std::string_view program) {
  const std::string name(program);
  return "Usage: " + name +
         " [LINK | --view VIEW | --save FILE [--view VIEW]] [--list players|places]\n"
         "\n"
         "Without options, opens the window to read the Velmora Voyage's chat history.\n"
         "\n"
         "  LINK          open the window at a link's view and message, such as\n"
         "                velmora-voyage:view=15&at=12345 (\"Copy link to this message\")\n"
         "\n"
         "  --save FILE   write the view to FILE without opening a window, in the format\n"
         "                of FILE's extension: .txt (the text that copying the view gives),\n"
         "                .html (a self-contained web page) or .pdf (the printed pages);\n"
         "                a list of scenes also as .json or .csv, a table of its scenes\n"
         "                with --view bookmarks also .md (Markdown) or .json\n"
         "                with --view cast also .json or .csv (every character who speaks)\n"
         "  --view VIEW   the view to write, or without --save to open the window at,\n"
         "                as the window's address names it: view=15 (a day, 12 to 21),\n"
         "                view=all or view=bookmarks, and optionally &location=PLACE,\n"
         "                &player=PLAYER, &q=WORDS, &at=RECORD; day 12 when not given;\n"
         "                or view=cast (who's who) or view=character&id=PLAYER (one page);\n"
         "                a bare name (cast, all, bookmarks, 21) stands for view=NAME.\n"
         "                PLACE and PLAYER are an id or a name as the lists show it,\n"
         "                percent-encoded (Lionel%20Spencer) or in double quotes.\n"
         "                With &scenes=1 the list of its scenes; scenes for all of\n"
         "                them (the default of .json and .csv); view=scene&id=N one scene\n"
         "  --list players, --list places\n"
         "                print the ids and names that the lists hold, one \"id name\" a line\n"
         "  --help        show this text\n"
         "\n"
         "Examples:\n"
         "  " +
         name +
         " --save day-21.pdf --view 'view=21'\n"
         "  " +
         name +
         " --save lifeboat.txt --view 'view=all&q=lifeboat'\n"
         "  " +
         name +
         " --save spencer.txt --view 'view=all&player=\"Lionel Spencer\"'\n"
         "  " +
         name +
         " --save cast.json --view cast\n"
         " --save scenes.json --view 'scenes&player=176'\n"
         "\n"
         "Exit status: 0 when the file is written, 2 with one line on standard error\n"
         "when it is not (a bad VIEW, an unknown extension, a file that cannot be written).\n";
}

}  // namespace velmora
