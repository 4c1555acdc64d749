// Bookmarks, the reading position and links in the real window: real keys
// and clicks through the X server, the files that the shell writes in the
// test's own data folder read back, the expected messages taken from the
// data file.

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "harness.h"
#include "screen_input.h"
#include "voyage_data.h"

namespace velmora::testing {
namespace {

using json = nlohmann::json;
using voyage_data::embedded_voyage;
using voyage_data::game_clock;
using voyage_data::game_day;
namespace fs = std::filesystem;

// The record of the first message wholly in the panel's view, found from
// the blocks' boxes.
constexpr const char* kFirstWhollyInView = R"(
  const top = velmora_page.scroller().getBoundingClientRect().top;
  for (const message of velmora_page.messages()) {
    const block = velmora_page.blockOf(message.record);
    if (block !== null && block.getBoundingClientRect().top >= top) return message.record;
  }
  return -1;)";

// The record of the block that a jump marked, or -1.
constexpr const char* kMarkedRecord = R"(
  const marked = document.querySelector('#history_chat .chat_target');
  if (marked === null) return -1;
  return velmora_page.messages().find((m) => velmora_page.blockOf(m.record) === marked)?.record ?? -1;)";

// A file that cannot be opened gives null and text that does not parse gives a discarded value,
// with no exception. Neither is an object, so a caller that polls can take is_object() as the one
// test for both "not there yet" and "half written".
json read_json(const fs::path& path) {
  std::ifstream in(path);
  if (!in) return nullptr;
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str(), nullptr, false);
}

// A record of `day` in the middle of that day, from the data file.
std::size_t record_of_day(int day) {
  std::vector<std::size_t> records;
  for (const auto& record : embedded_voyage().records)
    if (game_day(record.time) == day) records.push_back(record.record);
  // Of five records this takes index 2, of four also index 2. A day with no record makes at(0)
  // throw, so the test stops there instead of going on with a wrong record.
  return records.at(records.size() / 2);
}

// Builds the place line from the data file, to compare with the page's text. The clock is cut to
// its first five characters, so 01:02:03 would read 01:02.
std::string place_text(std::size_t record) {
  const auto& found = embedded_voyage().at(record);
  return std::to_string(game_day(found.time)) + " of Nov. · " + game_clock(found.time).substr(0, 5) + " · " +
         embedded_voyage().location_names.at(voyage_data::as_number(found.message["locationId"]));
}

// The folder is emptied once per test, not once per window: a second open() within a test finds
// the files that the first window left, which is how a restart is played. open() must come before
// the other helpers, as they all use the harness it makes.
class Bookmarks : public ::testing::Test {
 protected:
  void SetUp() override { fs::remove_all(WindowHarness::reader_folder()); }

  // The old window is gone before the next one is built, so two never work on the reader folder at
  // once. The checks here are EXPECT because an ASSERT cannot stand in a function that returns a
  // value.
  WindowHarness& open(const std::string& link = {}) {
    harness_.reset();
    harness_.emplace(link);
    EXPECT_TRUE(harness_->wait_for_page("velmora_page.ready() && velmora_page.view().count > 0", 30s));
    // The keys sent later name no window and go to whichever has the focus, so the window is
    // raised and the web view focused before any test types.
    gtk_window_present(harness_->window());
    gtk_widget_grab_focus(GTK_WIDGET(harness_->view()));
    activate(*harness_);
    harness_->pump(150ms);
    return *harness_;
  }
  // The short pump only lets the key arrive. What the key brings about may take longer, so callers
  // wait for the page or the file afterwards.
  void key(const char* keys) {
    xdotool(*harness_, {"key", "--clearmodifiers", keys});
    harness_->pump(100ms);
  }
  // `element` is a JavaScript expression, not a selector. Its place on the screen is looked up at
  // the moment of the click, so the element must already be drawn and in sight.
  void click(const std::string& element) {
    const ScreenPoint point = screen_point_of(*harness_, element);
    xdotool(*harness_, {"mousemove", std::to_string(point.x), std::to_string(point.y), "click", "1"});
    harness_->pump(100ms);
  }
  json page(const std::string& body) { return harness_->eval(body); }
  // The bookmarks file once `holds(file)` is true of it, or what it was at the time-out.
  json file_when(const std::function<bool(const json&)>& holds) {
    const fs::path path = fs::path(WindowHarness::reader_folder()) / "bookmarks.json";
    json file;
    // The file is read anew at each poll and the last reading is kept. The wait's own result is
    // dropped, so the caller has to check what it gets. Predicates ask is_object() first, because
    // indexing a null value by key throws.
    harness_->wait_until([&] { return holds(file = read_json(path)); }, 10s);
    return file;
  }
  void show_day_scrolled(int day) {
    click("document.querySelector('.deck_button[data-day=\"" + std::to_string(day) + "\"]')");
    ASSERT_TRUE(harness_->wait_for_page("String(day) === '" + std::to_string(day) + "' && !velmora_page.busy()"));
    // Scrolls well into the day, so that the first message in view is not simply the day's first
    // record. The pump after it gives the page time to act on the scroll.
    page("velmora_page.scroller().scrollTop = 1900;");
    harness_->pump(400ms);
  }

  std::optional<WindowHarness> harness_;
};

TEST_F(Bookmarks, CtrlDANoteTheViewAJumpFromItAndARemovalUndone) {
  open();
  show_day_scrolled(15);
  // Read before the key is pressed: this is the message that the bookmark has to name. The script
  // answers -1 when no message is in view, which the next check rules out.
  const int record = page(kFirstWhollyInView);
  ASSERT_GE(record, 0);
  key("ctrl+d");
  json file = file_when([](const json& f) { return f.is_object() && f["bookmarks"].size() == 1; });
  ASSERT_TRUE(file.is_object()) << file;
  const auto& message = embedded_voyage().at(static_cast<std::size_t>(record));
  // A copy, kept because `file` is read again below and the creation time of this first version is
  // compared after the Undo.
  const json made = file["bookmarks"][0];
  EXPECT_EQ(file["format"], 1);
  EXPECT_EQ(made["record"], record);
  EXPECT_EQ(made["day"], 15);
  EXPECT_EQ(made["clock"], game_clock(message.time));
  EXPECT_EQ(made["note"], "");
  EXPECT_EQ(page("return document.getElementById('reader_notice_text').textContent;"),
            "Bookmarked: " + place_text(static_cast<std::size_t>(record)) + ".");
  EXPECT_EQ(page("return velmora_page.blockOf(" + std::to_string(record) +
                 ").querySelector('.chat_bookmark').getAttribute('aria-label');"),
            "Bookmarked");

  // The view: B, then a note typed into its field.
  page("document.activeElement.blur();");
  // The focus was dropped just before, so the letter is taken as a shortcut and not by a focused
  // element.
  key("b");
  ASSERT_TRUE(harness_->wait_for_page("!document.getElementById('bookmarks_view').hidden"));
  EXPECT_TRUE(harness_->wait_for_page("location.hash === '#view=bookmarks'"));
  // The first button of the entry opens the note's field. The check that a TEXTAREA has the focus
  // comes before the typing, which would otherwise go elsewhere.
  click("document.querySelector('#bookmarks_list li button')");
  ASSERT_EQ(page("return document.activeElement.tagName;"), "TEXTAREA");
  xdotool(*harness_, {"type", "--delay", "20", "the engineers' promise"});
  key("Return");
  // The file already holds one bookmark, so its size says nothing here and the wait is for a note
  // that is not empty. The list is checked for emptiness before its first entry is read.
  file = file_when(
      [](const json& f) { return f.is_object() && !f["bookmarks"].empty() && f["bookmarks"][0]["note"] != ""; });
  EXPECT_EQ(file["bookmarks"][0]["note"], "the engineers' promise");
  // Waits until the list shows the saved note, so that the Remove button is looked up in the
  // redrawn list.
  ASSERT_TRUE(harness_->wait_for_page("document.querySelector('#bookmarks_list .bookmark_note') !== null"));

  // Removed, and back with Undo while the bar shows it.
  click("[...document.querySelectorAll('#bookmarks_list li button')].find((b) => b.textContent === 'Remove')");
  file = file_when([](const json& f) { return f.is_object() && f["bookmarks"].empty(); });
  ASSERT_TRUE(file["bookmarks"].empty()) << file;
  click("document.getElementById('reader_notice_action')");
  file = file_when([](const json& f) { return f.is_object() && f["bookmarks"].size() == 1; });
  EXPECT_EQ(file["bookmarks"][0]["note"], "the engineers' promise");
  // The same creation time shows that Undo brought the old entry back, not that a new bookmark was
  // made of the same message.
  EXPECT_EQ(file["bookmarks"][0]["created"], made["created"]);

  // The jump: the message placed in its day and marked.
  show_day_scrolled(12);
  key("b");
  ASSERT_TRUE(harness_->wait_for_page("document.querySelector('#bookmarks_list a.bookmark_jump') !== null"));
  click("document.querySelector('#bookmarks_list a.bookmark_jump')");
  ASSERT_TRUE(harness_->wait_for_page("String(day) === '15' && document.getElementById('bookmarks_view').hidden"));
  EXPECT_EQ(page(kMarkedRecord), record);
}

TEST_F(Bookmarks, ContinueReadingAfterARestartReturnsToTheSameFirstMessage) {
  open();
  show_day_scrolled(17);
  const int first = page(kFirstWhollyInView);
  const fs::path position = fs::path(WindowHarness::reader_folder()) / "position.json";
  json kept;
  ASSERT_TRUE(harness_->wait_until(
      [&] {
        // The ampersand matters: it asks for a view of day 17 that carries further parameters, not
        // the bare "view=17".
        return (kept = read_json(position)).is_object() && kept["view"].get<std::string>().starts_with("view=17&");
      },
      10s))
      << kept;
  // The last of the scroll's positions, kept at most a second after the one before.
  harness_->pump(1500ms);
  // The wait above may have ended on an early position of the same scroll, so the file is read
  // again once the last one has had time to be written.
  kept = read_json(position);

  open();  // the next start
  EXPECT_EQ(page("return String(day);"), "12") << "the window opens as it always did";
  ASSERT_TRUE(harness_->wait_for_page("document.querySelector('#history_status a.status_offer') !== null"));
  // The offer's text is checked against the record in the file, while the place reached at the end
  // is checked against `first`, which was measured on the page before the restart.
  const int kept_record = kept["at"];
  EXPECT_EQ(page("return document.querySelector('#history_status a.status_offer').textContent;"),
            "Continue reading: " + place_text(static_cast<std::size_t>(kept_record)));
  page("document.activeElement.blur();");
  key("r");
  ASSERT_TRUE(harness_->wait_for_page("String(day) === '17' && !velmora_page.busy()"));
  harness_->pump(200ms);
  EXPECT_EQ(page(kFirstWhollyInView), first);
  EXPECT_EQ(page("return document.querySelector('#history_status a.status_offer');"), nullptr);
}

TEST_F(Bookmarks, ALinkOpensTheWindowAtItsMessageAndABadOneSaysWhy) {
  // A record from the middle of the day, so that merely opening day 16 at its top would not pass
  // for a jump to the message.
  const std::size_t record = record_of_day(16);
  open("velmora-voyage:view=16&at=" + std::to_string(record));
  EXPECT_EQ(page("return String(day);"), "16");
  EXPECT_EQ(page(kMarkedRecord), static_cast<int>(record));
  // Ctrl+D takes the message that the link placed.
  key("ctrl+d");
  const json file = file_when([](const json& f) { return f.is_object() && f["bookmarks"].size() == 1; });
  EXPECT_EQ(file["bookmarks"][0]["record"], record);

  for (const auto& [link, fault] : std::vector<std::pair<std::string, std::string>>{
           {"velmora-voyage:view=45", "no day “45”"},
           {"velmora-voyage:view=15&player=abc", "no player “abc”"},
           {"velmora-voyage:", "it names no view"},
       }) {
    open(link);
    EXPECT_EQ(page("return String(day);"), "12") << link;
    // A hidden bar counts as empty text, so a message that is in the page but not shown fails the
    // check below.
    const std::string bar = page("return document.getElementById('reader_notice').hidden ? '' :"
                                 " document.getElementById('reader_notice_text').textContent;");
    // rfind from position 0 matches only at the start, so the text must begin with this fault but
    // may go on after it.
    EXPECT_EQ(bar.rfind("This link cannot be opened: " + fault, 0), 0U) << bar;
  }
}

// The bookmarks saved from the command line, in each form, by the real
// program with no window, from a bookmarks file of the test's own.
TEST(BookmarksSaved, TheCommandLineWritesEveryFormWithEachBookmarksMessageNoteAndLink) {
  const fs::path root = fs::path(WindowHarness::reader_folder()).parent_path() / "saved";
  fs::create_directories(root / "data/velmora-voyage-history");
  const std::size_t record = record_of_day(19);
  const auto& message = embedded_voyage().at(record);
  const std::string speaker = voyage_data::shown_lines(message.message["name"].get<std::string>());
  // The first bookmark agrees with the data file. The second names the record after it with a
  // made-up clock and speaker, so it must be saved as not found and not be left out.
  const json file = {
      {"format", 1},
      {"bookmarks",
       {{{"record", record},
         {"day", 19},
         {"clock", game_clock(message.time)},
         {"speaker", speaker},
         {"note", "what she said"},
         {"created", "2027-01-03T22:41:07Z"}},
        {{"record", record + 1},
         {"day", 20},
         {"clock", "01:02:03"},
         {"speaker", "Nobody Known"},
         {"note", ""},
         {"created", "2027-01-03T22:42:07Z"}}}},
  };
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // program is started.
  std::ofstream(root / "data/velmora-voyage-history/bookmarks.json") << file.dump();
  const std::string place = embedded_voyage().location_names.at(voyage_data::as_number(message.message["locationId"]));
  const std::string link = "velmora-voyage:view=19&at=" + std::to_string(record);

  for (const char* name : {"notes.md", "notes.txt", "notes.html", "notes.json"}) {
    const std::string target = (root / name).string();
    g_autofree char* err = nullptr;
    int status = -1;
    // Only this copy of the environment is changed and handed to the child. The test's own process
    // keeps its data folder.
    g_auto(GStrv) environment = g_environ_setenv(g_get_environ(), "XDG_DATA_HOME", (root / "data").c_str(), TRUE);
    const char* argv[] = {VELMORA_EXECUTABLE, "--save", target.c_str(), "--view", "view=bookmarks", nullptr};
    ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(argv), environment, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr,
                             &err, &status, nullptr));
    // Two separate checks: the spawn call tells whether the program could be started, this one
    // whether it ended with status zero. Its error output is shown if not.
    ASSERT_TRUE(g_spawn_check_wait_status(status, nullptr)) << name << ": " << err;
    std::ifstream in(target);
    std::stringstream written;
    written << in.rdbuf();
    const std::string text = written.str();
    SCOPED_TRACE(name + std::string(":\n") + text);
    if (std::string(name) == "notes.json") {
      const json saved = json::parse(text);
      ASSERT_EQ(saved["bookmarks"].size(), 2U);
      EXPECT_EQ(saved["bookmarks"][0]["place"], place);
      EXPECT_EQ(saved["bookmarks"][0]["link"], link);
      EXPECT_EQ(saved["bookmarks"][0]["note"], "what she said");
      EXPECT_EQ(saved["bookmarks"][1]["found"], false);
      continue;
    }
    EXPECT_NE(text.find(place), std::string::npos);
    EXPECT_NE(text.find(game_clock(message.time)), std::string::npos);
    EXPECT_NE(text.find("what she said"), std::string::npos);
    EXPECT_NE(text.find("not found"), std::string::npos);
    // In HTML the ampersand of the link is written as an entity, so the plain link would not be
    // found there. The two text forms carry it as it is.
    EXPECT_NE(text.find(std::string(name) == "notes.html" ? "view=19&amp;at=" + std::to_string(record) : link),
              std::string::npos);
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace velmora::testing
