// The Scenes view in the real window with the real data, the scenes
// expected by the rule written again in tests/support: a day's scenes
// listed by the key S, one read with the arrows and Enter showing exactly
// its messages in order, the next one by "]", the address bringing a scene
// and its list back after a reload, and the table of the whole voyage's
// scenes saved from the command line holding every character's message
// exactly once.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_tools.h"
#include "harness.h"
#include "screen_input.h"
#include "voyage_data.h"
#include "voyage_scenes.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using voyage_data::embedded_scenes;
using voyage_data::embedded_voyage;
using voyage_data::Scene;

// The pointers lead into the collection behind embedded_scenes() and are good only while it stays
// in place. The collection's order is kept, and the tests rely on that when they take expected[1]
// or listed[2] as the next scene.
std::vector<const Scene*> scenes_where(const std::function<bool(const Scene&)>& keep) {
  std::vector<const Scene*> kept;
  for (const Scene& scene : embedded_scenes())
    if (keep(scene)) kept.push_back(&scene);
  return kept;
}

// Keeps the order it is given, so comparing the result with the page's rows checks their order as
// well as their membership.
std::vector<std::size_t> ids_of(const std::vector<const Scene*>& scenes) {
  std::vector<std::size_t> ids;
  for (const Scene* scene : scenes) ids.push_back(scene->id);
  return ids;
}

// Groups the digits by thousands and picks the noun: 1 takes `one`, while 0 and the rest take
// `many`.
std::string count_text(std::size_t count, const char* one, const char* many) {
  std::string digits = std::to_string(count);
  // Commas go in from the right, so an insertion never shifts the places still to come: 1234567
  // becomes 1234,567 and then 1,234,567. The index is signed because a number under three digits
  // starts below zero, and stopping at 0 keeps 100 from becoming ,100.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits + " " + (count == 1 ? one : many);
}

// What the status line says of a scene read on its own.
std::string scene_name(const Scene& scene) {
  // The saved text and the printed pages open with this same line, so the tests of the command
  // line use it too. A location without a name throws from at().
  return "Scene · " + std::to_string(scene.day) + " of Nov. · " + embedded_voyage().location_names.at(scene.location) +
         " · " + voyage_data::scene_span(scene, false) + " · " +
         count_text(scene.cast.size(), "character", "characters") + " · " +
         count_text(scene.records.size(), "message", "messages");
}

// The busiest place of a day, by its scenes.
long busiest_place(int day) {
  // The day must have at least one scene, since the greatest entry is dereferenced unchecked. On a
  // tie the lowest location number wins: the map is sorted and max_element returns the first of
  // equals.
  std::map<long, int> scenes;
  for (const Scene* scene : scenes_where([&](const Scene& s) { return s.day == day; })) ++scenes[scene->location];
  return std::ranges::max_element(scenes, {}, &std::pair<const long, int>::second)->first;
}

// Drives the page with real keys and clicks, then reads the outcome back through velmora_page and
// the document.
class ScenesView : public ::testing::Test {
 protected:
  // Keys from xdotool go to whichever window has the focus, so the page must be ready, its view
  // focused and the window active before a test sends one. A failed wait here keeps the test body
  // from running.
  void SetUp() override {
    ASSERT_TRUE(harness_.wait_for_page("velmora_page.ready() && velmora_page.scenesView().ready", 60s));
    gtk_window_present(harness_.window());
    gtk_widget_grab_focus(GTK_WIDGET(harness_.view()));
    activate(harness_);
    harness_.pump(150ms);
  }
  // Takes an X key name, such as bracketright for "]". The pump gives the page time but promises
  // no result, so tests wait for the state they expect afterwards.
  void key(const char* keys) {
    xdotool(harness_, {"key", "--clearmodifiers", keys});
    harness_.pump(150ms);
  }
  // `element` is a JavaScript expression, not a selector. The position is measured just before the
  // click because the layout may have changed since the last one, and nothing is scrolled, so the
  // element must already be in view.
  void click(const std::string& element) {
    const ScreenPoint at = screen_point_of(harness_, element);
    xdotool(harness_, {"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
    harness_.pump(150ms);
  }
  json scenes() { return harness_.eval("return velmora_page.scenesView();"); }
  std::vector<std::size_t> shown_records() {
    return harness_.eval("return velmora_page.messages().map((m) => m.record);").get<std::vector<std::size_t>>();
  }
  std::string status() { return harness_.eval("return document.getElementById('history_status').textContent;"); }
  // Waits until the page reads scene `id` and holds its messages.
  bool reading(std::size_t id) {
    // The id alone could be set before the messages are there, and shown_records() would then read
    // too early.
    return harness_.wait_for_page("velmora_page.scenesView().reading === " + std::to_string(id) +
                                  " && velmora_page.view().count > 0");
  }

  // gtest builds a new fixture for each test, so no test inherits another's window.
  WindowHarness harness_;
};

TEST_F(ScenesView, ADaysScenesListedByTheKeyReadByArrowsAndEnterStepToTheNextAndBack) {
  constexpr int kDay = 21;
  const auto expected = scenes_where([](const Scene& s) { return s.day == kDay; });
  // The steps below reach expected[2], and a fourth scene keeps that one from being the last of
  // the day.
  ASSERT_GT(expected.size(), 3u);
  click("document.querySelector('.deck_button[data-day=\"21\"]')");
  ASSERT_TRUE(harness_.wait_for_page("velmora_page.view().day == 21 && velmora_page.view().count > 0"));
  // The click may leave the focus on a control; dropping it lets the S go to the page itself.
  harness_.eval("document.activeElement.blur();");
  key("s");
  ASSERT_TRUE(harness_.wait_for_page("velmora_page.scenesView().listed"));
  EXPECT_EQ(scenes()["rows"].get<std::vector<std::size_t>>(), ids_of(expected));
  EXPECT_EQ(status(), "21 of Nov. · " + count_text(expected.size(), "scene", "scenes"));
  // All three values are read in one script, so they describe the same moment.
  const json first = harness_.eval(R"(
    const row = document.querySelector('#scenes_list .scene_row');
    return { span: row.querySelector('.scene_span').textContent, place: row.querySelector('.scene_place').textContent,
             focused: document.activeElement === row };)");
  EXPECT_EQ(first["span"], voyage_data::scene_span(*expected[0], false));
  EXPECT_EQ(first["place"], embedded_voyage().location_names.at(expected[0]->location));
  EXPECT_TRUE(first["focused"].get<bool>()) << "the first row takes the focus";

  // The focus starts on the first row, so one Down reaches the second, expected[1].
  key("Down");
  key("Return");
  ASSERT_TRUE(reading(expected[1]->id));
  EXPECT_EQ(shown_records(), expected[1]->records);
  EXPECT_EQ(status(), scene_name(*expected[1]));

  key("bracketright");
  ASSERT_TRUE(reading(expected[2]->id));
  EXPECT_EQ(shown_records(), expected[2]->records);
  key("bracketleft");
  ASSERT_TRUE(reading(expected[1]->id));

  // Escape goes back one level at a time: from the scene to its list, then from the list to the
  // day's history.
  key("Escape");
  ASSERT_TRUE(harness_.wait_for_page("velmora_page.scenesView().listed"));
  EXPECT_EQ(scenes()["current"], expected[1]->id) << "the scene read last is marked in its list";
  key("Escape");
  ASSERT_TRUE(harness_.wait_for_page("!velmora_page.scenesView().open && velmora_page.view().kind === 'history'"));
  // The history is counted from the records by their game day with no speaker left out, so this is
  // not the sum of the scenes' messages.
  EXPECT_EQ(harness_.eval("return velmora_page.view().count;").get<std::size_t>(),
            std::ranges::count_if(embedded_voyage().records, [](const voyage_data::LogRecord& r) {
              return voyage_data::game_day(r.time) == kDay;
            }));
}

TEST_F(ScenesView, TheAddressBringsAPlacesSceneAndItsListBackAfterAReload) {
  constexpr int kDay = 15;
  // The place is picked from the data, so the list is the longest the day offers; the test needs
  // three scenes in it.
  const long place = busiest_place(kDay);
  const auto listed = scenes_where([&](const Scene& s) { return s.day == kDay && s.location == place; });
  ASSERT_GE(listed.size(), 3u);
  harness_.eval("velmora_page.showScenes({ day: " + std::to_string(kDay) + ", location: " + std::to_string(place) +
                " });");
  ASSERT_TRUE(harness_.wait_for_page("velmora_page.scenesView().listed"));
  EXPECT_EQ(scenes()["rows"].get<std::vector<std::size_t>>(), ids_of(listed));
  click("document.querySelectorAll('#scenes_list .scene_row')[1]");
  ASSERT_TRUE(reading(listed[1]->id));
  const std::string address = "#view=scene&id=" + std::to_string(listed[1]->id) + "&in=" + std::to_string(kDay) +
                              "&location=" + std::to_string(place);
  // Only the beginning is compared, so the page may add further parts after the location.
  ASSERT_TRUE(harness_.wait_for_page("location.hash.startsWith('" + address + "')")) << address;

  harness_.reload();
  ASSERT_TRUE(reading(listed[1]->id));
  EXPECT_EQ(shown_records(), listed[1]->records);
  EXPECT_EQ(status(), scene_name(*listed[1]));
  EXPECT_EQ(harness_.eval("return document.getElementById('location').value;"), std::to_string(place));
  // The window is activated again and the focus dropped, so that the next key reaches the reloaded
  // page.
  activate(harness_);
  harness_.eval("document.activeElement.blur();");
  key("bracketright");
  // Other places may have scenes between these two, so landing on listed[2] shows that the reload
  // kept the place's list and not just the day's.
  ASSERT_TRUE(reading(listed[2]->id)) << "the next scene of the place's list";
  EXPECT_EQ(shown_records(), listed[2]->records);
}

TEST_F(ScenesView, ADaysMessageNamesItsSceneAndItsMenuReadsIt) {
  // Day 12 as at start: the first message in view is the day's first.
  const auto day = scenes_where([](const Scene& s) { return s.day == 12; });
  const std::size_t first = embedded_voyage().records.front().record;
  // Looks for the scene that opens with the voyage's first record. Were that record in no scene's
  // front on day 12, the assertion below would stop the test before the dereference.
  const auto holding = std::ranges::find_if(day, [&](const Scene* s) { return s->records.front() == first; });
  ASSERT_NE(holding, day.end());
  ASSERT_TRUE(harness_.wait_for_page("!document.getElementById('scene_here').hidden"));
  EXPECT_EQ(harness_.eval("return document.getElementById('scene_here').textContent;"),
            "Scene " + voyage_data::scene_span(**holding, false) + " · " +
                embedded_voyage().location_names.at((*holding)->location));
  click("document.getElementById('scene_here')");
  ASSERT_TRUE(reading((*holding)->id));
  EXPECT_EQ(shown_records(), (*holding)->records);
}

// ---- From the command line -------------------------------------------------------

std::string read_file(const fs::path& path) {
  // Binary mode keeps the bytes as written, including the \r that the CSV test expects. A file
  // that can't be opened gives an empty string, which then fails the caller's checks.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the program itself for each save and needs no window harness; every test writes into its
// own temporary folder.
class SavedScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/scenes-cli-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Saves FILE `name` from the command line, with `view` after it.
  void save(const std::string& name, std::vector<std::string> view) {
    std::vector<std::string> args{"--save", (folder_ / name).string()};
    args.insert(args.end(), view.begin(), view.end());
    const ProgramRun run = run_argv({VELMORA_EXECUTABLE}, args);
    // A failed run is reported with its error output, but the test goes on to read the file.
    EXPECT_EQ(run.status, 0) << run.err;
  }
  fs::path folder_;
};

TEST_F(SavedScenes, TheVoyagesTableHoldsEachSceneAndEveryCharactersMessageExactlyOnce) {
  save("scenes.json", {});
  // With exceptions off, bad JSON yields a discarded value, which the array check below turns into
  // an ordinary failure.
  const json table = json::parse(read_file(folder_ / "scenes.json"), nullptr, false);
  ASSERT_TRUE(table.is_array());
  const auto& expected = embedded_scenes();
  ASSERT_EQ(table.size(), expected.size());
  const std::set<long> masters = voyage_data::master_speakers(embedded_voyage());
  std::map<std::size_t, int> seen;
  for (std::size_t k = 0; k < table.size(); ++k) {
    const json& row = table[k];
    const Scene& scene = expected[k];
    SCOPED_TRACE(row.dump().substr(0, 200));
    // The rows are paired with the scenes by position, so a wrong id ends the test: later
    // comparisons would set different scenes side by side.
    ASSERT_EQ(row["id"], scene.id);
    EXPECT_EQ(row["day"], scene.day);
    EXPECT_EQ(row["location"], scene.location);
    EXPECT_EQ(row["place"], embedded_voyage().location_names.at(scene.location));
    EXPECT_EQ(row["start"], scene.start);
    EXPECT_EQ(row["end"], scene.end);
    EXPECT_EQ(row["messages"].get<std::vector<std::size_t>>(), scene.records);
    ASSERT_EQ(row["cast"].size(), scene.cast.size());
    for (std::size_t c = 0; c < scene.cast.size(); ++c) {
      EXPECT_EQ(row["cast"][c]["player"], scene.cast[c].player);
      EXPECT_EQ(row["cast"][c]["name"], scene.cast[c].name);
      EXPECT_EQ(row["cast"][c]["messages"], scene.cast[c].messages);
    }
    for (const auto& record : row["messages"]) ++seen[record.get<std::size_t>()];
  }
  std::size_t characters = 0;
  for (const auto& record : embedded_voyage().records) {
    // Messages by the master speakers belong to no scene and are not expected in the table.
    if (masters.contains(voyage_data::as_number(record.message["id"]))) continue;
    ++characters;
    // Indexing adds a zero for a record the table lacks, so a missing message fails here just as a
    // repeated one does.
    EXPECT_EQ(seen[record.record], 1) << "record " << record.record;
  }
  // By now each character's record has a key, so a larger size means a foreign one: three
  // characters' records plus one master's in the table give 4 against 3.
  EXPECT_EQ(seen.size(), characters) << "the table holds no other record";
}

TEST_F(SavedScenes, APlayersScenesAsCsvAndASceneAsText) {
  constexpr long kPlayer = 176;
  const auto theirs = scenes_where([](const Scene& s) {
    return std::ranges::any_of(s.cast, [](const voyage_data::CastMember& m) { return m.player == kPlayer; });
  });
  ASSERT_FALSE(theirs.empty());
  save("theirs.csv", {"--view", "scenes&player=" + std::to_string(kPlayer)});
  std::istringstream lines(read_file(folder_ / "theirs.csv"));
  std::vector<std::string> ids;
  std::string line;
  std::getline(lines, line);
  // getline drops only the \n, so the \r shows that lines end in CRLF.
  EXPECT_EQ(line, "id,day,start,end,start_clock,end_clock,location,place,characters,messages,cast\r");
  while (std::getline(lines, line)) ids.push_back(line.substr(0, line.find(',')));
  std::vector<std::string> expected;
  for (const Scene* scene : theirs) expected.push_back(std::to_string(scene->id));
  EXPECT_EQ(ids, expected);

  // A scene is saved under its name, then its messages in order, each
  // opening with its place and clock (the day's too past midnight).
  const Scene& scene = *theirs.front();
  save("scene.txt", {"--view", "view=scene&id=" + std::to_string(scene.id)});
  const std::string text = read_file(folder_ / "scene.txt");
  EXPECT_TRUE(text.starts_with(scene_name(scene) + "\n\n")) << text.substr(0, 200);
  // Decided once for the whole scene: if it starts on one day and ends on another, all its
  // messages carry the day, even those before midnight.
  const bool across_days = voyage_data::game_day(scene.start) != voyage_data::game_day(scene.end);
  std::size_t at = 0;
  for (const std::size_t record : scene.records) {
    const voyage_data::LogRecord& r = embedded_voyage().at(record);
    const std::string clock =
        (across_days ? std::to_string(voyage_data::game_day(r.time)) + " Nov. " : "") + voyage_data::game_clock(r.time);
    const std::string opening = "\n\n(" +
                                embedded_voyage().location_names.at(voyage_data::as_number(r.message["locationId"])) +
                                ", " + clock + ") " + voyage_data::shown_lines(r.message["name"].get<std::string>());
    // Each search starts after the previous find, which proves the order. Moving on by one makes
    // two messages with the same opening need two blocks.
    at = text.find(opening, at);
    ASSERT_NE(at, std::string::npos) << "record " << record << ": " << opening;
    ++at;
  }
  // and no other: every message of a scene is said at its place
  const std::string place = "\n\n(" + embedded_voyage().location_names.at(scene.location) + ", ";
  std::size_t blocks = 0;
  // The loop above would overlook extra blocks, so the openings at this place are counted as well.
  for (std::size_t found = text.find(place); found != std::string::npos; found = text.find(place, found + 1)) ++blocks;
  EXPECT_EQ(blocks, scene.records.size());
}

TEST_F(SavedScenes, ADaysListOfScenesAsAWebPageAndAsAPdf) {
  constexpr int kDay = 21;
  const auto listed = scenes_where([](const Scene& s) { return s.day == kDay; });
  save("day.html", {"--view", "view=21&scenes=1"});
  const std::string html = read_file(folder_ / "day.html");
  const std::string title = "Scenes · 21 of Nov. · " + count_text(listed.size(), "scene", "scenes");
  EXPECT_NE(html.find("<title>" + title + "</title>"), std::string::npos) << html.substr(0, 400);
  std::size_t rows = 0;
  for (std::size_t at = html.find("<p class=\"message\">"); at != std::string::npos;
       at = html.find("<p class=\"message\">", at + 1))
    ++rows;
  // Each listed scene is one message paragraph, so the paragraphs count the rows.
  EXPECT_EQ(rows, listed.size());
  EXPECT_NE(html.find("<p class=\"message\">" + voyage_data::scene_span(*listed.front(), false) + " · "),
            std::string::npos);

  // A scene's printed pages: its name, then its messages.
  const Scene& scene = *listed.front();
  save("scene.pdf", {"--view", "view=scene&id=" + std::to_string(scene.id)});
  const std::string pdf = (folder_ / "scene.pdf").string();
  // The final "-" sends the extracted text to standard output, where output_of picks it up.
  const std::string text = output_of({"pdftotext", "-enc", "UTF-8", pdf.c_str(), "-"});
  EXPECT_TRUE(text.starts_with(scene_name(scene))) << text.substr(0, 200);
  const std::string first_clock = voyage_data::game_clock(embedded_voyage().at(scene.records.front()).time);
  const std::string last_clock = voyage_data::game_clock(embedded_voyage().at(scene.records.back()).time);
  // Only the first and last clocks are looked for, enough to show that the pages run from the
  // scene's beginning to its end.
  EXPECT_NE(text.find(", " + first_clock + ") "), std::string::npos);
  EXPECT_NE(text.find(", " + last_clock + ") "), std::string::npos);
}

}  // namespace
}  // namespace velmora::testing
