// Who's who in the real window: the cast lists every player who speaks in
// the data file once, with their count, their names (the commonest first),
// their first and last message and their days; the busiest character's page,
// opened with the pointer, shows their count and their busiest place; a
// click on a cell of their presence reads that moment; the cast saved from
// the command line as JSON and CSV holds every one of them with the same
// figures. Every figure is counted here from the data files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "desktop_tools.h"
#include "harness.h"
#include "screen_input.h"
#include "voyage_data.h"
#include "voyage_scenes.h"

namespace velmora::testing {
namespace {

using json = nlohmann::json;
using voyage_data::as_number;
using voyage_data::embedded_voyage;
using voyage_data::game_day;
using voyage_data::kFirstDay;
using voyage_data::kLastDay;
using voyage_data::LogRecord;

// One speaker's figures, as the data file gives them.
struct Speaker {
  long player = 0;
  long messages = 0;
  // Record numbers as the data file has them, not times; the cast's jump links carry the same
  // numbers.
  std::size_t first = 0;
  std::size_t last = 0;
  // One slot for each game day, slot 0 being kFirstDay. Days without a word stay in as zeros,
  // because the cast page is compared cell by cell.
  std::vector<long> days = std::vector<long>(kLastDay - kFirstDay + 1, 0);
  // name → (messages, order of first use)
  std::map<std::string, std::pair<long, std::size_t>> names;
  std::map<long, long> places;
};

// One pass over the records in file order, keyed by player id, so a walk over the result goes by
// ascending id whatever the counts.
std::map<long, Speaker> speakers() {
  std::map<long, Speaker> by_player;
  for (const LogRecord& r : embedded_voyage().records) {
    const long player = as_number(r.message["id"]);
    // `added` is true only at a player's first record, so `first` is set once there while `last`
    // is overwritten by each later record. A player with a single message has the two equal.
    auto [it, added] = by_player.try_emplace(player);
    Speaker& s = it->second;
    if (added) {
      s.player = player;
      s.first = r.record;
    }
    s.messages++;
    s.last = r.record;
    // The index is not checked, so this relies on each record's day lying between kFirstDay and
    // kLastDay.
    s.days[game_day(r.time) - kFirstDay]++;
    const std::string name = r.message["name"].get<std::string>();
    // The size is read before the insertion, so a new name gets the next free order number, and a
    // known name keeps its own. Names used as A, B, A end as A → (2, 0) and B → (1, 1).
    s.names.try_emplace(name, 0, s.names.size()).first->second.first++;
    s.places[as_number(r.message["locationId"])]++;
  }
  return by_player;
}

// Everyone's companions by the scene rule of tests/support: player → [(companion,
// shared scenes)] the most shared first, among equals the lower id.
std::map<long, std::vector<std::pair<long, long>>> companions() {
  // Each pair is counted from both sides: a scene with players 1, 2 and 3 adds one to six entries.
  // A player who never shared a scene gets no entry at all.
  std::map<long, std::map<long, long>> shared;
  for (const auto& scene : voyage_data::embedded_scenes())
    for (const auto& a : scene.cast)
      for (const auto& b : scene.cast)
        if (a.player != b.player) shared[a.player][b.player]++;
  std::map<long, std::vector<std::pair<long, long>>> lists;
  for (const auto& [player, counts] : shared) {
    auto& list = lists[player];
    list.assign(counts.begin(), counts.end());
    // The map hands the companions over by ascending id and the stable sort keeps that order among
    // equals: counts {4: 2, 7: 5, 9: 2} become 7, 4, 9.
    std::ranges::stable_sort(list, [](const auto& x, const auto& y) { return x.second > y.second; });
  }
  return lists;
}

// The names the most used first, equals in the order they came.
std::vector<std::string> names_commonest_first(const Speaker& s) {
  std::vector<std::pair<std::string, std::pair<long, std::size_t>>> names(s.names.begin(), s.names.end());
  // Order numbers differ between a speaker's names, so no two entries tie and a plain sort gives
  // one fixed result.
  std::ranges::sort(names, [](const auto& a, const auto& b) {
    return a.second.first != b.second.first ? a.second.first > b.second.first : a.second.second < b.second.second;
  });
  std::vector<std::string> ordered;
  for (const auto& n : names) ordered.push_back(n.first);
  return ordered;
}

// The result refers into `all`, which must not be empty and must outlive it; the tests therefore
// keep the map in a local of their own. Among equal counts the lowest id wins.
const Speaker& busiest(const std::map<long, Speaker>& all) {
  return std::ranges::max_element(all, {}, [](const auto& entry) { return entry.second.messages; })->second;
}

// The cast's rows as the page shows them.
constexpr const char* kRows = R"(
  return [...document.querySelectorAll('#cast_rows > tr')].map((row) => ({
    player: Number(row.dataset.player),
    name: row.querySelector('.cast_name').textContent,
    also: row.querySelector('.cast_other_names')?.textContent ?? '',
    messages: Number(row.querySelector('.cast_count').textContent.replace(/,/g, '')),
    moments: [...row.querySelectorAll('.cast_jump')].map((link) => Number(link.dataset.record)),
    days: [...row.querySelectorAll('.cast_day')].map((day) => Number(day.title.split(' · ')[1].split(' ')[0].replace(/,/g, ''))),
  }));)";

class Cast : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window is created by this first harness() call. Presenting, focusing and activating it
    // come after the page is ready, since xdotool's keys go to whichever window has the focus.
    ASSERT_TRUE(harness().wait_for_page("velmora_page.ready() && velmora_page.view().count > 0", 30s));
    gtk_window_present(harness().window());
    gtk_widget_grab_focus(GTK_WIDGET(harness().view()));
    activate(harness());
    harness().pump(150ms);
  }
  void open_cast() {
    // With no element focused, the key reaches the page's own shortcut rather than a field or
    // button.
    page("document.activeElement.blur();");
    xdotool(harness(), {"key", "--clearmodifiers", "c"});
    ASSERT_TRUE(
        harness().wait_for_page("velmora_page.cast() !== null && !document.getElementById('cast_view').hidden"));
  }
  void click(const std::string& element) {
    // `element` is a JavaScript expression, evaluated here and again for the screen point, so it
    // must give the same thing twice. The position is taken only after the scroll has had time to
    // settle. Something without scrollIntoView is left where it is, and the caller has to bring it
    // into view.
    page("const element = " + element + "; if (element.scrollIntoView) element.scrollIntoView({ block: 'center' });");
    harness().pump(150ms);
    const ScreenPoint at = screen_point_of(harness(), element);
    xdotool(harness(), {"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
  }
  // The busiest character's page, opened from their name in the cast.
  void open_page_of(long player) {
    open_cast();
    click("document.querySelector('#cast_rows tr[data-player=\"" + std::to_string(player) + "\"] .cast_name')");
    ASSERT_TRUE(harness().wait_for_page("velmora_page.character()?.player === " + std::to_string(player)));
  }
  json page(const std::string& body) { return harness().eval(body); }

  WindowHarness& harness() {
    // GoogleTest builds a new fixture for each test, so every test gets a fresh window, made at
    // the first use.
    if (!harness_) harness_.emplace();
    return *harness_;
  }
  std::optional<WindowHarness> harness_;
};

TEST_F(Cast, ListsEverySpeakerOnceWithTheirCountNamesMomentsAndDays) {
  open_cast();
  const std::map<long, Speaker> all = speakers();
  const json rows = page(kRows);
  ASSERT_EQ(rows.size(), all.size());
  // -1 stands for no row yet; every speaker has at least one message, so no real count can be
  // mistaken for it.
  long previous = -1;
  for (const json& row : rows) {
    const auto found = all.find(row["player"].get<long>());
    ASSERT_NE(found, all.end()) << row;
    const Speaker& s = found->second;
    EXPECT_EQ(row["messages"], s.messages) << row;
    // Two links are expected even from someone who spoke once, both then leading to the same
    // record.
    EXPECT_EQ(row["moments"], json::array({s.first, s.last})) << row;
    // kRows takes each number from the cell's title, the first word after the " · " with its
    // commas dropped, so a silent day has to read 0 there.
    EXPECT_EQ(row["days"], json(s.days)) << row;
    const std::vector<std::string> names = names_commonest_first(s);
    EXPECT_EQ(row["name"], names[0]) << row;
    std::string also;
    // Names A, B, C give "also B, C"; a single name gives an empty string, which is also what
    // kRows reports when the row has no such element.
    for (std::size_t k = 1; k < names.size(); k++) also += (k == 1 ? "also " : ", ") + names[k];
    EXPECT_EQ(row["also"], also) << row;
    // sorted by messages, the most first
    if (previous >= 0) {
      EXPECT_LE(s.messages, previous) << row;
    }
    previous = s.messages;
  }
  // The right number of rows, each with a known id, could still hide one speaker missing and
  // another repeated; distinct ids rule that out.
  std::set<long> players;
  for (const json& row : rows) players.insert(row["player"].get<long>());
  EXPECT_EQ(players.size(), rows.size()) << "a player listed twice";
  // The game master, by the rule of tests/support, is marked, and no one else.
  const json marked = page("return [...document.querySelectorAll('#cast_rows tr:has(.cast_master)')]"
                           ".map((row) => Number(row.dataset.player));");
  const std::set<long> masters = voyage_data::master_speakers(embedded_voyage());
  // An empty set would match a page that marks nobody, and the check below would prove nothing.
  ASSERT_FALSE(masters.empty());
  EXPECT_EQ(marked, json(std::vector<long>(masters.begin(), masters.end())));
}

TEST_F(Cast, ACompanionsCountListsTheScenesTheyShare) {
  const std::map<long, Speaker> all = speakers();
  const Speaker& s = busiest(all);
  const auto shared = companions();
  ASSERT_FALSE(shared.at(s.player).empty());
  const long companion = shared.at(s.player).front().first;
  ASSERT_TRUE(harness().wait_for_page("velmora_page.scenesView().ready", 30s));
  open_page_of(s.player);
  ASSERT_TRUE(harness().wait_for_page("document.querySelector('a[data-action=\"shared\"]') !== null"));
  click("document.querySelector('a[data-action=\"shared\"][data-player=\"" + std::to_string(companion) + "\"]')");
  ASSERT_TRUE(harness().wait_for_page("velmora_page.scenesView().open && velmora_page.scenesView().listed"));
  // Kept in the order of embedded_scenes(), as the comparison with the page's rows is by position
  // too.
  std::vector<std::size_t> expected;
  for (const auto& scene : voyage_data::embedded_scenes()) {
    const auto in = [&](long player) {
      return std::ranges::any_of(scene.cast, [&](const auto& member) { return member.player == player; });
    };
    if (in(s.player) && in(companion)) expected.push_back(scene.id);
  }
  // companions() counts pairs of cast members and this loop counts scenes; the two agree as long
  // as a scene's cast names each player once.
  EXPECT_EQ(expected.size(), static_cast<std::size_t>(shared.at(s.player).front().second));
  EXPECT_EQ(page("return velmora_page.scenesView().rows;").get<std::vector<std::size_t>>(), expected);
}

TEST_F(Cast, TheBusiestCharactersPageShowsTheirCountAndTopPlace) {
  const std::map<long, Speaker> all = speakers();
  const Speaker& s = busiest(all);
  open_page_of(s.player);
  const json shown = page("return velmora_page.character();");
  EXPECT_EQ(shown["messages"], s.messages);
  EXPECT_EQ(shown["title"], names_commonest_first(s)[0]);
  // Among places with equal counts this picks the lowest location id, so the page has to break a
  // tie the same way.
  const auto top = std::ranges::max_element(s.places, {}, [](const auto& p) { return p.second; });
  const std::string count = std::to_string(top->second);
  ASSERT_FALSE(shown["places"].empty());
  EXPECT_EQ(shown["places"][0]["location"], top->first);
  EXPECT_EQ(shown["places"][0]["label"], embedded_voyage().location_names.at(top->first) + " · " + count + " messages");
  const std::string counts = page("return document.querySelector('.character_counts').textContent;").get<std::string>();
  const std::string total = std::to_string(s.messages);
  // Puts in one comma, 12345 becoming "12,345", which is enough for totals below a million.
  const std::string grouped =
      total.size() > 3 ? total.substr(0, total.size() - 3) + "," + total.substr(total.size() - 3) : total;
  // Searching backwards from position 0 can match only at the very start, so the text must begin
  // with the total.
  EXPECT_EQ(counts.rfind(grouped + " messages: ", 0), 0u) << counts;
}

TEST_F(Cast, AClickOnAPresenceCellReadsThatMoment) {
  const std::map<long, Speaker> all = speakers();
  const Speaker& s = busiest(all);
  open_page_of(s.player);
  // Their first message of day 15 and the quarter hour it opens.
  const auto& records = embedded_voyage().records;
  const auto first = std::ranges::find_if(
      records, [&](const LogRecord& r) { return game_day(r.time) == 15 && as_number(r.message["id"]) == s.player; });
  ASSERT_NE(first, records.end());
  // Being their first message of the day, it is also their first in its quarter hour, so a click
  // on that cell has one record to land on.
  const int quarter = voyage_data::quarter_of_day(first->time);
  // A cell drawn on a canvas is no element that click() could scroll to, so the canvas is brought
  // into view beforehand.
  page("document.querySelector('canvas.presence').scrollIntoView({ block: 'center' });");
  click("velmora_page.presenceCell(15, " + std::to_string(quarter) + ")");
  ASSERT_TRUE(harness().wait_for_page(
      "velmora_page.view().kind === 'history' && document.querySelector('.chat_target') !== null"));
  EXPECT_EQ(page("return String(velmora_page.view().day);"), "15");
  EXPECT_EQ(page("return velmora_page.recordOf(document.querySelector('.chat_target'));"), first->record);
  // offsetParent is null inside a hidden container, so this tells a panel on show from one merely
  // filled.
  EXPECT_EQ(page("return document.getElementById('history_chat').offsetParent !== null;"), true);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The cast saved by the program itself, as a script would save it.
TEST(CastSaved, AsJsonAndCsvEveryCharacterWithTheirFiguresFromTheDataFile) {
  // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array, and
  // the path is taken from it afterwards.
  char pattern[] = "/tmp/cast-saved-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  // A data home of its own keeps the run apart from the data of whoever runs the tests.
  const std::string data_home = "XDG_DATA_HOME=" + (folder / "data").string();
  for (const char* name : {"cast.json", "cast.csv"}) {
    const std::string file = (folder / name).string();
    output_of({"env", data_home.c_str(), VELMORA_EXECUTABLE, "--save", file.c_str(), "--view", "cast"});
  }
  const json saved = json::parse(read_file(folder / "cast.json"));
  const std::map<long, Speaker> all = speakers();
  // Not const, because the lookup by [] below adds an empty list for a speaker without companions,
  // who is then expected to have an empty array.
  auto shared = companions();
  ASSERT_EQ(saved.size(), all.size());
  std::set<long> players;
  for (const json& c : saved) {
    const auto found = all.find(c["player"].get<long>());
    ASSERT_NE(found, all.end()) << c.dump();
    const Speaker& s = found->second;
    players.insert(s.player);
    EXPECT_EQ(c["messages"], s.messages) << s.player;
    EXPECT_EQ(c["names"], json(names_commonest_first(s))) << s.player;
    EXPECT_EQ(c["first"], s.first) << s.player;
    EXPECT_EQ(c["last"], s.last) << s.player;
    // Unlike the page's cells, the file lists only days with messages: counts 3, 0, 5 in the first
    // slots give kFirstDay and kFirstDay + 2.
    json days = json::array();
    for (std::size_t d = 0; d < s.days.size(); d++)
      if (s.days[d] > 0) days.push_back(kFirstDay + static_cast<int>(d));
    EXPECT_EQ(c["days"], days) << s.player;
    std::map<long, long> places;
    // Starting from the speaker's total also checks that no place claims more messages than they
    // sent.
    long previous = s.messages;
    for (const json& place : c["places"]) {
      places[place["location"].get<long>()] = place["messages"].get<long>();
      EXPECT_LE(place["messages"].get<long>(), previous) << "the busiest first, " << s.player;
      previous = place["messages"].get<long>();
    }
    // Compared as maps, so places with equal counts may come in either order.
    EXPECT_EQ(places, s.places) << s.player;
    json expected_companions = json::array();
    for (const auto& [companion, scenes] : shared[s.player])
      expected_companions.push_back({{"player", companion}, {"scenes", scenes}});
    EXPECT_EQ(c["companions"], expected_companions) << s.player;
  }
  EXPECT_EQ(players.size(), saved.size()) << "a player saved twice";
  std::istringstream csv(read_file(folder / "cast.csv"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(csv, line);) lines.push_back(line);
  // One line for each speaker after the header, which holds only while no field contains a line
  // break. getline drops the \n and leaves the \r that the header check expects.
  ASSERT_EQ(lines.size(), all.size() + 1);
  EXPECT_EQ(lines[0], "player,name,names,colours,messages,first,last,days,places,companions\r");
  std::set<long> rows;
  for (std::size_t k = 1; k < lines.size(); k++) rows.insert(std::stol(lines[k].substr(0, lines[k].find(','))));
  EXPECT_EQ(rows, players);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velmora::testing
