// The voyage's data rules that the real-window tests and the benchmark share,
// on small records made here, and the store's real data set read through them.

#include "voyage_data.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace velmora::voyage_data {
namespace {

using json = nlohmann::json;

// Game times are seconds counted from time 0, so the cases below are written as whole days and
// hours added to that start.
constexpr long kDay = 86400;
constexpr long kHour = 3600;

// The next midnight comes 14 hours after time 0. The cases pair the last second of a day with the
// first of the next: 14 * 3600 - 1 = 50399 is still day 12, 50400 is day 13. One second before day
// 12 must give 11, so the division has to round down for negative times, not towards zero. Day 22
// shows that the result is not held to the voyage's last day.
TEST(VoyageData, GameDayTurnsAtUtcMidnight) {
  struct Case {
    long seconds;
    int day;
  };
  // Time 0 is 10:00:00 of day 12.
  for (const auto& [seconds, day] : std::vector<Case>{
           {-10 * kHour - 1, 11},
           {-10 * kHour, kFirstDay},
           {0, kFirstDay},
           {14 * kHour - 1, kFirstDay},
           {14 * kHour, 13},
           {8 * kDay + 14 * kHour - 1, 20},
           {8 * kDay + 14 * kHour, kLastDay},
           {9 * kDay + 14 * kHour - 1, kLastDay},
           {9 * kDay + 14 * kHour, 22},
       })
    EXPECT_EQ(game_day(seconds), day) << seconds;
}

// A quarter is the hour times four plus the minutes over 15, rounded down, so it runs from 0 to
// 95. The last case is 5:14:59 after 10:00:00 eight days on: 15:14:59, the final second of quarter
// 15 * 4 = 60.
TEST(VoyageData, TheClockAndQuarterAreOfTheGameDay) {
  for (const auto& [seconds, clock, quarter] : std::vector<std::tuple<long, std::string, int>>{
           {0, "10:00:00", 40},
           {14 * kHour - 1, "23:59:59", 95},
           {14 * kHour, "00:00:00", 0},
           {8 * kDay + 5 * kHour + 14 * 60 + 59, "15:14:59", 60},
       }) {
    EXPECT_EQ(game_clock(seconds), clock) << seconds;
    EXPECT_EQ(quarter_of_day(seconds), quarter) << seconds;
  }
}

TEST(VoyageData, IdsAreDecimalTextOrNumbers) {
  EXPECT_EQ(as_number(json("42")), 42);
  EXPECT_EQ(as_number(json(42)), 42);
  EXPECT_EQ(as_number(json("-7")), -7);
  EXPECT_EQ(as_number(json("1000017")), 1000017);
  // The whole text must be the number: "4x" is refused, not read as 4, and 1.5 is refused, not cut
  // to 1. Empty text throws too and does not pass for 0.
  for (const json& none : {json(""), json("4x"), json("x"), json(nullptr), json(1.5), json::array({1})})
    EXPECT_THROW(as_number(none), std::invalid_argument) << none.dump();
}

TEST(VoyageData, AStoredMessageIsRepairedThenParsed) {
  struct Case {
    const char* stored;
    const char* text;  // the decoded message's text
  };
  // The inputs are not all valid JSON, so a plain parse would fail on some and change others: `\t`
  // in the path would become a tab. Each stored backslash has to come out as one backslash, even
  // just before the closing quote, where JSON would take the pair for an escaped quote.
  for (const auto& [stored, text] : std::vector<Case>{
           {R"({"name":"A","message":"as it stands"})", "as it stands"},
           // A line feed follows each "<br>" and is dropped; one inside the JSON's blanks too.
           {"{\"name\":\"A\",\n\"message\":\"one<br>\ntwo\"}", "one<br>two"},
           // A typed backslash is read as itself, never as an escape.
           {R"({"name":"A","message":"C:\temp\new"})", R"(C:\temp\new)"},
           {R"({"name":"A","message":"ends in \"})", R"(ends in \)"},
           {R"({"name":"A","message":"\\"})", R"(\\)"},
           {"{\"name\":\"A\",\"message\":\"a\\\nb\"}", R"(a\b)"},
           {R"({"name":"A","message":"\u0041"})", R"(\u0041)"},
       }) {
    const auto message = decode_message(json(stored));
    // Ends the test here on an empty result, as the lines below dereference it.
    ASSERT_TRUE(message) << stored;
    EXPECT_EQ((*message)["message"], text) << stored;
    EXPECT_EQ((*message)["name"], "A") << stored;
  }
}

TEST(VoyageData, ABadRecordDecodesToNothing) {
  // Each of these gives an empty result and no exception: a value that is not text (even an object
  // with both fields), text that is cut short, JSON that is no object, and a name or message that
  // is missing or not text.
  for (const json& stored : {
           json(5),
           json(nullptr),
           json::object({{"name", "A"}, {"message", "an object, not its text"}}),
           json("{\"name\":\"A\",\"message\":\"cut"),
           json("[\"name\", \"message\"]"),
           json("null"),
           json(R"({"name":1,"message":"x"})"),
           json(R"({"name":"A","message":null})"),
           json(R"({"name":"A"})"),
       })
    EXPECT_FALSE(decode_message(stored)) << stored.dump();
}

TEST(VoyageData, TheLogKeepsEachRecordsPlaceAndLeavesBadOnesOut) {
  // Five entries, of which the first and the last are good. Times come both as text and as a
  // number.
  const json log = json::array({
      {{"time", "0"}, {"message", R"({"name":"A","message":"first","id":"3","locationId":1})"}},
      {{"time", "5"}, {"message", "{broken"}},
      {{"time", ""}, {"message", R"({"name":"B","message":"no time"})"}},
      nullptr,
      {{"time", 50400}, {"message", R"({"name":"C","message":"next day"})"}},
  });
  const std::vector<LogRecord> records = decode_log(log);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].record, 0u);
  EXPECT_EQ(records[0].time, 0);
  EXPECT_EQ(records[0].message["message"], "first");
  // The record number is the entry's index in the log, not its place among the decoded ones: the
  // second survivor keeps 4.
  EXPECT_EQ(records[1].record, 4u);
  EXPECT_EQ(game_day(records[1].time), 13);
  EXPECT_EQ(records[1].message["name"], "C");

  const Voyage voyage{records, {}};
  EXPECT_EQ(voyage.at(4).message["name"], "C");
  EXPECT_EQ(voyage.at(0).message["name"], "A");
  // Record 1 would be a valid index into the two decoded records, yet it throws, since at() goes
  // by record number. 1 and 3 were left out and 5 is past the log's end.
  for (const std::size_t missing : {1u, 3u, 5u}) EXPECT_THROW(voyage.at(missing), std::out_of_range) << missing;
}

TEST(VoyageData, LocationsAreNamedAsThePageNamesThem) {
  const json table = {{"LOCATION_1", "Ward"}, {"LOCATION_3", "Bridge"}, {"LOCATION_4", 7}};
  const json catalogue = json::array({
      {{"id", "1"}, {"name", "LOCATION_1"}, {"parent_location", "deck"}},
      {{"id", 2}, {"name", "LOCATION_2"}, {"parent_location", "deck"}},
      {{"id", "3"}, {"name", "LOCATION_3"}, {"parent_location", "lifeboat"}},
      {{"id", "4"}, {"name", "LOCATION_4"}},
      {{"id", "5"}, {"name", 12}, {"parent_location", "lifeboat"}},
      {{"id", "6"}, {"name", "LOCATION_1"}},
      {{"id", "6"}, {"name", "LOCATION_3"}},
      {{"id", ""}, {"name", "LOCATION_1"}},
  });
  // Eight entries give six names: the two with id 6 share one, and the entry with an empty id is
  // skipped without failing the rest.
  EXPECT_EQ(location_names(catalogue, table), (std::map<long, std::string>{
                                                  {1, "Ward"},                 // the table's text under the key
                                                  {2, "LOCATION_2"},           // no text: the key
                                                  {3, "Lifeboat LOCATION_3"},  // a lifeboat never by the table
                                                  {4, "LOCATION_4"},           // a text that is no text: the key
                                                  {5, "Lifeboat 12"},          // a lifeboat by its number
                                                  {6, "Bridge"},               // the last record of an id
                                              }));
  EXPECT_EQ(location_name(catalogue[0], json()), "LOCATION_1") << "without a table, every key stands";
}

TEST(VoyageData, ShownLinesDecodeTheLogsReferencesOnce) {
  // The last reference guards the single pass: `&amp;lt;` must stop at `&lt;`, where decoding
  // `&amp;` first and `&lt;` after it would go on to `<`.
  EXPECT_EQ(shown_lines("&lt;b&gt; &quot;x&quot; it&#039;s<br>&amp;lt;"), "<b> \"x\" it's\n&lt;");
  EXPECT_EQ(shown_lines("a<br><br>b &amp;amp;"), "a\n\nb &amp;");
}

TEST(VoyageData, CopiedTextReadsAsTheScreenWithFurtherLinesIndented) {
  using Case = std::tuple<std::string, std::string>;
  // Runs of blanks shrink to one and those at a line's ends go, before four spaces are put in
  // front of each further line. An empty line between others gets the four spaces as well, but
  // nothing follows the final line feed.
  for (const auto& [block, copied] : std::vector<Case>{
           {"(Ward, 10:00:00) Oliver  Jennings : a \t b", "(Ward, 10:00:00) Oliver Jennings : a b"},
           {" one \n two\n\nthree\n", "one\n    two\n    \n    three\n"},
       })
    EXPECT_EQ(copied_text(block), copied) << block;
}

TEST(VoyageData, AnActionShowsWhatFollowsItsFirstMarkAfterTheName) {
  using Case = std::tuple<std::string, std::string>;
  // Without the mark, a colon parts name and text. With it, whatever stood before the first `/me`
  // is lost, a second one stays as text, and the match is by exact case, so `/Me` is plain speech.
  for (const auto& [stored, spoken] : std::vector<Case>{
           {"Keep him warm.", "Ann Lee: Keep him warm."},
           {"/me waves &quot;hi&quot;", "Ann Lee waves \"hi\""},
           {"so /me sighs /me twice", "Ann Lee sighs /me twice"},
           {"/Me no action", "Ann Lee: /Me no action"},
       })
    EXPECT_EQ(spoken_text(json({{"name", "Ann Lee"}, {"message", stored}})), spoken) << stored;
}

// The store's data set through the same rules: every record decodes, every
// day of the voyage has messages and no message falls outside it, and every
// message's place has a name.
TEST(VoyageData, TheStoresDataSetReadsWhole) {
  const Voyage& voyage = embedded_voyage();
  const AssetTable store = AssetTable::embedded();
  // Bad records are left out silently, so only the count shows that one was lost.
  EXPECT_EQ(voyage.records.size(), data_file(store, "/json/history.json").size()) << "a record did not decode";
  std::set<int> days;
  for (const auto& record : voyage.records) {
    days.insert(game_day(record.time));
    EXPECT_TRUE(voyage.location_names.contains(as_number(record.message["locationId"]))) << record.record;
    // One failure is enough, as a fault in the data could repeat for thousands of records.
    // HasFailure() also sees a failed count above, and after an early stop `days` is incomplete,
    // so the comparison below may fail merely as a consequence.
    if (HasFailure()) break;
  }
  std::set<int> voyage_days;
  for (int day = kFirstDay; day <= kLastDay; ++day) voyage_days.insert(day);
  // Equal sets check both directions: a day without messages and a message outside the voyage each
  // break it.
  EXPECT_EQ(days, voyage_days);
  // A path that the store lacks throws, so a misspelt name cannot pass for an empty data set.
  EXPECT_THROW(data_file(store, "/json/missing.json"), std::runtime_error);
}

}  // namespace
}  // namespace velmora::voyage_data
