// Reading comfort in the real window: key presses sent through the X server
// (xdotool) to the focused window, reading mode in a big window, and the
// strip of the view's messages against counts made from the data file.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "harness.h"
#include "screen_input.h"
#include "voyage_data.h"

namespace velmora::testing {
namespace {

using json = nlohmann::json;
using voyage_data::as_number;
using voyage_data::embedded_voyage;
using voyage_data::game_clock;
using voyage_data::game_day;
using voyage_data::quarter_of_day;

constexpr const char* kBlocks = "document.querySelectorAll('#history_chat .chat_group > .chat_message').length";

// The block at the top of the panel's view.
constexpr const char* kTopBlock = R"(
  const view = velmora_page.scroller().getBoundingClientRect();
  const block = document.elementFromPoint(view.left + 30, view.top + 2).closest('.chat_group > .chat_message');
  return block.textContent;)";

// One record of the log, decoded from the data file and not from the page, so the expected values
// do not depend on the code under test.
struct Message {
  int day;
  // Runs from 0 to 95, because the strip test uses it as an index into 96 counts; a message at
  // 18:10 falls in slice 18 * 4 + 0 = 72.
  int slice;  // quarter of an hour of its day
  long player;
  std::string clock;
};

const std::vector<Message>& voyage() {
  // The lambda decodes the log on the first call only; later calls return the same vector, so
  // iterators taken from separate calls can be compared. The order of the records is kept.
  static const std::vector<Message> messages = [] {
    std::vector<Message> out;
    for (const auto& [record, time, message] : embedded_voyage().records) {
      out.push_back({game_day(time), quarter_of_day(time), as_number(message["id"]), game_clock(time)});
    }
    return out;
  }();
  return messages;
}

class ReadingComfort : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keys sent before the page has drawn its first blocks would be lost. A failure here also
    // keeps gtest from running the test body.
    ASSERT_TRUE(harness().wait_for_page(std::string(kBlocks) + " > 0 && velmora_page.ready()", 30s));
    gtk_window_present(harness().window());
    // GTK hands key events to the focused widget of the window, so the view must hold the focus
    // before the first key is sent.
    gtk_widget_grab_focus(GTK_WIDGET(harness().view()));
    activate(harness());
    harness().pump(150ms);
  }
  // A key as the X server delivers it, then time for the page to act.
  void key(const char* keys) {
    xdotool(harness(), {"key", "--clearmodifiers", keys});
    harness().pump(100ms);
  }
  json page(const std::string& body) { return harness().eval(body); }
  std::string shown_day() { return page("return String(day);"); }
  // Waits for both the day and its number of blocks: the day variable alone could change before
  // the panel is fully drawn, and a count alone could match another day.
  void wait_for_day(int d) {
    const auto count = std::ranges::count_if(voyage(), [&](const Message& m) { return m.day == d; });
    ASSERT_TRUE(harness().wait_for_page("String(day) === '" + std::to_string(d) + "' && " + kBlocks +
                                        " === " + std::to_string(count)));
  }

  WindowHarness& harness() {
    if (!harness_) harness_.emplace();
    return *harness_;
  }
  std::optional<WindowHarness> harness_;
};

TEST_F(ReadingComfort, KeysReachTheDaysStepThemFindTheSearchAndScrollThePanel) {
  std::vector<std::string> focused;
  // Each Tab should move the focus one day button on, from 12 to 15, so Return then picks the
  // button of day 15 and not the day shown at the start.
  for (int i = 0; i < 4; ++i) {
    key("Tab");
    focused.push_back(page("return document.activeElement.textContent.trim();"));
  }
  EXPECT_EQ(focused, (std::vector<std::string>{"12 of Nov.", "13 of Nov.", "14 of Nov.", "15 of Nov."}));
  key("Return");
  wait_for_day(15);

  key("ctrl+Next");
  wait_for_day(16);
  key("Tab");  // out of the button row: the keys still reach the page
  // A click() made by script changes the day without moving the focus, so the next key still
  // starts from where Tab left it.
  page("document.querySelector('.deck_button[data-day=\"21\"]').click();");
  key("ctrl+Next");
  // Day 21 has the last button, so the step forward must leave the day as it is. The step from 12
  // to 13 below then shows that the key still works after that.
  EXPECT_EQ(shown_day(), "21");
  page("document.querySelector('.deck_button[data-day=\"12\"]').click();");
  key("ctrl+Next");
  wait_for_day(13);

  page("document.activeElement.blur();");
  key("End");
  // Polled, because the last group may have to unfold first. A block that is not laid out has
  // height 0, and the 1 px margins allow for fractional positions.
  EXPECT_TRUE(harness().wait_for_page(R"((() => {
    const view = velmora_page.scroller().getBoundingClientRect();
    const last = velmora_page.panel().lastElementChild.lastElementChild.getBoundingClientRect();
    return last.height > 0 && last.bottom <= view.bottom + 1 && last.top >= view.top - 1;
  })())",
                                      10s));
  key("Home");
  EXPECT_EQ(page("return velmora_page.scroller().scrollTop;"), 0);

  key("slash");
  EXPECT_EQ(page("return document.activeElement.id;"), "search");
}

TEST_F(ReadingComfort, ReadingModeFillsABigWindowAndEscBringsBackThePanelAtTheSameMessage) {
  gtk_window_resize(harness().window(), 1600, 1000);
  // The resize is asynchronous, and the shares measured below depend on the page having exactly
  // this size.
  ASSERT_TRUE(harness().wait_for_page("innerWidth === 1600 && innerHeight === 1000", 10s));
  // A third of the way down, keeping the place is a real check; at the very top it would hold by
  // itself. The blur keeps the "f" from going to a focused control.
  page(R"(
    document.querySelector('.deck_button[data-day="14"]').click();
    const scroller = velmora_page.scroller();
    scroller.scrollTop = scroller.scrollHeight / 3;
    document.activeElement.blur();)");
  harness().pump(500ms);
  const json before = page(kTopBlock);
  key("f");
  // The width is divided by the font size, which gives a width in em: with a 16 px font the limit
  // of 60 is 960 px, while the whole 1600 px window would be 100.
  const json reading = page(R"(
    const panel = document.getElementById('history_chat').getBoundingClientRect();
    return { height: panel.height / innerHeight, chars: panel.width / parseFloat(getComputedStyle(
             document.getElementById('history_chat')).fontSize), scrolls: document.documentElement.scrollHeight > innerHeight };)");
  EXPECT_GE(reading["height"].get<double>(), 0.9) << reading;
  EXPECT_LT(reading["chars"].get<double>(), 60.0) << "a reading width, not the window's" << reading;
  EXPECT_FALSE(reading["scrolls"].get<bool>()) << reading;
  EXPECT_EQ(page(kTopBlock), before);
  key("Escape");
  EXPECT_EQ(page("return document.getElementById('history_chat').getBoundingClientRect().height;"), 300);
  EXPECT_EQ(page(kTopBlock), before);
}

TEST_F(ReadingComfort, TheStripCountsTheViewsMessagesAndLeadsToThem) {
  std::map<long, int> spoken;
  for (const auto& m : voyage())
    if (m.day == 17) ++spoken[m.player];
  // Compares by the count, not the id; on a tie the lowest id wins, since the map is ordered. Day
  // 17 must have messages, or there is no element to read.
  const long player = std::ranges::max_element(spoken, {}, &std::pair<const long, int>::second)->first;
  // 0 stands for all players. The single player comes last on purpose: the page keeps that filter
  // for the click on the strip below.
  for (long wanted : {0L, player}) {
    std::vector<int> expected(96, 0);
    for (const auto& m : voyage())
      if (m.day == 17 && (wanted == 0 || m.player == wanted)) ++expected[m.slice];
    // Setting a list's value from script fires no event, so the change event is sent by hand.
    page("document.querySelector('.deck_button[data-day=\"17\"]').click(); const list = "
         "document.getElementById('player');"
         "list.value = '" +
         std::to_string(wanted) + "'; list.dispatchEvent(new Event('change'));");
    EXPECT_EQ(page("return velmora_page.strip().counts;"), json(expected)) << "player " << wanted;
  }
  // A click on the bar of 18:00–18:15 shows its first message at the top.
  const auto first = std::ranges::find_if(
      voyage(), [&](const Message& m) { return m.day == 17 && m.player == player && m.slice >= 72; });
  ASSERT_NE(first, voyage().end());
  // The pointer goes to the middle of the message's own bar: on a strip 960 px wide a bar takes 10
  // px, and slice 72 gives 72.5 * 10 = 725 px from the left edge. Taking the slice from the
  // message found keeps this right even if the player said nothing in the quarter from 18:00.
  const json hovered = page("const canvas = document.getElementById('history_strip');"
                            "const box = canvas.getBoundingClientRect();"
                            "const x = box.left + (" +
                            std::to_string(first->slice) +
                            " + 0.5) * box.width / 96;"
                            "const at = { clientX: x, clientY: box.top + 6, bubbles: true };"
                            "canvas.dispatchEvent(new MouseEvent('mousemove', at));"
                            "canvas.dispatchEvent(new MouseEvent('click', at));"
                            "return document.getElementById('strip_tip').textContent;");
  EXPECT_TRUE(hovered.get<std::string>().find(" · ") != std::string::npos) << hovered;
  harness().pump(300ms);
  EXPECT_NE(page(kTopBlock).get<std::string>().find(first->clock), std::string::npos) << first->clock;
}

}  // namespace
}  // namespace velmora::testing
