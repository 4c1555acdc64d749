#include "voyage_log.h"

#include <algorithm>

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
      for (char c : stored) repaired += c == '\\' ? std::string("\\\\") : std::string(1, c);
      out.push_back({std::stol(record["time"].get<std::string>()), nlohmann::json::parse(repaired)});
    }
    return out;
  }();
  return records;
}

}  // namespace velmora::testing
