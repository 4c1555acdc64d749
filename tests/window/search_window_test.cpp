// Searching the whole voyage, "All days", jumps to a message and back, in
// the real web view with the real data set. Expected results are computed
// here from the data files, not through the page's code.

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "search_fold.h"
#include "voyage_data.h"

namespace velmora::testing {
namespace {

using json = nlohmann::json;
using voyage_data::as_number;
using voyage_data::embedded_voyage;
using voyage_data::game_day;
using voyage_data::spoken_text;
using voyage_data::with_commas;

// Both sides of each comparison pass through here: the texts once, when voyage() is built, and the
// query on each call of matching(). A query typed as "ВОДУ" is thus compared with lower-case text.
std::string fold(const std::string& text) { return search_fold(text); }

// One record of the data, reduced to what the tests compare with the page.
struct Message {
  // The number that the page's blocks carry in data-record.
  // AClockShowsTheMessageInItsConversationAndBackReturns also uses it as an index into voyage(),
  // so records have to be numbered from 0 in the order of the data.
  int record;
  int day;
  long player;
  std::string location;  // folded, as is the one below
  std::string spoken;    // "name: text", or "name text" for an action, as the block reads
};

// Built on the first call and kept for the whole process, because the tests walk all of it
// repeatedly. It keeps the order of the data files, and the expected lists take their order from
// it.
const std::vector<Message>& voyage() {
  static const std::vector<Message> messages = [] {
    std::vector<Message> out;
    for (const auto& [record, time, message] : embedded_voyage().records) {
      out.push_back({static_cast<int>(record), game_day(time), as_number(message["id"]),
                     fold(embedded_voyage().location_names.at(as_number(message["locationId"]))),
                     fold(spoken_text(message))});
    }
    return out;
  }();
  return messages;
}

// Records that hold every word, or the whole text between double quotes.
std::vector<int> matching(const std::string& query) {
  std::vector<std::string> terms;
  // Whether the part being gathered lies between double quotes; each quote character flips it.
  bool quoted = false;
  std::string part;
  // Ends the part gathered so far and turns it into terms, by the value that `quoted` had while it
  // was gathered. It therefore has to run before `quoted` is flipped.
  auto take = [&] {
    const std::string folded = fold(part);
    if (quoted) {
      // Kept whole, blanks included, so the words must stand side by side in the text.
      terms.push_back(folded);
    } else {
      gchar** words = g_strsplit(folded.c_str(), " ", -1);
      // Splitting on single blanks leaves empty strings at a leading or trailing blank. They are
      // dropped, because an empty term would be found in every message.
      for (gchar** word = words; *word != nullptr; ++word)
        if (**word != '\0') terms.emplace_back(*word);
      g_strfreev(words);
    }
    part.clear();
  };
  // Going byte by byte is fine in UTF-8, where a double quote is never part of a longer character.
  // For "osborne pulls" in quotes, the first quote takes an empty part and adds nothing, the
  // second adds the one term `osborne pulls`, and the last take() finds nothing left.
  for (char c : query) {
    if (c != '"') {
      part += c;
      continue;
    }
    take();
    quoted = !quoted;
  }
  // What follows the last quote. If a quote was left open, `quoted` is still true and the rest
  // counts as one phrase.
  take();
  std::vector<int> records;
  for (const auto& m : voyage()) {
    // Each term may be found in the place or in the spoken text, so two words of a query can match
    // in different fields; a phrase has to lie within one of them. A query without terms matches
    // every record.
    const bool all = std::ranges::all_of(terms, [&](const std::string& term) {
      return m.location.find(term) != std::string::npos || m.spoken.find(term) != std::string::npos;
    });
    if (all) records.push_back(m.record);
  }
  return records;
}

// The records of the view in the panel, in order, once every group of it is
// built as scrolling to it would build it; each group's blocks (and the day
// lines between days) are checked against the view's messages at its place.
constexpr const char* kShownRecords = R"((() => {
  if (velmora_page.view().draw === 0) return [];
  velmora_page.fillGroups();
  const messages = velmora_page.messages();
  for (const group of velmora_page.groups()) {
    const want = [];
    for (let i = group.start; i < group.start + group.count; i++) {
      if (i === 0 || messages[i - 1].day !== messages[i].day) want.push('day ' + messages[i].day);
      want.push(messages[i].record);
    }
    const got = [...group.element.children].map((child) => child.classList.contains('chat_day')
      ? 'day ' + Number(child.textContent.match(/\d+/)[0]) : Number(child.getAttribute('data-record')));
    if (JSON.stringify(got) !== JSON.stringify(want)) return { group: group.start, got, want };
  }
  return messages.map((message) => message.record);
})())";

// The most messages of a view that a test builds and checks block by block.
constexpr std::size_t kMostChecked = 2000;

// The block at the top of the panel's view: its text and how far below the
// view's top it begins.
constexpr const char* kTopBlock = R"(
  const scroller = velmora_page.scroller();
  const view = scroller.getBoundingClientRect();
  const block = document.elementFromPoint(view.left + 30, view.top + 2).closest('.chat_group > .chat_message');
  return { text: block.textContent, offset: block.getBoundingClientRect().top - view.top };)";

// Drives the page by script and reads back what it shows. A test usually computes its expected
// records from voyage(), types or clicks, calls settle() with the expected count, and only then
// compares.
class SearchWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The search field is disabled at first; typing before the page is ready would test nothing. A
    // failure here keeps the test's body from running.
    ASSERT_TRUE(harness().wait_for_page("!document.getElementById('search').disabled && velmora_page.ready()", 30s));
  }
  // Writing the query as a JSON string gives a valid script literal, so quotes and angle brackets
  // in it arrive as plain text. Setting `value` from a script fires no event, hence the one sent
  // by hand.
  void type(const std::string& query) {
    harness().eval("const field = document.getElementById('search'); field.value = " + json(query).dump() +
                   "; field.dispatchEvent(new Event('input'));");
  }
  // Waits for a view across days of this many messages to be drawn.
  void settle(std::size_t messages) {
    // The count alone could be met by the view of a single day, so the view must also span days,
    // be drawn, and have no search running. A wrong number of results shows up here as a time-out.
    // The assertion leaves only this helper, and the test goes on to its own checks.
    ASSERT_TRUE(harness().wait_for_page("!velmora_page.searching() && velmora_page.view().draw !== 0 "
                                        "&& velmora_page.view().across_days && velmora_page.view().count === " +
                                            std::to_string(messages),
                                        30s));
  }
  std::string status() { return harness().eval("return document.getElementById('history_status').textContent;"); }
  json top_block() { return harness().eval(kTopBlock); }
  // Moves to a share of the full scroll height; the browser stops at the last possible position.
  // Two animation frames let the page react to the scroll and lay out what it then builds, before
  // anything is measured.
  void scroll_to(double fraction) {
    harness().eval("const s = velmora_page.scroller(); s.scrollTop = s.scrollHeight * " + std::to_string(fraction) +
                   "; await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));");
    harness().pump(300ms);
  }
  // The same block must be at the top, and begin within two pixels of where it did. Comparing the
  // text alone would miss a shift inside a tall block.
  void expect_same_place(const json& before) {
    harness().pump(300ms);
    const json after = top_block();
    EXPECT_EQ(after["text"], before["text"]);
    EXPECT_NEAR(after["offset"].get<double>(), before["offset"].get<double>(), 2.0);
  }

  // Made on first use, which is in SetUp(). GoogleTest makes a new fixture for each test, so each
  // one starts with a window and page of its own.
  WindowHarness& harness() {
    if (!harness_) harness_.emplace();
    return *harness_;
  }
  std::optional<WindowHarness> harness_;
};

// Pins the layout in whole pixels: the window, the ten day buttons, the panel and the frame around
// them. Sizes are rounded in the page, so fractions of a pixel do not matter.
TEST_F(SearchWindow, TheNewRowsLeaveTheLayoutAsItWas) {
  EXPECT_EQ(harness().eval(R"(
    const size = (e) => { const box = e.getBoundingClientRect(); return [Math.round(box.width), Math.round(box.height)]; };
    return {
      window: [innerWidth, innerHeight],
      page_scrolls: document.documentElement.scrollHeight > innerHeight,
      frame: size(document.querySelector('.registration_block'))[0],
      buttons: [...document.querySelectorAll('.deck_button')].map(size),
      panel: size(document.getElementById('history_chat'))[1],
      content: size(document.querySelector('.players_list'))[0],
    };)"),
            json({{"window", {1024, 768}},
                  {"page_scrolls", false},
                  {"frame", 936},
                  {"buttons", std::vector<json>(10, json({79, 50}))},
                  {"panel", 300},
                  {"content", 840}}));
}

// The queries cover a single word, Cyrillic capitals, a phrase, and two words that may stand in
// different fields.
TEST_F(SearchWindow, FindsWhatTheDataHoldsMarkedInLogOrder) {
  const std::vector<std::string> queries = {"stretcher", "ВОДУ", "\"is this the way\"", "underwood ward"};
  for (const auto& query : queries) {
    const auto expected = matching(query);
    // Guards the test against the data: with no expected records, the comparisons below would
    // prove nothing.
    ASSERT_GT(expected.size(), 0u) << query;
    type(query);
    settle(expected.size());
    // kShownRecords returns the record numbers when each group is built right, and otherwise an
    // object with the first group that differs, which then appears in the failure message.
    EXPECT_EQ(harness().eval(std::string("return ") + kShownRecords + ";"), json(expected)) << query;
    EXPECT_TRUE(status().starts_with(with_commas(static_cast<long>(expected.size())) + " messages on ")) << status();
    EXPECT_EQ(harness().eval("return document.querySelectorAll('#history_chat mark').length > 0;"), true) << query;
  }
}

// The spoken text of an action joins name and text by a blank with no colon, which is why this
// phrase can match across the two.
TEST_F(SearchWindow, APhraseRunsFromTheNameIntoAnActionsText) {
  const auto expected = matching("\"osborne pulls\"");
  ASSERT_GT(expected.size(), 0u);
  type("\"osborne pulls\"");
  settle(expected.size());
  EXPECT_EQ(harness().eval(std::string("return ") + kShownRecords + ";"), json(expected));
  // Each match is marked across the name's end: "Osborne" in the name, " pulls" after it.
  EXPECT_EQ(harness().eval(R"(
    const names = [...document.querySelectorAll('#history_chat .chat_name')].filter((n) => n.querySelector('mark'));
    return names.length > 0 && names.every((name) => name.lastElementChild.textContent === 'Osborne' &&
      name.nextElementSibling.matches('mark') && name.nextElementSibling.textContent === ' pulls');)"),
            true);
}

TEST_F(SearchWindow, AQueryIsNeverMarkupNorAPattern) {
  // The sentence expected below holds only if the data has no such text, so the data is checked
  // first.
  ASSERT_TRUE(matching("<b>").empty());
  type("<b>");
  ASSERT_TRUE(harness().wait_for_page("!velmora_page.searching()", 20s));
  EXPECT_EQ(status(), "No message contains “<b>”");
  // A lone bracket does occur in the data, so this query draws real results whose text and marks
  // both contain one.
  const auto angled = matching("<");
  ASSERT_GT(angled.size(), 0u);
  type("<");
  settle(angled.size());
  EXPECT_EQ(harness().eval(std::string("return ") + kShownRecords + ";"), json(angled));
  // Only the page's own elements, in every group: no tag of the data or the query became one.
  EXPECT_EQ(harness().eval(R"(
    const own = ['DIV', 'H2', 'SPAN', 'A', 'MARK', 'BR'];
    const panel = velmora_page.panel();
    return [...panel.querySelectorAll('*')].filter((e) => !own.includes(e.tagName)).map((e) => e.tagName);)"),
            json::array());
  // Each mark holds exactly the one character searched for, not an escaped form of it.
  EXPECT_EQ(harness().eval(
                "return [...document.querySelectorAll('#history_chat mark')].every((m) => m.textContent === '<');"),
            true);
}

TEST_F(SearchWindow, TypingFastEndsWithTheLastQuerysResults) {
  const auto expected = matching("morphine");
  // All eight events are sent from one script, so each query arrives before the page could finish
  // with the one before it.
  harness().eval(R"(
    const field = document.getElementById('search');
    for (const query of ['m', 'mo', 'mor', 'morp', 'morph', 'morphi', 'morphin', 'morphine']) {
      field.value = query;
      field.dispatchEvent(new Event('input'));
    })");
  settle(expected.size());
  // Gives a late result of an earlier query time to overwrite the last one, which the comparison
  // below would then reveal.
  harness().pump(500ms);
  EXPECT_EQ(harness().eval(std::string("return ") + kShownRecords + ";"), json(expected));
}

TEST_F(SearchWindow, AClockShowsTheMessageInItsConversationAndBackReturns) {
  const auto expected = matching("\"is this the way\"");
  type("\"is this the way\"");
  settle(expected.size());
  // From the middle, coming back to the right place can be told from simply starting again at the
  // top.
  scroll_to(0.5);
  const json before = top_block();
  // A result in view, by its own clock link.
  const json target = harness().eval(R"(
    const view = velmora_page.scroller().getBoundingClientRect();
    const block = document.elementFromPoint(view.left + 30, view.top + 100).closest('.chat_group > .chat_message');
    block.querySelector('a.chat_clock').click();
    return Number(block.getAttribute('data-record'));)");
  const Message& message = voyage().at(target.get<int>());
  ASSERT_TRUE(harness().wait_for_page("!!velmora_page.panel().querySelector('.chat_target')", 10s));
  harness().pump(200ms);
  // Gathers everything about the landing in one script, so that all values describe the same
  // moment.
  const json landed = harness().eval(R"(
    const marked = velmora_page.panel().querySelectorAll('.chat_target');
    const box = marked[0].getBoundingClientRect();
    const view = velmora_page.scroller().getBoundingClientRect();
    return { marked: marked.length, day: String(day), lists: [document.getElementById('location').value,
             document.getElementById('player').value], in_view: box.top >= view.top && box.bottom <= view.bottom,
             text: marked[0].textContent, status: document.getElementById('history_status').textContent };)");
  EXPECT_EQ(landed["marked"], 1);
  EXPECT_EQ(landed["day"], std::to_string(message.day));
  // Both lists must be back at "0", or the neighbouring messages of other speakers and places
  // would be missing around the target.
  EXPECT_EQ(landed["lists"], json({"0", "0"}));
  EXPECT_TRUE(landed["in_view"].get<bool>());
  EXPECT_TRUE(landed["status"].get<std::string>().starts_with(std::to_string(message.day) + " of Nov. · "));
  // Both sides are folded. The cut at 40 counts bytes and may split a Cyrillic letter, which does
  // no harm to a search that compares bytes.
  EXPECT_NE(fold(landed["text"].get<std::string>()).find(message.spoken.substr(0, 40)), std::string::npos)
      << landed["text"];
  // Added to the 200 ms above, this goes well past the two seconds of marking.
  harness().pump(2500ms);
  EXPECT_EQ(harness().eval("return velmora_page.panel().querySelectorAll('.chat_target').length;"), 0)
      << "marked for two seconds";

  harness().eval("document.getElementById('history_back').click();");
  settle(expected.size());
  expect_same_place(before);
}

TEST_F(SearchWindow, InADayNarrowedByAListTheClockTextJumpsToo) {
  // Day and player are taken from one real record, so the narrowed day is sure to hold at least
  // one message.
  const Message& some = voyage().at(20000);
  harness().eval("document.querySelector('.deck_button[data-day=\"" + std::to_string(some.day) +
                 "\"]').click(); const list = document.getElementById('player'); list.value = '" +
                 std::to_string(some.player) + "'; list.dispatchEvent(new Event('change'));");
  // The blocks keep their plain form; the clock is the text before the name.
  const json clicked = harness().eval(R"(
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    const block = velmora_page.panel().querySelector('.chat_group > .chat_message');
    const text = block.firstElementChild.querySelector('.chat_name').previousSibling;
    const clock = document.createRange();
    clock.setStart(text, text.data.length - 10);
    clock.setEnd(text, text.data.length - 2);
    const box = clock.getBoundingClientRect();
    const at = { clientX: box.left + box.width / 2, clientY: box.top + box.height / 2, bubbles: true };
    const panel = document.getElementById('history_chat');
    document.elementFromPoint(at.clientX, at.clientY).dispatchEvent(new MouseEvent('mousemove', at));
    const hover = panel.title;
    const extras = block.querySelectorAll('a, mark, [data-record]').length;
    document.elementFromPoint(at.clientX, at.clientY).dispatchEvent(new MouseEvent('click', at));
    return { hover, extras, clock: clock.toString() };)");
  EXPECT_EQ(clicked["hover"], "Show in its conversation");
  EXPECT_EQ(clicked["extras"], 0) << "the block has the plain form of a day";
  ASSERT_TRUE(harness().wait_for_page("!!velmora_page.panel().querySelector('.chat_target')", 10s));
  // The target must show the very clock text that was clicked, and the player's list must have
  // been reset.
  EXPECT_EQ(harness().eval("return [document.getElementById('player').value, "
                           "velmora_page.panel().querySelector('.chat_target').textContent.includes(" +
                           clicked["clock"].dump() + ")];"),
            json({"0", true}));
}

TEST_F(SearchWindow, EscGivesBackTheDayViewAsItWas) {
  harness().eval("document.querySelector('.deck_button[data-day=\"14\"]').click();");
  // Counted from the data; it serves both as the sign that the day is fully drawn and as the
  // number expected in the status line.
  const auto on_day = std::ranges::count_if(voyage(), [](const Message& m) { return m.day == 14; });
  ASSERT_TRUE(harness().wait_for_page(
      "document.querySelectorAll('#history_chat .chat_message > .chat_message').length === " + std::to_string(on_day),
      20s));
  scroll_to(0.6);
  // Taken before the search, whose results replace this view in the same panel.
  const json before = top_block();
  const auto expected = matching("stretcher");
  type("stretcher");
  settle(expected.size());
  harness().eval(
      R"(document.getElementById('search').dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));)");
  EXPECT_EQ(status(), "14 of Nov. · " + with_commas(static_cast<long>(on_day)) + " messages");
  expect_same_place(before);
}

TEST_F(SearchWindow, AllDaysWithAPlayerIsThatCharactersWholeVoyage) {
  // The busiest speaker whose voyage is short enough to build and check block by block.
  std::map<long, std::size_t> spoken;
  for (const auto& m : voyage()) ++spoken[m.player];
  // Players above kMostChecked messages are dropped before the maximum is chosen: with counts of
  // 2500, 1900 and 40, the one with 1900 is taken. At least one player has to remain, as the
  // result is dereferenced.
  std::erase_if(spoken, [](const auto& entry) { return entry.second > kMostChecked; });
  const long player = std::ranges::max_element(spoken, {}, &std::pair<const long, std::size_t>::second)->first;
  std::vector<int> expected;
  // One entry for each day on which the player speaks, and so one day line expected for each.
  std::set<int> days;
  for (const auto& m : voyage()) {
    if (m.player != player) continue;
    expected.push_back(m.record);
    days.insert(m.day);
  }
  harness().eval("const list = document.getElementById('player'); list.value = '" + std::to_string(player) +
                 "'; list.dispatchEvent(new Event('change')); document.getElementById('all_days').click();");
  settle(expected.size());
  EXPECT_EQ(harness().eval(std::string("return ") + kShownRecords + ";"), json(expected));
  // Holds only after the comparison above, whose script has built all groups and with them all the
  // day lines.
  EXPECT_EQ(harness().eval("return document.querySelectorAll('#history_chat .chat_day').length;"), days.size());
}

// The whole voyage, scrolled to far places at once as by the scroll bar: the
// panel shows the voyage's messages there, in order, and its end shows the
// last one.
TEST_F(SearchWindow, AllDaysScrolledFarAtOnceShowsTheMessagesThere) {
  harness().eval("document.getElementById('all_days').click();");
  settle(voyage().size());
  constexpr const char* kBlocksInView = R"(
    const view = velmora_page.scroller().getBoundingClientRect();
    return [...document.querySelectorAll('#history_chat .chat_group > .chat_message')]
      .filter((block) => { const box = block.getBoundingClientRect(); return box.bottom > view.top && box.top < view.bottom; })
      .map((block) => velmora_page.recordOf(block));)";
  // From record number to position in the voyage, so that neighbouring blocks can be checked to be
  // neighbouring messages.
  std::map<int, std::size_t> place;
  for (std::size_t i = 0; i < voyage().size(); ++i) place[voyage()[i].record] = i;
  // Two jumps forward and one far back, so the places in between are skipped in both directions.
  for (const double where : {0.45, 0.9, 0.2}) {
    scroll_to(where);
    const json shown = harness().eval(kBlocksInView);
    ASSERT_GE(shown.size(), 3U) << "at " << where;
    // Only the first block's position is looked up; block k must then be the message k places
    // further on, which shows any gap, repeat or swap.
    const std::size_t first = place.at(shown[0].get<int>());
    for (std::size_t k = 0; k < shown.size(); ++k)
      EXPECT_EQ(shown[k].get<int>(), voyage().at(first + k).record) << "at " << where << ", block " << k;
    const double fraction = static_cast<double>(first) / static_cast<double>(voyage().size());
    // Blocks differ in height, so the share of messages above only roughly equals the share
    // scrolled. At 0.45 the first message may lie between 0.35 and 0.55 of the voyage.
    EXPECT_NEAR(fraction, where, 0.1) << "at " << where;
  }
  // The End key must reach the true last message, not just the end of what had been built so far.
  harness().eval("const s = velmora_page.scroller(); s.focus(); s.dispatchEvent(new KeyboardEvent('keydown', { "
                 "key: 'End', bubbles: true }));");
  harness().pump(500ms);
  const json shown = harness().eval(kBlocksInView);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().get<int>(), voyage().back().record);
}

}  // namespace
}  // namespace velmora::testing
