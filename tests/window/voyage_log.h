#pragma once
// The data files as the real-window tests read them from the store, apart
// from the page's code: the chat log's records with their messages decoded
// by the log's repair (line feeds dropped, backslashes doubled).

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmora::testing {

// A data file of the store, parsed.
nlohmann::json data_file(const char* path);

// Ids are stored as decimal text or as numbers.
long as_number(const nlohmann::json& value);

struct LogRecord {
  long time;               // game seconds since day 12 at 10:00:00
  nlohmann::json message;  // the decoded ChatMessage
};

// Every record of the log, in file order (a record's index is its place here).
const std::vector<LogRecord>& log_records();

// The name that the page shows for each location id: a lifeboat by its
// number, any other place by the translation table's text under its key.
const std::map<long, std::string>& location_names();

// A stored text as the reader sees it: the log's five character references
// decoded, each "<br>" a line break.
std::string shown_lines(std::string text);

}  // namespace velmora::testing
