/*
 * Parses the store's JSON files into decoded chat records and a map of location names, and
 * computes the times and texts that go with them. The log goes from data_file through decode_log,
 * which repairs each message, reads its time and drops a record that fails either step. The
 * catalogue and translation table meet in location_names. The day and clock functions share one
 * start offset, and the text functions work on strings alone, with spoken_text built from
 * message_form and shown_lines.
 */
#include "voyage_data.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace velmora::voyage_data {

namespace {

// 1970-01-12T10:00:00Z in seconds since the epoch.
constexpr long kGameStart = 11 * 86400L + 10 * 3600L;

// `from` must not be empty, since an empty match would keep the loop going for ever. The search
// resumes behind the inserted text, so a replacement is not itself searched.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

// Second 0 gives 11 whole days plus 1, day 12; day 13 begins 14 hours later, at second 50400.
int game_day(long seconds) { return static_cast<int>((kGameStart + seconds) / 86400) + 1; }

std::string game_clock(long seconds) {
  const long of_day = (kGameStart + seconds) % 86400;
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02ld:%02ld:%02ld", of_day / 3600, of_day / 60 % 60, of_day % 60);
  return clock;
}

// The remainder is taken before the division: second 0 is 36000 seconds into its day, quarter 40.
int quarter_of_day(long seconds) { return static_cast<int>((kGameStart + seconds) % 86400 / 900); }

long as_number(const nlohmann::json& value) {
  if (value.is_number_integer()) return value.get<long>();
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    std::size_t used = 0;
    // stol stops quietly at the first character that is no digit, so "12a" is caught only by
    // comparing `used` with the length. Text without a leading number makes stol itself throw.
    const long number = std::stol(text, &used);
    if (used == text.size()) return number;
  }
  throw std::invalid_argument("not a stored number: " + value.dump());
}

std::optional<nlohmann::json> decode_message(const nlohmann::json& stored) {
  if (!stored.is_string()) return std::nullopt;
  std::string repaired;
  for (const char c : stored.get_ref<const std::string&>()) {
    if (c == '\n') continue;
    repaired += c;
    if (c == '\\') repaired += c;
  }
  // With exceptions off, a failed parse gives a discarded value, which the is_object test below
  // turns away.
  nlohmann::json message = nlohmann::json::parse(repaired, nullptr, false);
  if (!message.is_object() || !message.contains("name") || !message["name"].is_string() ||
      !message.contains("message") || !message["message"].is_string())
    return std::nullopt;
  return message;
}

std::vector<LogRecord> decode_log(const nlohmann::json& log) {
  std::vector<LogRecord> records;
  for (std::size_t at = 0; at < log.size(); ++at) {
    const nlohmann::json& record = log[at];
    if (!record.is_object() || !record.contains("message") || !record.contains("time")) continue;
    auto message = decode_message(record["message"]);
    if (!message) continue;
    long time = 0;
    try {
      time = as_number(record["time"]);
    } catch (const std::exception&) {
      continue;
    }
    // `at` is the index in the whole log, so skipped records leave gaps but the numbers still
    // ascend, as Voyage::at needs.
    records.push_back({at, time, std::move(*message)});
  }
  return records;
}

std::string location_name(const nlohmann::json& place, const nlohmann::json& table) {
  const nlohmann::json name = place.value("name", nlohmann::json());
  std::string key = name.is_string() ? name.get<std::string>() : name.dump();
  if (place.value("parent_location", nlohmann::json()) == "lifeboat") return "Lifeboat " + key;
  if (table.is_object() && table.contains(key) && table[key].is_string()) return table[key].get<std::string>();
  return key;
}

std::map<long, std::string> location_names(const nlohmann::json& catalogue, const nlohmann::json& table) {
  std::map<long, std::string> names;
  for (const auto& place : catalogue) {
    if (!place.is_object() || !place.contains("id")) continue;
    try {
      // The right side is evaluated first, so an id that throws in as_number on the left adds no
      // entry.
      names[as_number(place["id"])] = location_name(place, table);
    } catch (const std::logic_error&) {
      // An id with no value names nothing, as in the page.
    }
  }
  return names;
}

std::string shown_lines(std::string text) {
  replace_all(text, "<br>", "\n");
  // "&amp;" comes last so that nothing is decoded twice: "&amp;lt;" ends as "&lt;", not "<".
  for (const auto& [reference, character] : std::vector<std::pair<std::string, std::string>>{
           {"&quot;", "\""}, {"&#039;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
    replace_all(text, reference, character);
  return text;
}

std::string copied_text(std::string_view block) {
  std::vector<std::string> lines(1);
  bool blank = false;
  for (const char c : block) {
    if (c == '\n') {
      lines.emplace_back();
      blank = false;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
      blank = true;
    } else {
      // A run of blanks is only remembered until a visible character follows, which drops it at
      // both ends of a line.
      if (blank && !lines.back().empty()) lines.back() += ' ';
      lines.back() += c;
      blank = false;
    }
  }
  std::string text = lines.front();
  // An empty last line adds a bare line feed without the indent: "a\n" stays "a\n".
  for (std::size_t k = 1; k < lines.size(); ++k)
    text += k + 1 == lines.size() && lines[k].empty() ? "\n" : "\n    " + lines[k];
  return text;
}

MessageForm message_form(const std::string& text) {
  const auto at = text.find("/me ");
  if (at == std::string::npos) return {false, text};
  return {true, text.substr(at + 4)};
}

std::string spoken_text(const nlohmann::json& message) {
  const MessageForm form = message_form(message["message"].get<std::string>());
  return shown_lines(message["name"].get<std::string>()) + (form.action ? " " : ": ") + shown_lines(form.text);
}

std::string with_commas(long count) {
  std::string digits = std::to_string(count);
  // Working from the right keeps the remaining positions valid: 1234567 becomes "1234,567", then
  // "1,234,567".
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

std::string messages_text(long count) { return with_commas(count) + (count == 1 ? " message" : " messages"); }

nlohmann::json data_file(const AssetTable& store, std::string_view key) {
  const std::optional<Bytes> file = store.fetch(key);
  if (!file) throw std::runtime_error("the store has no file " + std::string(key));
  return nlohmann::json::parse(file->begin(), file->end());
}

const LogRecord& Voyage::at(std::size_t record) const {
  // The binary search relies on ascending record numbers; for a dropped record it lands on the
  // next one, hence the equality test.
  const auto found = std::ranges::lower_bound(records, record, {}, &LogRecord::record);
  if (found == records.end() || found->record != record)
    throw std::out_of_range("no decoded record " + std::to_string(record));
  return *found;
}

Voyage read_voyage(const AssetTable& store) {
  return {decode_log(data_file(store, "/json/history.json")),
          location_names(data_file(store, "/json/locations.json"), data_file(store, "/json/translate.json"))};
}

const Voyage& embedded_voyage() {
  static const Voyage voyage = read_voyage(AssetTable::embedded());
  return voyage;
}

}  // namespace velmora::voyage_data
