// The ship's plan in the real window at 1024 x 768: it opens with its key
// and fits without a page scroll bar, a place clicked with the pointer
// narrows the panel to that place's messages of the day (counted here from
// the data file), Esc closes it, and the page's layout with the plan closed
// is as it was before.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "harness.h"
#include "screen_input.h"
#include "voyage_data.h"

namespace velmora::testing {
namespace {

using json = nlohmann::json;
using voyage_data::as_number;
using voyage_data::embedded_voyage;
using voyage_data::game_day;
using voyage_data::messages_text;

constexpr const char* kBlocks = "document.querySelectorAll('#history_chat .chat_group > .chat_message').length";
constexpr long kMidshipWard = 117;

// Where the page's parts lie, and whether the page scrolls.
constexpr const char* kLayout = R"(
  const rect = (id) => { const r = document.getElementById(id).getBoundingClientRect();
                         return [r.left, r.top, r.width, r.height]; };
  return { chat: rect('history_chat'), bar: rect('history_bar'), days: rect('day_buttons'),
           expand: rect('reading_mode'), size: [innerWidth, innerHeight],
           scrolls: document.documentElement.scrollHeight > innerHeight };)";

long messages_on_day_at(int day, long location) {
  return std::ranges::count_if(embedded_voyage().records, [&](const voyage_data::LogRecord& r) {
    return game_day(r.time) == day && as_number(r.message["locationId"]) == location;
  });
}

class ShipPlan : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness().wait_for_page(std::string(kBlocks) + " > 0 && velmora_page.ready()", 30s));
    gtk_window_present(harness().window());
    gtk_widget_grab_focus(GTK_WIDGET(harness().view()));
    activate(harness());
    harness().pump(150ms);
  }
  void key(const char* keys) {
    xdotool(harness(), {"key", "--clearmodifiers", keys});
    harness().pump(150ms);
  }
  json page(const std::string& body) { return harness().eval(body); }
  bool plan_open() { return page("return velmora_page.plan().open;").get<bool>(); }

  WindowHarness& harness() {
    if (!harness_) harness_.emplace();
    return *harness_;
  }
  std::optional<WindowHarness> harness_;
};

TEST_F(ShipPlan, OpensFitsNarrowsThePanelToAClickedPlaceAndClosesWithEsc) {
  const json before = page(kLayout);
  ASSERT_EQ(before["size"], json::array({1024, 768})) << before;

  page("document.activeElement.blur();");
  key("p");
  ASSERT_TRUE(plan_open());
  const json open = page(R"(
    const plan = document.getElementById('plan_view').getBoundingClientRect();
    return { height: plan.height, width: plan.width, places: document.querySelectorAll('#plan_view .plan_place').length,
             scrolls: document.documentElement.scrollHeight > innerHeight };)");
  EXPECT_GT(open["height"].get<double>(), 200) << open;
  EXPECT_GT(open["places"].get<int>(), 250) << open;
  EXPECT_FALSE(open["scrolls"].get<bool>()) << open;

  const long expected = messages_on_day_at(12, kMidshipWard);
  ASSERT_GT(expected, 0);
  const std::string ward = "document.querySelector('#plan_view [data-location=\"117\"]')";
  page(ward + ".scrollIntoView({ block: 'center' });");
  harness().pump(150ms);
  const ScreenPoint at = screen_point_of(harness(), ward);
  xdotool(harness(), {"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
  ASSERT_TRUE(harness().wait_for_page(std::string(kBlocks) + " === " + std::to_string(expected), 10s));
  EXPECT_FALSE(plan_open());
  EXPECT_EQ(page("return document.getElementById('location').value;"), "117");
  EXPECT_EQ(page("return velmora_page.view().count;"), expected);

  key("p");
  ASSERT_TRUE(plan_open());
  key("Escape");
  EXPECT_FALSE(plan_open());
  EXPECT_EQ(page("return document.getElementById('plan_view').hidden;"), true);
  EXPECT_EQ(page(kLayout), before);
}

// Esc closes the plan from either slider once the pointer has put the focus
// there; the caption names the place that the arrows walk to and stays in
// view, and names the place under the pointer with the count of the whole
// day or the quarter hour that the Time slider, moved by its keys, shows.
TEST_F(ShipPlan, EscClosesItFromItsSlidersAndTheCaptionFollowsKeysPointerAndTime) {
  constexpr int kLastDay = voyage_data::kLastDay;
  page("document.querySelector('.deck_button[data-day=\"21\"]').click(); document.activeElement.blur();");
  ASSERT_TRUE(harness().wait_for_page("String(day) === '21'"));
  for (const char* slider : {"plan_time", "plan_sinking"}) {
    SCOPED_TRACE(slider);
    key("p");
    ASSERT_TRUE(plan_open());
    const ScreenPoint at = screen_point_of(harness(), std::string("document.getElementById('") + slider + "')");
    xdotool(harness(), {"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
    ASSERT_EQ(page("return document.activeElement.id;"), slider);
    key("Escape");
    EXPECT_FALSE(plan_open());
    EXPECT_EQ(page("return document.activeElement.id;"), "plan_control");
  }

  // The arrows, the pointer off the plan.
  xdotool(harness(), {"mousemove", "0", "0"});
  key("p");
  constexpr const char* kCaption = R"(
    const caption = document.getElementById('plan_caption').getBoundingClientRect();
    const plan = document.getElementById('plan_view').getBoundingClientRect();
    return { text: document.getElementById('plan_caption').textContent,
             focused: document.activeElement.getAttribute('aria-label'),
             in_view: caption.height > 0 && caption.top >= plan.top && caption.bottom <= Math.min(plan.bottom, innerHeight) };)";
  for (const char* arrow : {"Down", "Down", "Down", "Down", "Down", "Down", "Right", "Right"}) {
    key(arrow);
    const json shown = page(kCaption);
    EXPECT_EQ(shown["text"], shown["focused"]) << arrow;
    EXPECT_TRUE(shown["in_view"].get<bool>()) << arrow << shown;
  }

  // The pointer on the Midship Ward while Tab and the arrow keys move the
  // Time slider to its busiest quarter hour of the day.
  std::vector<long> quarters(96, 0);
  for (const auto& r : embedded_voyage().records)
    if (game_day(r.time) == kLastDay && as_number(r.message["locationId"]) == kMidshipWard)
      ++quarters[static_cast<std::size_t>(voyage_data::quarter_of_day(r.time))];
  const auto busiest = std::ranges::max_element(quarters) - quarters.begin();
  const std::string ward = "document.querySelector('#plan_view [data-location=\"117\"]')";
  page(ward + ".scrollIntoView({ block: 'center' });");
  harness().pump(150ms);
  const ScreenPoint at = screen_point_of(harness(), ward);
  xdotool(harness(), {"mousemove", std::to_string(at.x), std::to_string(at.y)});
  const std::string name = embedded_voyage().location_names.at(kMidshipWard);
  key("shift+Tab");
  key("shift+Tab");
  ASSERT_EQ(page("return document.activeElement.id;"), "plan_time");
  key("Home");
  EXPECT_EQ(page("return document.getElementById('plan_caption').textContent;"),
            name + " · " + messages_text(messages_on_day_at(kLastDay, kMidshipWard)));
  xdotool(harness(), {"key", "--repeat", std::to_string(busiest + 1), "--delay", "20", "Right"});
  harness().pump(300ms);
  ASSERT_EQ(page("return document.getElementById('plan_time').value;"), std::to_string(busiest));
  EXPECT_EQ(page("return document.getElementById('plan_caption').textContent;"),
            name + " · " + messages_text(quarters[static_cast<std::size_t>(busiest)]));
}

}  // namespace
}  // namespace velmora::testing
