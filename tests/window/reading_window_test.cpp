// Reading in the real window at 1024 x 768 with real pointer and keys: the
// wheel, Space and the arrows in the panel and in reading mode, where a new
// view opens, the status line of a view across days, and the strip's tip.
// Expected records and counts come from the data file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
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
using voyage_data::game_day;
using voyage_data::LogRecord;
using voyage_data::messages_text;
using voyage_data::quarter_of_day;
using voyage_data::with_commas;

constexpr const char* kBlocks = "document.querySelectorAll('#history_chat .chat_group > .chat_message').length";

// The record of the first block at least partly in the panel's view.
constexpr const char* kTopRecord = R"(
  const view = velmora_page.scroller().getBoundingClientRect();
  const block = [...document.querySelectorAll('#history_chat .chat_group > .chat_message')]
    .find((b) => b.getBoundingClientRect().bottom > view.top + 1);
  return block === undefined ? -1 : velmora_page.recordOf(block);)";

constexpr const char* kScrollTop = "return velmora_page.scroller().scrollTop;";

// The first record of the log that `keep` keeps, or -1.
long first_record(const std::function<bool(const LogRecord&)>& keep) {
  const auto& records = embedded_voyage().records;
  const auto found = std::ranges::find_if(records, keep);
  return found == records.end() ? -1 : static_cast<long>(found->record);
}

long count_of(const std::function<bool(const LogRecord&)>& keep) {
  return std::ranges::count_if(embedded_voyage().records, keep);
}

bool speaks_on(int day, long player) {
  return count_of([&](const LogRecord& r) { return game_day(r.time) == day && as_number(r.message["id"]) == player; }) >
         0;
}

class Reading : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness().wait_for_page(std::string(kBlocks) + " > 0 && velmora_page.ready()", 30s));
    gtk_window_present(harness().window());
    gtk_widget_grab_focus(GTK_WIDGET(harness().view()));
    activate(harness());
    harness().pump(150ms);
    ASSERT_EQ(page("return [innerWidth, innerHeight];"), json::array({1024, 768}));
  }
  json page(const std::string& body) { return harness().eval(body); }
  void key(const std::string& keys) {
    xdotool(harness(), {"key", "--clearmodifiers", keys});
    harness().pump(100ms);
  }
  void move_to(ScreenPoint at) { xdotool(harness(), {"mousemove", std::to_string(at.x), std::to_string(at.y)}); }
  void click(const std::string& element) {
    const ScreenPoint at = screen_point_of(harness(), element);
    xdotool(harness(), {"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
    harness().pump(200ms);
  }
  // Turns of the wheel where the pointer is, down or up.
  void wheel(int turns) {
    xdotool(harness(), {"click", "--repeat", std::to_string(std::abs(turns)), "--delay", "30", turns > 0 ? "5" : "4"});
    harness().pump(300ms);
  }
  double scroll_top() { return page(kScrollTop).get<double>(); }
  long top_record() { return page(kTopRecord).get<long>(); }
  // Shows `day` with both lists on "-", scrolled to the middle, the focus nowhere.
  void read_middle_of(int day) {
    page("document.querySelector('.deck_button[data-day=\"" + std::to_string(day) +
         "\"]').click();"
         "for (const list of ['location', 'player']) {"
         "  const element = document.getElementById(list);"
         "  if (element.value !== '0') { element.value = '0'; element.dispatchEvent(new Event('change')); } }");
    wait_for_count(count_of([&](const LogRecord& r) { return game_day(r.time) == day; }));
    page("const s = velmora_page.scroller(); s.scrollTop = s.scrollHeight / 2; document.activeElement.blur();");
    harness().pump(400ms);
    ASSERT_GT(scroll_top(), 1000);
  }
  // Goes down the player list with its keys to its first player who speaks
  // on `day`, and waits for that view.
  long choose_first_speaker_of(int day) {
    const json values = page("return [...document.getElementById('player').options].map((o) => o.value);");
    std::size_t downs = 1;
    while (downs < values.size() && !speaks_on(day, std::stol(values[downs].get<std::string>()))) ++downs;
    EXPECT_LT(downs, values.size());
    if (downs == values.size()) return 0;
    const std::string player = values[downs];
    page("document.getElementById('player').focus();");
    xdotool(harness(), {"key", "--clearmodifiers", "--repeat", std::to_string(downs), "--delay", "50", "Down"});
    EXPECT_TRUE(harness().wait_for_page("velmora_page.view().player === '" + player + "' && " + kBlocks + " > 0"));
    harness().pump(300ms);
    return std::stol(player);
  }
  void wait_for_count(long count) {
    ASSERT_TRUE(
        harness().wait_for_page("velmora_page.view().count === " + std::to_string(count) + " && " + kBlocks + " > 0"))
        << page("return velmora_page.view();");
    harness().pump(300ms);
  }

  WindowHarness& harness() {
    if (!harness_) harness_.emplace();
    return *harness_;
  }
  std::optional<WindowHarness> harness_;
};

// In the panel and in reading mode alike: the wheel over the text, Space and
// Shift+Space, Down and Up move it, and its scroll bar shows; in reading mode
// the wheel over the margin beside the text moves it too.
TEST_F(Reading, TheWheelSpaceAndArrowsScrollThePanelAndReadingModeAlikeWithItsBarShown) {
  for (const bool reading_mode : {false, true}) {
    SCOPED_TRACE(reading_mode ? "reading mode" : "the panel");
    read_middle_of(14);
    if (reading_mode) {
      key("f");
      ASSERT_TRUE(harness().wait_for_page("document.body.classList.contains('reading_mode')", 5s));
      harness().pump(300ms);
    }
    // The bar shows while the panel scrolls, and fades a moment after.
    page(R"(
      const thumb = document.querySelector('#history_chat .simplebar-vertical .simplebar-scrollbar');
      window.bar_shown = false;
      new MutationObserver(() => { window.bar_shown ||= thumb.classList.contains('simplebar-visible'); })
        .observe(thumb, { attributes: true });)");
    move_to(screen_point_of(harness(), "velmora_page.scroller()"));
    double before = scroll_top();
    wheel(3);
    EXPECT_GT(scroll_top(), before + 50) << "the wheel over the text";
    const json bar = page(R"(
      const track = document.querySelector('#history_chat .simplebar-track.simplebar-vertical');
      return { track: getComputedStyle(track).visibility,
               thumb: track.querySelector('.simplebar-scrollbar').getBoundingClientRect().height,
               shown: window.bar_shown };)");
    EXPECT_EQ(bar["track"], "visible") << bar;
    EXPECT_EQ(bar["shown"], true) << bar;
    EXPECT_GT(bar["thumb"].get<double>(), 5) << bar;
    wheel(-3);
    EXPECT_NEAR(scroll_top(), before, 2) << "and back";

    const double page_height = page("return velmora_page.scroller().clientHeight;").get<double>();
    before = scroll_top();
    key("space");
    EXPECT_GT(scroll_top(), before + page_height / 2) << "Space";
    key("shift+space");
    EXPECT_NEAR(scroll_top(), before, 2) << "Shift+Space";
    key("Down");
    EXPECT_GT(scroll_top(), before + 10) << "Down";
    key("Up");
    EXPECT_NEAR(scroll_top(), before, 2) << "Up";

    if (reading_mode) {
      const json panel = page("const r = document.getElementById('history_chat').getBoundingClientRect();"
                              "return [r.left, r.top + r.height / 2];");
      ASSERT_GT(panel[0].get<double>(), 100) << "a margin beside the text";
      move_to(screen_point_at(harness(), panel[0].get<double>() / 2, panel[1].get<double>()));
      wheel(3);
      EXPECT_GT(scroll_top(), before + 50) << "the wheel over the margin";
      key("Escape");
      ASSERT_TRUE(harness().wait_for_page("!document.body.classList.contains('reading_mode')", 5s));
    }
  }
}

// A change of day, of a list or of the place on the plan, and All days, show
// the new view from its first message, wherever the previous one was read.
TEST_F(Reading, ANewViewOpensAtItsFirstMessage) {
  struct Case {
    std::string name;
    int day;                               // read in its middle first
    std::function<void()> change;          // by the pointer or the keys
    std::function<long()> expected_first;  // the new view's first record, from the data
  };
  long player = 0;
  constexpr long kMidshipWard = 117;
  const std::vector<Case> cases = {
      {"a day button", 15, [&] { click("document.querySelector('.deck_button[data-day=\"16\"]')"); },
       [] { return first_record([](const LogRecord& r) { return game_day(r.time) == 16; }); }},
      {"Ctrl+PageDown", 16, [&] { key("ctrl+Next"); },
       [] { return first_record([](const LogRecord& r) { return game_day(r.time) == 17; }); }},
      {"a player chosen", 21, [&] { player = choose_first_speaker_of(21); },
       [&] {
         return first_record(
             [&](const LogRecord& r) { return game_day(r.time) == 21 && as_number(r.message["id"]) == player; });
       }},
      {"a place on the plan", 21,
       [&] {
         key("p");
         const std::string ward = "document.querySelector('#plan_view [data-location=\"117\"]')";
         page(ward + ".scrollIntoView({ block: 'center' });");
         harness().pump(150ms);
         click(ward);
       },
       [] {
         return first_record([](const LogRecord& r) {
           return game_day(r.time) == 21 && as_number(r.message["locationId"]) == kMidshipWard;
         });
       }},
      {"All days", 18, [&] { click("document.getElementById('all_days')"); },
       [] { return first_record([](const LogRecord&) { return true; }); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    read_middle_of(c.day);
    const long was = top_record();
    const auto draw = page("return velmora_page.view().draw;");
    c.change();
    ASSERT_TRUE(harness().wait_for_page("velmora_page.view().draw !== " + draw.dump() + " && " + kBlocks + " > 0"));
    harness().pump(300ms);
    const long expected = c.expected_first();
    ASSERT_GE(expected, 0);
    ASSERT_NE(expected, was);
    EXPECT_EQ(top_record(), expected);
    EXPECT_EQ(scroll_top(), 0);
  }
}

// "All days" at 1024 x 768, with the plan closed and open: the status line
// wraps inside the frame without growing the page, names each day so that
// its count cannot pass for a clock, and every day's link can be reached by
// the pointer and by Tab, and leads to that day.
TEST_F(Reading, TheStatusLineOfAllDaysFitsAndEveryDayLinkLeadsToItsDay) {
  std::vector<std::string> expected_links;
  for (int day = voyage_data::kFirstDay; day <= voyage_data::kLastDay; ++day)
    expected_links.push_back(std::to_string(day) + " Nov. " +
                             with_commas(count_of([&](const LogRecord& r) { return game_day(r.time) == day; })));
  click("document.getElementById('all_days')");
  wait_for_count(static_cast<long>(embedded_voyage().records.size()));
  constexpr const char* kLinks = R"(
    const frame = document.querySelector('.players_list').getBoundingClientRect();
    return { page_scrolls: document.documentElement.scrollHeight > innerHeight,
             links: [...document.querySelectorAll('#history_status a.status_day')].map((a) => {
               const r = a.getBoundingClientRect();
               const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
               return { text: a.textContent, inside: r.left >= frame.left && r.right <= frame.right &&
                          r.top >= frame.top && r.bottom <= Math.min(frame.bottom, innerHeight),
                        reached: hit === a || a.contains(hit) };
             }) };)";
  for (const bool plan : {false, true}) {
    SCOPED_TRACE(plan ? "plan open" : "plan closed");
    page(std::string("velmora_page.setPlan(") + (plan ? "true" : "false") + ");");
    harness().pump(300ms);
    const json shown = page(kLinks);
    EXPECT_FALSE(shown["page_scrolls"].get<bool>()) << shown;
    std::vector<std::string> texts;
    for (const auto& link : shown["links"]) {
      texts.push_back(link["text"]);
      EXPECT_TRUE(link["inside"].get<bool>() && link["reached"].get<bool>()) << link;
    }
    EXPECT_EQ(texts, expected_links);
  }
  page("velmora_page.setPlan(false);");

  // By the pointer: the last days, which a line cut at the frame's edge lost.
  for (const int day : {19, 21}) {
    click("document.querySelector('#history_status a[data-day=\"" + std::to_string(day) + "\"]')");
    EXPECT_EQ(top_record(), first_record([&](const LogRecord& r) { return game_day(r.time) == day; })) << day;
  }
  // By the keys: Tab from "All days" goes through the ten links in order.
  page("document.getElementById('all_days').focus();");
  std::vector<std::string> focused;
  for (std::size_t i = 0; i < expected_links.size(); ++i) {
    key("Tab");
    focused.push_back(page("return document.activeElement.textContent;"));
  }
  EXPECT_EQ(focused, expected_links);
  page("velmora_page.scroller().scrollTop = 0;");
  harness().pump(200ms);
  key("Return");
  EXPECT_EQ(top_record(), first_record([](const LogRecord& r) { return game_day(r.time) == voyage_data::kLastDay; }));
}

// The tip of the strip names the bar under the pointer and stands over it,
// as the pointer goes from one bar to another, and goes with the pointer.
TEST_F(Reading, TheStripsTipFollowsTheBarUnderThePointer) {
  constexpr int kDay = 17;
  read_middle_of(kDay);
  std::vector<long> counts(96, 0);
  for (const auto& r : embedded_voyage().records)
    if (game_day(r.time) == kDay) ++counts[static_cast<std::size_t>(quarter_of_day(r.time))];
  // Two bars with messages, far apart and away from the strip's ends.
  std::vector<int> bars;
  for (int slice = 20; slice < 76 && bars.size() < 2; ++slice)
    if (counts[static_cast<std::size_t>(slice)] > 0 && (bars.empty() || slice - bars.back() >= 30))
      bars.push_back(slice);
  ASSERT_EQ(bars.size(), 2u);

  const json strip = page("const r = document.getElementById('history_strip').getBoundingClientRect();"
                          "return [r.left, r.width, r.top + r.height / 2];");
  const double left = strip[0].get<double>();
  const double step = strip[1].get<double>() / 96;
  for (const int slice : bars) {
    const double centre = left + (slice + 0.5) * step;
    move_to(screen_point_at(harness(), centre, strip[2].get<double>()));
    harness().pump(200ms);
    const json tip = page("const tip = document.getElementById('strip_tip'); const r = tip.getBoundingClientRect();"
                          "return { shown: !tip.hidden && r.width > 0, text: tip.textContent,"
                          "         centre: r.left + r.width / 2, below: r.top >= "
                          "document.getElementById('history_strip').getBoundingClientRect().bottom };");
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d–%02d:%02d", slice / 4, slice % 4 * 15, (slice + 1) / 4,
                  (slice + 1) % 4 * 15);
    EXPECT_EQ(tip["text"], std::string(clock) + " · " + messages_text(counts[static_cast<std::size_t>(slice)]))
        << slice;
    EXPECT_TRUE(tip["shown"].get<bool>() && tip["below"].get<bool>()) << tip;
    EXPECT_NEAR(tip["centre"].get<double>(), centre, step) << tip;
  }
  move_to(screen_point_of(harness(), "velmora_page.scroller()"));
  EXPECT_EQ(page("return document.getElementById('strip_tip').hidden;"), true);
}

// Back goes through every view the reader went through, a jump's among
// them, each at the message where it was left, and Forward again; after the
// jump the focus is on the message it placed.
TEST_F(Reading, BackWalksEveryViewGoneThroughAndForwardComesAgain) {
  constexpr const char* kShown = R"(
    const v = velmora_page.view();
    return [v.all_days ? 'all' : String(v.day), String(v.location), String(v.player)];)";
  struct Step {
    json shown;
    long top;
  };
  std::vector<Step> steps;
  const auto note = [&] {
    harness().pump(300ms);
    steps.push_back({page(kShown), top_record()});
  };
  read_middle_of(12);
  note();
  click("document.querySelector('.deck_button[data-day=\"15\"]')");
  move_to(screen_point_of(harness(), "velmora_page.scroller()"));
  wheel(8);
  note();
  const std::string player = std::to_string(choose_first_speaker_of(15));
  note();
  click("document.getElementById('all_days')");
  note();
  // The clock of the second message in view leads to its conversation.
  const std::string clock = "document.querySelectorAll('#history_chat a.chat_clock')[1]";
  const long jumped = page("return velmora_page.recordOf(" + clock + ".closest('div.chat_message[data-record]'));");
  click(clock);
  ASSERT_TRUE(harness().wait_for_page("document.querySelector('.chat_target') !== null"));
  EXPECT_EQ(page("return velmora_page.recordOf(document.activeElement);"), jumped) << "the focus on the placed message";
  note();
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[2].shown, json({"15", "0", player}));
  EXPECT_EQ(steps[3].shown, json({"all", "0", player}));
  EXPECT_EQ(steps[4].shown[1], "0");

  // Back, by the link and by the keys, to the first view; then Forward.
  for (std::size_t at = steps.size() - 1; at-- > 0;) {
    if (at % 2 == 0) click("document.getElementById('history_back')");
    else key("alt+Left");
    harness().pump(300ms);
    EXPECT_EQ(page(kShown), steps[at].shown) << "back to step " << at;
    EXPECT_EQ(top_record(), steps[at].top) << "back to step " << at;
  }
  EXPECT_EQ(page("return document.getElementById('history_back').hidden;"), true);
  for (std::size_t at = 1; at < steps.size(); ++at) {
    if (at % 2 == 0) click("document.getElementById('history_forward')");
    else key("alt+Right");
    harness().pump(300ms);
    EXPECT_EQ(page(kShown), steps[at].shown) << "forward to step " << at;
  }
  EXPECT_EQ(page("return document.getElementById('history_forward').hidden;"), true);
}

}  // namespace
}  // namespace velmora::testing
