// Copying from the chat panel in the real window: Ctrl+A, Shift keys and
// Ctrl+C sent through the X server (xdotool), drags with the X pointer, and
// the clipboard read back by another X client (xclip). The expected text is
// made here from the data files.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desktop_tools.h"
#include "harness.h"
#include "voyage_data.h"

namespace velmora::testing {
namespace {

using json = nlohmann::json;
using voyage_data::as_number;
using voyage_data::copied_text;
using voyage_data::embedded_voyage;
using voyage_data::game_clock;
using voyage_data::game_day;
using voyage_data::spoken_text;

struct Message {
  int record;
  int day;
  long player;
  std::string place;   // the place's name, as the block shows it
  std::string clock;   // hh:mm:ss
  std::string spoken;  // "Name: text", or "Name text" for an action
  std::string shown;   // "(place, hh:mm:ss) Name: text", as the day's block reads
};

const std::vector<Message>& voyage() {
  static const std::vector<Message> messages = [] {
    std::vector<Message> out;
    for (const auto& [record, time, message] : embedded_voyage().records) {
      const std::string& place = embedded_voyage().location_names.at(as_number(message["locationId"]));
      out.push_back({static_cast<int>(record), game_day(time), as_number(message["id"]), place, game_clock(time),
                     spoken_text(message), "(" + place + ", " + game_clock(time) + ") " + spoken_text(message)});
    }
    return out;
  }();
  return messages;
}

// The messages of day 12 that `keep` keeps, as a copy of them reads.
template <typename Keep>
std::string day_12_text(Keep keep) {
  std::string text;
  for (const auto& m : voyage()) {
    if (m.day != 12 || !keep(m)) continue;
    if (!text.empty()) text += "\n\n";
    text += copied_text(m.shown);
  }
  return text;
}

// Where two long texts part, for a readable failure.
std::string difference(const std::string& got, const std::string& expected) {
  const auto [at, _] = std::ranges::mismatch(got, expected);
  const auto from = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, at - got.begin() - 80));
  return "sizes " + std::to_string(got.size()) + " and " + std::to_string(expected.size()) + "; from byte " +
         std::to_string(from) + ":\n got: " + got.substr(from, 200) + "\n expected: " + expected.substr(from, 200);
}

struct Reading {
  bool done = false;
  std::string out;
};

void on_read(GObject* process, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<Reading>> owner(static_cast<std::shared_ptr<Reading>*>(data));
  g_autofree char* out = nullptr;
  g_subprocess_communicate_utf8_finish(G_SUBPROCESS(process), result, &out, nullptr, nullptr);
  (*owner)->out = out ? out : "";
  (*owner)->done = true;
}

class CopyFromThePanel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness_.wait_for_page("velmora_page.view().draw !== 0 && velmora_page.ready()", 30s));
    gtk_window_present(harness_.window());
    gtk_widget_grab_focus(GTK_WIDGET(harness_.view()));
    xid_ = window_of_process(std::to_string(getpid()), 10s);
    ASSERT_FALSE(xid_.empty());
    output_of({"xdotool", "windowactivate", "--sync", xid_.c_str()});
    harness_.pump(300ms);
  }

  json page(const std::string& body) { return harness_.eval(body); }

  void key(const char* keys) {
    output_of({"xdotool", "key", "--clearmodifiers", keys});
    harness_.pump(250ms);
  }

  // Moves the X pointer to a point of the page, given as [x, y] in the page's coordinates.
  void point_at(const json& at, const char* then = nullptr) {
    int x = 0;
    int y = 0;
    gtk_widget_translate_coordinates(GTK_WIDGET(harness_.view()), GTK_WIDGET(harness_.window()), at[0].get<int>(),
                                     at[1].get<int>(), &x, &y);
    const std::string sx = std::to_string(x);
    const std::string sy = std::to_string(y);
    if (then == nullptr) output_of({"xdotool", "mousemove", "--window", xid_.c_str(), sx.c_str(), sy.c_str()});
    else output_of({"xdotool", "mousemove", "--window", xid_.c_str(), sx.c_str(), sy.c_str(), then, "1"});
    harness_.pump(250ms);
  }

  // The clipboard in `target` as another X client reads it. This process owns
  // the clipboard, so its main loop has to run while xclip asks.
  std::string clipboard(const char* target) {
    g_autoptr(GSubprocess) process = g_subprocess_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE, nullptr, "xclip", "-selection",
                                                      "clipboard", "-o", "-t", target, nullptr);
    if (process == nullptr) return {};
    const auto reading = std::make_shared<Reading>();
    g_subprocess_communicate_utf8_async(process, nullptr, nullptr, on_read, new std::shared_ptr<Reading>(reading));
    if (!harness_.wait_until([&] { return reading->done; }, 20s)) {
      g_subprocess_force_exit(process);
      harness_.wait_until([&] { return reading->done; }, 5s);
      ADD_FAILURE() << "xclip did not finish";
    }
    return reading->out;
  }

  // Ctrl+C, then the clipboard's text once the copy has put it there (a long
  // one is made in the background); it must offer no markup flavour.
  std::string copied() {
    constexpr const char* kMarker = "before the copy";
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), kMarker, -1);
    key("ctrl+c");
    std::string text = kMarker;
    // Meanwhile the clipboard holds the marker or, once the engine has taken
    // it over, nothing.
    harness_.wait_until([&] { return (text = clipboard("UTF8_STRING")) != kMarker && !text.empty(); }, 20s);
    const std::string targets = clipboard("TARGETS");
    EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;
    EXPECT_EQ(targets.find("html"), std::string::npos) << targets;
    return text;
  }

  void show_day_12(long player) {
    page("document.querySelector('.deck_button[data-day=\"12\"]').click();"
         "const list = document.getElementById('player'); list.value = '" +
         std::to_string(player) + "'; list.dispatchEvent(new Event('change'));");
  }

  // Scrolls the panel to the fraction `where` of its height and redraws the
  // view there, as a view given back is drawn; true when the view's first
  // group is folded then, its blocks hidden from the engine.
  bool scroll_to(double where) {
    page("const scroller = velmora_page.scroller(); scroller.scrollTop = scroller.scrollHeight * " +
         std::to_string(where) + "; velmora_page.redraw(true);");
    harness_.pump(400ms);
    return page("return velmora_page.groups()[0].folded;").get<bool>();
  }

  WindowHarness harness_;
  std::string xid_;
};

TEST_F(CopyFromThePanel, ACtrlAAfterAClickCopiesEveryMessageOfTheDayFoldedOrNot) {
  show_day_12(0);
  ASSERT_EQ(page("return velmora_page.view().count;"), 4207);
  ASSERT_TRUE(scroll_to(0.5));
  point_at(page("const box = document.getElementById('history_chat').getBoundingClientRect();"
                "return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];"),
           "click");
  key("ctrl+a");
  const std::string text = copied();
  const std::string expected = day_12_text([](const Message&) { return true; });
  EXPECT_TRUE(text == expected) << difference(text, expected);
}

TEST_F(CopyFromThePanel, ACtrlAWithThePointerOverThePanelCopiesTheChosenPlayersMessagesOnly) {
  std::map<long, int> spoken;
  for (const auto& m : voyage())
    if (m.day == 12) ++spoken[m.player];
  const long player = std::ranges::max_element(spoken, {}, &std::pair<const long, int>::second)->first;
  show_day_12(player);
  ASSERT_EQ(page("return velmora_page.view().count;"), spoken[player]);
  ASSERT_GT(spoken[player], 75) << "enough for folded groups";
  ASSERT_TRUE(scroll_to(0.6));
  // The focus on a day button, the pointer over the panel.
  page("document.querySelector('.deck_button[data-day=\"12\"]').focus();");
  point_at(page("const box = document.getElementById('history_chat').getBoundingClientRect();"
                "return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];"));
  key("ctrl+a");
  const std::string text = copied();
  const std::string expected = day_12_text([&](const Message& m) { return m.player == player; });
  EXPECT_TRUE(text == expected) << difference(text, expected);
}

TEST_F(CopyFromThePanel, ASelectionExtendedByShiftKeysToTheEndCopiesTheWholeDay) {
  show_day_12(0);
  harness_.pump(300ms);
  ASSERT_TRUE(page("return velmora_page.groups().at(-1).folded;").get<bool>());
  // A few characters of the first block selected with the pointer...
  const json start = page("const first = document.querySelector('.chat_group > .chat_message > .chat_message');"
                          "const box = first.getBoundingClientRect();"
                          "return [Math.round(box.left + 1), Math.round(box.top + 8)];");
  point_at(start, "mousedown");
  point_at({start[0].get<int>() + 40, start[1].get<int>()}, "mouseup");
  const std::string selected = "return getSelection().toString().length;";
  const int begun = page(selected).get<int>();
  // ...a page further with Shift+PageDown, then to the end with Ctrl+Shift+End.
  key("shift+Next");
  EXPECT_GT(page(selected).get<int>(), begun) << "Shift+PageDown extends the selection";
  key("ctrl+shift+End");
  const std::string text = copied();
  const std::string expected = day_12_text([](const Message&) { return true; });
  EXPECT_TRUE(text == expected) << difference(text, expected);
}

TEST_F(CopyFromThePanel, ADragFromTheFirstBlockToOneFarBelowCopiesEveryMessageBetween) {
  show_day_12(0);
  harness_.pump(300ms);
  // From the left edge of the first block's first line, the selection begun
  // with a short move along it...
  const json start = page("const first = document.querySelector('.chat_group > .chat_message > .chat_message');"
                          "const box = first.getBoundingClientRect();"
                          "return [Math.round(box.left + 1), Math.round(box.top + 8)];");
  point_at(start);
  output_of({"xdotool", "mousedown", "1"});
  harness_.pump(200ms);
  point_at({start[0].get<int>() + 40, start[1].get<int>()});
  // ...to the end of the last line of a block some 2,500 messages below.
  page("const scroller = velmora_page.scroller(); scroller.scrollTop = scroller.scrollHeight * 0.6;");
  harness_.pump(600ms);
  const json target = page(R"(
    const view = velmora_page.scroller().getBoundingClientRect();
    const block = document.elementFromPoint(view.left + 30, view.top + view.height / 2).closest('.chat_group > .chat_message');
    const box = block.firstElementChild.getBoundingClientRect();
    const groups = velmora_page.groups();
    const group = groups.find((g) => g.element === block.parentNode);
    const at = group.start + [...group.element.children].filter((b) => b.matches('.chat_message')).indexOf(block);
    const folded = groups.filter((g) => g.folded && g.start + g.count <= at).length;
    return { at: [Math.round(box.right - 2), Math.round(box.bottom - 6)], record: velmora_page.recordOf(block), folded };)");
  EXPECT_GT(target["folded"].get<int>(), 10) << "folded groups lie between the two ends";
  point_at(target["at"]);
  output_of({"xdotool", "mouseup", "1"});
  harness_.pump(300ms);
  const int last = target["record"].get<int>();
  const int first = std::ranges::find_if(voyage(), [](const Message& m) { return m.day == 12; })->record;
  const std::string text = copied();
  const std::string expected = day_12_text([&](const Message& m) { return m.record >= first && m.record <= last; });
  EXPECT_GT(last - first, 2000);
  EXPECT_TRUE(text == expected) << difference(text, expected);
}

// The whole voyage is made in slices and reaches the clipboard afterwards:
// every message, each day opened by its line, the day before each clock.
TEST_F(CopyFromThePanel, ACtrlAInAllDaysCopiesTheWholeVoyage) {
  page("document.getElementById('all_days').click();");
  ASSERT_TRUE(harness_.wait_for_page(
      "velmora_page.view().all_days && velmora_page.view().count === " + std::to_string(voyage().size()), 30s));
  point_at(page("const box = document.getElementById('history_chat').getBoundingClientRect();"
                "return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];"),
           "click");
  key("ctrl+a");
  const std::string text = copied();
  std::string expected;
  int day = 0;
  for (const auto& m : voyage()) {
    if (!expected.empty()) expected += "\n\n";
    if (m.day != day) expected += "— " + std::to_string(m.day) + " of Nov. —\n";
    day = m.day;
    expected += copied_text("(" + m.place + ", " + std::to_string(m.day) + " Nov. " + m.clock + ") " + m.spoken);
  }
  EXPECT_TRUE(text == expected) << difference(text, expected);
}

}  // namespace
}  // namespace velmora::testing
