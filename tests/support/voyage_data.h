#pragma once
// The voyage's data rules, written once apart from the page's code, for the
// real-window tests and the benchmark: the days the voyage spans, the game
// day of a record's time, ids read as numbers, the chat log's records
// decoded by the log's repair, and the names the page gives locations.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/asset_table.h"

namespace velmora::voyage_data {

inline constexpr int kFirstDay = 12;
inline constexpr int kLastDay = 21;

// Day of month of a record's time: 1970-01-12T10:00:00Z plus `seconds`, in
// UTC (within January 1970, which holds every day of the game).
int game_day(long seconds);

// Clock of a record's time on its game day, "hh:mm:ss", and the quarter of
// an hour of that day it falls in (0 to 95).
std::string game_clock(long seconds);
int quarter_of_day(long seconds);

// Ids and times are stored as decimal text or as numbers; anything else
// throws std::invalid_argument (std::out_of_range beyond a long).
long as_number(const nlohmann::json& value);

// A stored message is JSON written without escaping the line feeds and
// backslashes that the player typed: dropping the line feeds and doubling
// every backslash makes it parse. Nothing for a bad record: the stored value
// is not text, is still not JSON, or is not an object with a text `name` and
// `message`.
std::optional<nlohmann::json> decode_message(const nlohmann::json& stored);

struct LogRecord {
  std::size_t record;      // its place in the log, as the page numbers it
  long time;               // game seconds since day 12 at 10:00:00
  nlohmann::json message;  // the decoded ChatMessage
};

// The records of a parsed chat log that decode, in log order; a bad record
// (see decode_message, or a time that is no number) is left out, as the page
// leaves it out of every view.
std::vector<LogRecord> decode_log(const nlohmann::json& log);

// The name that the page shows for a location record: a lifeboat by its
// number, any other place by the translation table's text under its key, or
// the key itself where the table has no text for it.
std::string location_name(const nlohmann::json& place, const nlohmann::json& table);

// location_name() of every record of the catalogue by id; where several
// records share an id, the last one names it, and a record whose id is no
// number names nothing.
std::map<long, std::string> location_names(const nlohmann::json& catalogue, const nlohmann::json& table);

// A stored text as the reader sees it: the log's five character references
// decoded, each "<br>" a line break.
std::string shown_lines(std::string text);

// A stored text holding "/me " is an action: only what follows its first
// occurrence is shown.
struct MessageForm {
  bool action;
  std::string text;
};
MessageForm message_form(const std::string& text);

// A block's text as a text made from the view holds it (the clipboard, a
// saved .txt): as the screen shows it, each run of blanks (space, tab,
// carriage return, form feed) one space and none at a line's start or end;
// every line after the first, an empty one too, opens with four spaces.
std::string copied_text(std::string_view block);

// A decoded message's name and text as its block reads them, in one run:
// "Name: text", or "Name text" for an action, both as shown_lines has them.
std::string spoken_text(const nlohmann::json& message);

// A count as the page writes it: "4,207".
std::string with_commas(long count);

// A count of messages as the page writes it: "1 message", "4,207 messages".
std::string messages_text(long count);

// A data file of the store ("/json/history.json"), parsed; throws when the
// store lacks it or it is not JSON.
nlohmann::json data_file(const AssetTable& store, std::string_view key);

// The data set as the page reads it from src/json/ through the store.
struct Voyage {
  std::vector<LogRecord> records;
  std::map<long, std::string> location_names;

  // The decoded record at place `record` of the log; throws
  // std::out_of_range for a bad record or one past the end.
  const LogRecord& at(std::size_t record) const;
};

Voyage read_voyage(const AssetTable& store);

// read_voyage() of the store compiled into this executable, read once.
const Voyage& embedded_voyage();

}  // namespace velmora::voyage_data
