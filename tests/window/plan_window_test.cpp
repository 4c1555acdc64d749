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

}  // namespace
}  // namespace velmora::testing
