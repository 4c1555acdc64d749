/*
 * Reads the page's JSON data files through the window harness's assets and turns them into values
 * to compare with what a window shows. The record list and the name table are each built on first
 * use and kept for the rest of the run, so later calls return the same object. Stored texts are
 * turned into their visible form separately, by shown_lines.
 */
#include "voyage_log.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "harness.h"

namespace velmora::testing {

nlohmann::json data_file(const char* path) {
  const auto file = WindowHarness::context().assets.fetch(path).value();
  return nlohmann::json::parse(file.begin(), file.end());
}

long as_number(const nlohmann::json& value) {
  return value.is_string() ? std::stol(value.get<std::string>()) : value.get<long>();
}

const std::vector<LogRecord>& log_records() {
  static const std::vector<LogRecord> records = [] {
    std::vector<LogRecord> out;
    for (const auto& record : data_file("/json/history.json")) {
      std::string stored = record["message"].get<std::string>();
      std::erase(stored, '\n');
      std::string repaired;
      // Doubled, a backslash parses back to itself: a stored backslash followed by n stays those
      // two characters instead of becoming a line feed.
      for (char c : stored) repaired += c == '\\' ? std::string("\\\\") : std::string(1, c);
      out.push_back({std::stol(record["time"].get<std::string>()), nlohmann::json::parse(repaired)});
    }
    return out;
  }();
  return records;
}

const std::map<long, std::string>& location_names() {
  static const std::map<long, std::string> names = [] {
    const nlohmann::json table = data_file("/json/translate.json");
    std::map<long, std::string> out;
    for (const auto& place : data_file("/json/locations.json")) {
      const std::string key = place["name"].get<std::string>();
      out[as_number(place["id"])] =
          place["parent_location"] == "lifeboat" ? "Lifeboat " + key : table[key].get<std::string>();
    }
    return out;
  }();
  return names;
}

namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // Resumes behind the inserted text, so a replacement is never scanned again.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string shown_lines(std::string text) {
  replace_all(text, "<br>", "\n");
  // &amp; comes last: "&amp;lt;" must end as "&lt;", and decoding it earlier would make it "<".
  for (const auto& [reference, character] : std::vector<std::pair<std::string, std::string>>{
           {"&quot;", "\""}, {"&#039;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
    replace_all(text, reference, character);
  return text;
}

}  // namespace velmora::testing
