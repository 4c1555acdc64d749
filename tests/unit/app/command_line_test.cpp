// What the command line asks for: the window, the help, a save, or a fault
// named in one line; and the file's form told by its extension.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace velmora {
namespace {

using Action = CommandLine::Action;

struct Case {
  std::vector<std::string_view> args;
  Action action;
  // "FILE | VIEW" for a save, what to list, the fault for a fault, the link for a window
  std::string file_view_or_fault;
};

std::string described(const CommandLine& line) {
  if (line.action == Action::save) return line.file + " | " + line.view;
  if (line.action == Action::open_window) return line.link;
  if (line.action == Action::list) return line.list;
  return line.fault;
}

TEST(CommandLine, ReadsSaveViewListAndHelpAndNamesEveryFault) {
  const std::vector<Case> cases = {
      {{}, Action::open_window, ""},
      // The toolkit's options and anything else are ignored, as before.
      {{"--display=:999", "--g-fatal-warnings", "anything"}, Action::open_window, ""},
      {{"--help"}, Action::help, ""},
      {{"--save", "out.txt", "--help"}, Action::help, ""},
      {{"--save", "out.txt"}, Action::save, "out.txt | "},
      {{"--save", "/tmp/Day.PDF", "--view", "view=15&player=176"}, Action::save, "/tmp/Day.PDF | view=15&player=176"},
      {{"--view=view=all&q=lifeboat", "--save=a b.html"}, Action::save, "a b.html | view=all&q=lifeboat"},
      // A table of scenes is of the whole voyage's unless the view names others.
      {{"--save", "scenes.json"}, Action::save, "scenes.json | scenes"},
      {{"--save", "s.CSV", "--view", "scenes&player=176"}, Action::save, "s.CSV | scenes&player=176"},
      {{"--save", "scene.txt", "--view", "view=scene&id=812"}, Action::save, "scene.txt | view=scene&id=812"},
      {{"--save"}, Action::fault, "--save needs a FILE to write, such as --save day-15.pdf"},
      {{"--save="}, Action::fault, "--save needs a FILE to write, such as --save day-15.pdf"},
      // An option is never taken for the FILE or the VIEW that is missing.
      {{"--save", "--view", "view=15"}, Action::fault, "--save needs a FILE to write, such as --save day-15.pdf"},
      {{"--view", "--save", "a.txt"}, Action::fault, "--view needs a VIEW, such as view=15&player=176"},
      {{"--save=--view", "--view", "view=all"},
       Action::fault,
       "cannot tell the format of --view: name it .txt, .html or .pdf (a list of scenes also .json or .csv, the "
       "bookmarks .md or .json, the cast .json or .csv)"},
      {{"--list", "players"}, Action::list, "players"},
      {{"--list=places"}, Action::list, "places"},
      {{"--list"}, Action::fault, "--list needs what to list: players or places"},
      {{"--list", "days"}, Action::fault, "--list needs what to list: players or places"},
      {{"--list", "places", "--save", "a.txt"}, Action::fault, "--list goes alone, without --save or --view"},
      {{"--save", "a.txt", "--view"}, Action::fault, "--view needs a VIEW, such as view=15&player=176"},
      // A window opened at a link, or at --view's VIEW as one; what it names
      // is the page's to judge, and a bad one still opens the window.
      {{"--view", "view=15"}, Action::open_window, "velmora-voyage:view=15"},
      {{"velmora-voyage:view=15&at=12345"}, Action::open_window, "velmora-voyage:view=15&at=12345"},
      {{"--g-fatal-warnings", "Velmora-Voyage:view=99"}, Action::open_window, "Velmora-Voyage:view=99"},
      {{"velmora-voyage:view=16", "--view", "view=15"}, Action::open_window, "velmora-voyage:view=16"},
      {{"velmora-voyag:view=15"}, Action::open_window, ""},
      {{"--save", "notes.doc"},
       Action::fault,
       "cannot tell the format of notes.doc: name it .txt, .html or .pdf (a list of scenes also .json or .csv, the "
       "bookmarks .md or .json, the cast .json or .csv)"},
      {{"--save", "dir.pdf/out"},
       Action::fault,
       "cannot tell the format of dir.pdf/out: name it .txt, .html or .pdf (a list of scenes also .json or .csv, the "
       "bookmarks .md or .json, the cast .json or .csv)"},
      {{"--save", ".pdf"},
       Action::fault,
       "cannot tell the format of .pdf: name it .txt, .html or .pdf (a list of scenes also .json or .csv, the "
       "bookmarks .md or .json, the cast .json or .csv)"},
  };
  for (const auto& c : cases) {
    const CommandLine line = read_command_line(c.args);
    EXPECT_EQ(line.action, c.action) << (c.args.empty() ? "" : c.args.front());
    EXPECT_EQ(described(line), c.file_view_or_fault);
  }
}

TEST(CommandLine, TheFormFollowsTheExtensionInAnyCase) {
  const std::vector<std::pair<std::string_view, SaveForm>> cases = {
      {"a.txt", SaveForm::text},          {"a.TXT", SaveForm::text},      {"x/a.html", SaveForm::html},
      {"a.htm", SaveForm::html},          {"a.b.Pdf", SaveForm::pdf},     {"notes.md", SaveForm::markdown},
      {"n.Markdown", SaveForm::markdown}, {"notes.JSON", SaveForm::json}, {"a.Csv", SaveForm::csv},
  };
  for (const auto& [file, form] : cases) {
    const std::vector<std::string_view> args = {"--save", file};
    const CommandLine line = read_command_line(args);
    ASSERT_EQ(line.action, Action::save) << file;
    EXPECT_EQ(line.form, form) << file;
  }
}

TEST(CommandLine, HelpNamesTheOptionsWithExamples) {
  const std::string text = usage_text("velmora-voyage-history");
  for (const char* part :
       {"--save FILE", "--view VIEW", "--help", ".txt", ".html", ".pdf", ".json", ".csv", "scenes", "--list players",
        "--list places", "\"id name\"", "velmora-voyage-history --save day-21.pdf --view 'view=21'"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace velmora
