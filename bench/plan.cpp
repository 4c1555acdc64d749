#include "plan.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "text.h"
#include "voyage_data.h"

namespace velmora::bench {

namespace {

using json = nlohmann::json;
using voyage_data::as_number;

// The values of the options of the page's list `list`, in its markup.
std::vector<long> list_values(const std::string& page, const std::string& list) {
  const auto start = page.find("<select id=\"" + list + "\">");
  const auto end = page.find("</select>", start);
  const std::string options = page.substr(start, end - start);
  std::vector<long> values;
  const std::regex option("<option value=\"([0-9]+)\"");
  for (auto it = std::sregex_iterator(options.begin(), options.end(), option); it != std::sregex_iterator(); ++it)
    values.push_back(std::stol((*it)[1]));
  return values;
}

// ---- Words of the log, for the search queries ---------------------------------

// Words are runs of Latin and Cyrillic letters; these fold their case.
bool is_latin(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_letter(char32_t c) { return is_latin(c) || (c >= 0x400 && c <= 0x45F); }

char32_t lower_case(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

std::string upper_case(const std::string& word) {
  std::string out;
  for (std::size_t at = 0; at < word.size();) {
    char32_t c = next_code_point(word, at);
    if ((c >= U'a' && c <= U'z') || (c >= 0x430 && c <= 0x44F)) c -= 0x20;
    else if (c >= 0x450 && c <= 0x45F) c -= 0x50;
    append_utf8(out, c);
  }
  return out;
}

// A shown text with its line breaks and character references as blanks:
// enough to find its words.
std::string plain_words(const std::string& text) {
  static const std::regex breaks("<br>|&[#0-9A-Za-z]{1,8};");
  return std::regex_replace(text, breaks, " ");
}

// How many messages hold each word (lower case, by whole words), and each
// pair of words written one blank apart.
struct WordCounts {
  std::map<std::string, int> words;
  std::map<std::pair<std::string, std::string>, int> pairs;

  void add(const std::string& text) {
    std::set<std::string> seen_words;
    std::set<std::pair<std::string, std::string>> seen_pairs;
    std::string previous;
    std::size_t previous_end = std::string::npos;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t start = at;
      if (!is_letter(next_code_point(text, at))) continue;
      std::string word;
      for (at = start; at < text.size();) {
        const std::size_t before = at;
        const char32_t c = next_code_point(text, at);
        if (!is_letter(c)) {
          at = before;
          break;
        }
        append_utf8(word, lower_case(c));
      }
      if (previous_end != std::string::npos && start == previous_end + 1 && text[previous_end] == ' ')
        seen_pairs.emplace(previous, word);
      seen_words.insert(word);
      previous = word;
      previous_end = at;
    }
    for (const auto& word : seen_words) ++words[word];
    for (const auto& pair : seen_pairs) ++pairs[pair];
  }

  // The word held by most messages (the first in order among equals) that
  // passes `wanted`; with `fewest`, held by fewest, at least two.
  std::string pick(const std::function<bool(const std::string&)>& wanted, bool fewest = false) const {
    std::string best;
    int best_count = 0;
    for (const auto& [word, count] : words) {
      if (!wanted(word) || (fewest && count < 2)) continue;
      if (best.empty() || (fewest ? count < best_count : count > best_count)) {
        best = word;
        best_count = count;
      }
    }
    return best;
  }
};

bool latin_word(const std::string& word, std::size_t letters) {
  return word.size() >= letters && std::ranges::all_of(word, [](char c) { return c >= 'a' && c <= 'z'; });
}

bool cyrillic_word(const std::string& word, std::size_t letters) {
  std::size_t at = 0;
  return code_points(word) >= letters && !is_latin(next_code_point(word, at));
}

// The search queries, each chosen from the log so that it is real: the
// words of the texts held by most messages, the word held by fewest (names
// and locations counted too, since the search reads them), a Cyrillic word
// in upper case, a phrase, the busiest speaker's name and location's name,
// one letter, a text that the log does not hold, a pasted slice of a long
// message, the rare word typed a letter at a time, and the commonest word
// with the busiest speaker chosen in the list.
json search_queries(const WordCounts& texts, const WordCounts& everything, const std::string& speaker,
                    const std::string& location, const std::string& paste, long player, const std::string& log) {
  const std::string common = texts.pick([](const std::string& word) { return latin_word(word, 5); });
  const std::string second = texts.pick([&](const std::string& word) { return latin_word(word, 5) && word != common; });
  const std::string rare = everything.pick([](const std::string& word) { return latin_word(word, 7); }, true);
  const std::string cyrillic = texts.pick([](const std::string& word) { return cyrillic_word(word, 5); });
  std::pair<std::string, std::string> phrase;
  int phrase_count = 0;
  for (const auto& [pair, count] : texts.pairs) {
    if (latin_word(pair.first, 4) && latin_word(pair.second, 4) && count > phrase_count) {
      phrase = pair;
      phrase_count = count;
    }
  }
  std::string lower_log = log;
  std::ranges::transform(lower_log, lower_log.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string absent = "zqxj";
  while (lower_log.find(absent) != std::string::npos) absent += 'q';
  json queries = json::array();
  const auto add = [&](const char* key, const std::string& label, const std::string& query) {
    queries.push_back({{"key", key}, {"label", label}, {"query", query}});
  };
  add("common", "common word", common);
  add("rare", "rare word", rare);
  add("cyrillic", "Cyrillic word, upper case", upper_case(cyrillic));
  add("phrase", "phrase in quotes", "\"" + phrase.first + " " + phrase.second + "\"");
  add("speaker", "speaker's name", speaker);
  add("location", "location name", location);
  add("two_words", "two words", common + " " + second);
  add("letter", "one letter", "a");
  add("none", "no match", absent);
  add("paste", "200-character paste", paste);
  add("player", "common word, player " + std::to_string(player), common);
  queries.back()["player"] = player;
  json typed = json::array();
  std::string prefix;
  for (std::size_t at = 0; at < rare.size();) {
    append_utf8(prefix, next_code_point(rare, at));
    typed.push_back(prefix);
  }
  return {{"queries", queries}, {"typed", typed}};
}

}  // namespace

// The log's records as the page decodes them (voyage_data.h); the speakers
// and locations that the lists offer, from the page's markup.
json make_plan(const AssetTable& store) {
  const Bytes log = store.fetch("/json/history.json").value();
  const Bytes page_bytes = store.fetch("/index.html").value();
  const std::string page(page_bytes.begin(), page_bytes.end());
  const auto places = voyage_data::location_names(voyage_data::data_file(store, "/json/locations.json"),
                                                  voyage_data::data_file(store, "/json/translate.json"));
  std::map<int, int> days;
  std::map<long, int> locations;
  std::map<long, int> players;
  std::map<long, std::map<std::string, int>> speaker_names;
  WordCounts texts;
  WordCounts everything;
  std::string paste;
  for (const auto& [record, time, message] : voyage_data::decode_log(json::parse(log.begin(), log.end()))) {
    const int day = voyage_data::game_day(time);
    ++days[day];
    const std::string name = message["name"];
    const std::string text = voyage_data::message_form(message["message"].get<std::string>()).text;
    const auto place = places.find(as_number(message["locationId"]));
    texts.add(plain_words(text));
    everything.add(plain_words((place == places.end() ? std::string() : place->second) + " | " + name + " | " + text));
    ++speaker_names[as_number(message["id"])][name];
    // A slice that reads the same shown as stored, with no quote to make a phrase of it.
    if (paste.empty() && code_points(text) >= 200 && text.find_first_of("&<\\\"\n") == std::string::npos &&
        text.find("\u201C") == std::string::npos && text.find("\u201D") == std::string::npos &&
        text.find("\u201E") == std::string::npos) {
      std::size_t at = 0;
      for (int i = 0; i < 200; ++i) next_code_point(text, at);
      paste = text.substr(0, at);
    }
    if (day == voyage_data::kLastDay) {
      ++locations[as_number(message["locationId"])];
      ++players[as_number(message["id"])];
    }
  }
  auto busiest = [](const std::map<long, int>& counts, const std::vector<long>& offered) {
    std::pair<long, int> best{0, 0};
    for (long value : offered) {
      const auto it = counts.find(value);
      if (value != 0 && it != counts.end() && it->second > best.second) best = *it;
    }
    return json{{"value", best.first}, {"blocks", best.second}};
  };
  json plan;
  for (int day = voyage_data::kFirstDay; day <= voyage_data::kLastDay; ++day)
    plan["days"][std::to_string(day)] = days[day];
  plan["location"] = busiest(locations, list_values(page, "location"));
  plan["player"] = busiest(players, list_values(page, "player"));
  const auto& names = speaker_names[plan["player"]["value"].get<long>()];
  const auto speaker = std::ranges::max_element(names, {}, [](const auto& name) { return name.second; });
  const auto trim = [](const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
  };
  plan["search"] = search_queries(texts, everything, speaker == names.end() ? "" : trim(speaker->first),
                                  places.at(plan["location"]["value"].get<long>()), paste,
                                  plan["player"]["value"].get<long>(), std::string(log.begin(), log.end()));
  return plan;
}

}  // namespace velmora::bench
