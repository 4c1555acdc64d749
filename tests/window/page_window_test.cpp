// The viewer page in the real web view, with the real data set: what the
// reader sees after the load, a day button and the two lists.

#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"
#include "voyage_data.h"

namespace velmora::testing {
namespace {

// One message of the log, decoded here independently of the page.
struct Message {
  int day;
  long location;
  long player;
  // Kept apart because as_number gives the same value for an id stored as a number or as text, and
  // one test needs a message of the first kind.
  bool location_is_number;
};

using voyage_data::as_number;

const std::vector<Message>& log_messages() {
  static const std::vector<Message> messages = [] {
    std::vector<Message> out;
    for (const auto& [record, time, message] : voyage_data::embedded_voyage().records) {
      out.push_back({voyage_data::game_day(time), as_number(message["locationId"]), as_number(message["id"]),
                     message["locationId"].is_number()});
    }
    return out;
  }();
  return messages;
}

// The expected number of blocks for a view. A location or player of 0 means no filter, as in the
// page's lists: count(13, 0, player) is all that this player said on day 13, wherever it was.
std::size_t count(int day, long location = 0, long player = 0) {
  return static_cast<std::size_t>(std::ranges::count_if(log_messages(), [&](const Message& m) {
    return m.day == day && (location == 0 || m.location == location) && (player == 0 || m.player == player);
  }));
}

constexpr const char* kBlocks = "document.querySelectorAll('#history_chat .chat_message > .chat_message').length";
// An expression without "return", so that it can serve as a wait condition and also be placed
// inside the object that box() builds.
constexpr const char* kBoxShown = "getComputedStyle(document.getElementById('error')).display !== 'none'";

class ViewerPage : public ::testing::Test {
 protected:
  std::size_t blocks() { return harness().eval(std::string("return ") + kBlocks + ";").get<std::size_t>(); }
  // Reads the state of the box at this moment, without waiting. innerText gives a <br> as a line
  // break, so the expected texts hold "\n".
  nlohmann::json box() {
    return harness().eval(std::string("return {shown: ") + kBoxShown +
                          ", layer: getComputedStyle(document.getElementById('error_close')).display !== 'none',"
                          " text: document.getElementById('error_text').innerText};");
  }
  // Acts as a reader's choice in the list with this element id. The change event is sent by hand,
  // since setting the value from script fires none; the value must be one of the list's options.
  void select(const char* list, long value) {
    harness().eval(std::string("const list = document.getElementById('") + list + "'); list.value = '" +
                   std::to_string(value) + "'; list.dispatchEvent(new Event('change'));");
  }
  void click_day(int day) {
    harness().eval("document.querySelector('.deck_button[data-day=\"" + std::to_string(day) + "\"]').click();");
  }
  // Waits until the panel holds `expected` blocks, giving a progressive draw time to finish.
  void expect_blocks(std::size_t expected) {
    // The result of the wait is left unchecked on purpose: after a timeout the comparison below
    // fails and reports how many blocks there really are.
    harness().wait_for_page(std::string(kBlocks) + " === " + std::to_string(expected), 20s);
    EXPECT_EQ(blocks(), expected);
  }
  // Returns as soon as the first blocks exist, when a long day may still be drawing; tests that
  // need the full number call expect_blocks afterwards.
  void wait_for_log() { ASSERT_TRUE(harness().wait_for_page(std::string(kBlocks) + " > 0", 30s)); }

  WindowHarness& harness() {
    // The window is made on first use, not in SetUp, so a test can call override_asset or
    // hold_asset before the page starts to load. Each test has its own fixture object and so its
    // own window.
    if (!harness_) harness_.emplace();
    return *harness_;
  }
  std::optional<WindowHarness> harness_;
};

TEST_F(ViewerPage, ShowsEveryMessageOfDayTwelveAfterTheLoad) {
  // No day is chosen here, so the count also checks that the page opens on day 12.
  wait_for_log();
  expect_blocks(count(12));
  EXPECT_FALSE(box()["shown"].get<bool>());
  EXPECT_EQ(harness().eval("return [...document.querySelectorAll('.deck_button')].map(b => b.textContent.trim());"),
            nlohmann::json({"12 of Nov.", "13 of Nov.", "14 of Nov.", "15 of Nov.", "16 of Nov.", "17 of Nov.",
                            "18 of Nov.", "19 of Nov.", "20 of Nov.", "21 of Nov."}));
}

TEST_F(ViewerPage, DayButtonsAndBothListsNarrowTheView) {
  wait_for_log();
  click_day(21);
  expect_blocks(count(21));
  click_day(13);
  expect_blocks(count(13));

  // The busiest speaker of day 13 and a place where they spoke.
  std::map<long, std::size_t> by_player;
  // The search below uses the same day and the same limit on the location, so the player with the
  // highest tally is sure to have a message that it finds.
  for (const auto& m : log_messages())
    if (m.day == 13 && m.location < 1000) ++by_player[m.player];
  const long player = std::ranges::max_element(by_player, {}, &std::pair<const long, std::size_t>::second)->first;
  const auto spoken = std::ranges::find_if(
      log_messages(), [&](const Message& m) { return m.day == 13 && m.player == player && m.location < 1000; });
  // The filters are set and cleared one at a time: the player alone, both, the location alone,
  // then neither. Each step shows that changing one list leaves the other's choice in force.
  select("player", player);
  expect_blocks(count(13, 0, player));
  select("location", spoken->location);
  expect_blocks(count(13, spoken->location, player));
  // Without this, an empty view would match an expected count of 0 and prove nothing about the two
  // filters together.
  ASSERT_GT(count(13, spoken->location, player), 0u);
  select("player", 0);
  expect_blocks(count(13, spoken->location));
  select("location", 0);
  expect_blocks(count(13));
}

TEST_F(ViewerPage, ABusyDayComesInGroupsInOrderThatUnfoldWhereTheReaderScrolls) {
  wait_for_log();
  click_day(21);
  expect_blocks(count(21));
  // The clocks are compared as text, which gives the order in time because HH:MM:SS has a fixed
  // width. Equal clocks are allowed, as several messages can share a second.
  const auto drawn = harness().eval(R"(
    const groups = [...velmora_page.panel().children];
    const clocks = [...document.querySelectorAll('#history_chat .chat_message > .chat_message')]
      .map((block) => block.firstChild.data.match(/\d\d:\d\d:\d\d/)[0]);
    return {
      groups: groups.length,
      all_groups: groups.every((g) => g.matches('div.chat_group') && g.children.length <= 25),
      in_order: clocks.every((clock, i) => i === 0 || clocks[i - 1] <= clock),
      first_folded: groups[0].classList.contains('chat_folded'),
      last_folded: groups[groups.length - 1].classList.contains('chat_folded'),
    };)");
  // Rounds up, with at most 25 blocks to a group: 50 messages give 74 / 25 = 2 groups, and 51 give
  // 75 / 25 = 3.
  EXPECT_EQ(drawn["groups"], (count(21) + 24) / 25);
  EXPECT_TRUE(drawn["all_groups"].get<bool>());
  EXPECT_TRUE(drawn["in_order"].get<bool>());
  EXPECT_FALSE(drawn["first_folded"].get<bool>()) << "the group in view is shown";
  EXPECT_TRUE(drawn["last_folded"].get<bool>()) << "a group far from the view is not laid out";

  // Scrolled to the end, the last block is laid out and in view.
  EXPECT_TRUE(harness().wait_for_page(R"((() => {
    const scroller = velmora_page.scroller();
    scroller.scrollTop = scroller.scrollHeight;
    const last = velmora_page.panel().lastElementChild;
    const block = last.lastElementChild.getBoundingClientRect();
    const view = scroller.getBoundingClientRect();
    return !last.classList.contains('chat_folded') && block.height > 0 &&
      block.top >= view.top - 1 && block.bottom <= view.bottom + 1;
  })())",
                                      10s));
}

TEST_F(ViewerPage, ScrollingUpThroughFoldedGroupsKeepsWhatTheReaderSeesInPlace) {
  wait_for_log();
  click_day(21);
  expect_blocks(count(21));
  // In the middle of the day, then 1,500 px up, frame by frame: the groups
  // above unfold to their real height, and a block in view moves by exactly
  // the distance scrolled.
  const auto moved = harness().eval(R"(
    const frames = (n) => new Promise((done) => {
      const next = () => (--n > 0 ? requestAnimationFrame(next) : done());
      requestAnimationFrame(next);
    });
    const scroller = velmora_page.scroller();
    const groups = [...velmora_page.panel().children];
    scroller.scrollTop = groups[Math.floor(groups.length / 2)].offsetTop;
    await frames(10);
    const view = scroller.getBoundingClientRect();
    const block = document.elementFromPoint(view.left + 20, view.top + 20).closest('.chat_group > .chat_message');
    const before = block.getBoundingClientRect().top;
    const folded = groups.filter((g) => g.classList.contains('chat_folded')).length;
    for (let i = 0; i < 30; i++) {
      scroller.scrollTop -= 50;
      await frames(2);
    }
    return {
      moved: block.getBoundingClientRect().top - before,
      unfolded: folded - groups.filter((g) => g.classList.contains('chat_folded')).length,
    };)");
  EXPECT_NEAR(moved["moved"].get<double>(), 1500.0, 2.0);
  // If no group had unfolded on the way, the distance would be right without any correction, and
  // the check above would say nothing.
  EXPECT_GT(moved["unfolded"].get<int>(), 0) << "the test scrolled past no folded group";
}

TEST_F(ViewerPage, AClickDuringAnUnfinishedDrawWins) {
  wait_for_log();
  // Both clicks run in one script, so control does not return to the event loop between them and
  // any part of day 21's draw put off until later is still pending when day 18 is chosen.
  harness().eval(R"(
    document.querySelector('.deck_button[data-day="21"]').click();
    document.querySelector('.deck_button[data-day="18"]').click();)");
  expect_blocks(count(18));
  // expect_blocks stops at the first moment the count is right; a second look after half a second
  // catches groups of day 21 that are added later.
  harness().pump(500ms);
  EXPECT_EQ(blocks(), count(18)) << "nothing of day 21 arrives later";
}

TEST_F(ViewerPage, ALocationIdStoredAsANumberShowsUnderItsOption) {
  const auto numeric =
      std::ranges::find_if(log_messages(), [](const Message& m) { return m.location_is_number && m.location < 1000; });
  ASSERT_NE(numeric, log_messages().end()) << "the log holds no place id stored as a number";
  wait_for_log();
  click_day(numeric->day);
  select("location", numeric->location);
  // The count takes in ids of both forms, so messages whose id is stored as text and as a number
  // must appear together under the one option.
  expect_blocks(count(numeric->day, numeric->location));
}

TEST_F(ViewerPage, TheLayerClosesTheMessageBoxAndTheBoxItselfDoesNot) {
  wait_for_log();
  harness().eval("ShowMessage('First line<br>Second line');");
  auto shown = box();
  EXPECT_TRUE(shown["shown"].get<bool>());
  EXPECT_TRUE(shown["layer"].get<bool>());
  EXPECT_EQ(shown["text"], "First line\nSecond line");
  // Clicks on the text and on the box itself must leave it open; only the click on the layer, sent
  // next, may close it.
  harness().eval("document.getElementById('error_text').click(); document.getElementById('error').click();");
  EXPECT_TRUE(box()["shown"].get<bool>());
  harness().eval("document.getElementById('error_close').click();");
  EXPECT_FALSE(box()["shown"].get<bool>());
  EXPECT_FALSE(box()["layer"].get<bool>());
}

TEST_F(ViewerPage, AFailedTranslationTableIsReportedAndTheChainGoesOn) {
  // Has to come before the first call of harness(), which opens the window and with it the page's
  // requests.
  WindowHarness::override_asset("/json/translate.json", {404, {{"content-type", "text/plain"}}, {}});
  wait_for_log();
  EXPECT_TRUE(box()["shown"].get<bool>());
  EXPECT_EQ(box()["text"], "Ошибка загрузки перевода страницы.\nError loading page translation.");
  // The log is still drawn in full although the table failed, so this error is reported without
  // stopping the load.
  expect_blocks(count(12));
}

TEST_F(ViewerPage, AFailedCatalogueEndsTheChainBeforeTheLog) {
  WindowHarness::override_asset("/json/locations.json", {500, {{"content-type", "text/plain"}}, {}});
  // wait_for_log would only time out here, since no block is ever drawn; the message box is the
  // sign that the failure has been handled.
  ASSERT_TRUE(harness().wait_for_page(kBoxShown, 20s));
  EXPECT_EQ(box()["text"], "Request error.");
  // Leaves time for a request that should not come, so that the missing log request below is not
  // just a matter of looking too early.
  harness().pump(1500ms);
  const auto& asked = WindowHarness::requested_paths();
  // Finding the catalogue among the requests shows that the list is being filled, which gives the
  // absence of the log its meaning.
  EXPECT_NE(std::ranges::find(asked, "/json/locations.json"), asked.end());
  EXPECT_EQ(std::ranges::find(asked, "/json/history.json"), asked.end());
  EXPECT_EQ(harness().eval("return document.getElementById('history_chat').textContent.trim();"), "Loading...");
}

TEST_F(ViewerPage, ADayChosenBeforeTheLogArrivesIsTheDayDrawn) {
  WindowHarness::hold_asset("/json/history.json");
  // Called only to open the window, once the hold is in place.
  harness();
  // Waits until the request for the log is really being held, so the click on day 17 falls between
  // the request and its answer.
  ASSERT_TRUE(harness().wait_until([] { return WindowHarness::held_count() == 1; }, 20s));
  click_day(17);
  EXPECT_EQ(harness().eval("return document.getElementById('history_chat').textContent.includes('Loading...');"),
            false);
  WindowHarness::release_held();
  wait_for_log();
  // Day 17 differs from the day 12 that the page opens on, so this count shows that the early
  // choice outlived the arrival of the log.
  expect_blocks(count(17));
}

}  // namespace
}  // namespace velmora::testing
