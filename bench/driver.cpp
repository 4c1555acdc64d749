/*
 * Benchmarks a history page by running it in separate session processes and printing timings,
 * memory and goals as one table. run_driver turns the stored data into a plan (days, filters,
 * search queries), writes it to a file and starts this same program once for each page of each
 * run; a session is handed the plan's path and leaves a JSON result. The read_ functions store
 * those results in Figures under dotted names and the print_ functions look the names up again, so
 * both sides must spell them alike. A failed session adds no figures but makes the exit status 1.
 */
#include "driver.h"

#include <fcntl.h>
#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/asset_table.h"
#include "processes.h"
#include "series.h"
#include "session.h"
#include "soak.h"

// POSIX leaves this declaration to the program. run_process reads it at the moment of each spawn,
// so a variable set with setenv beforehand, as run_driver does for compositing, reaches the
// sessions.
extern char** environ;

namespace velmora::bench {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Both ends are included. game_day(0) is 986400 / 86400 + 1 = 11 + 1 = 12, and day 13 begins 50400
// seconds later. print_table also spells 12 and 21 out in its labels and in names such as
// "days.21.painted", so a change here has to be carried there.
constexpr int kFirstDay = 12;
constexpr int kLastDay = 21;
// These strings serve as keys of the asset store, as keys of the decoder timings and as the tail
// of the "answer.viewer" figure names. The leading slash is part of all three; add_answers puts it
// in front of the paths that the sessions report.
constexpr const char* kDataFiles[] = {"/json/translate.json", "/json/locations.json", "/json/history.json"};

// ---- What the page should show -----------------------------------------------

long as_number(const json& value) {
  // Accepts ids and times in both forms, so "42" and 42 become the same map key. Text that does
  // not start with a number makes std::stol throw, and a null makes get<long> throw, which ends
  // the planning.
  return value.is_string() ? std::stol(value.get<std::string>()) : value.get<long>();
}

// Day of month of a record's game time: 1970-01-12T10:00:00Z plus `seconds`.
int game_day(long seconds) { return static_cast<int>((986400 + seconds) / 86400) + 1; }

// Cuts the page down to the one select element before matching, so options of the other lists
// cannot slip in. The opening tag must be spelt exactly like this, with id as its sole attribute;
// otherwise find gives npos and substr throws std::out_of_range.
std::vector<long> list_values(const std::string& page, const std::string& list) {
  const auto start = page.find("<select id=\"" + list + "\">");
  const auto end = page.find("</select>", start);
  const std::string options = page.substr(start, end - start);
  std::vector<long> values;
  // The closing quote has to follow the digits directly, so an option with an empty or non-numeric
  // value is passed over, while attributes after the value do no harm.
  const std::regex option("<option value=\"([0-9]+)\"");
  for (auto it = std::sregex_iterator(options.begin(), options.end(), option); it != std::sregex_iterator(); ++it)
    values.push_back(std::stol((*it)[1]));
  // The values stay in the order of the page, which decides ties in make_plan's choice of the
  // busiest.
  return values;
}

// ---- Words of the log, for the search queries ---------------------------------

// The code point of UTF-8 `text` at `at`, which moves past it.
char32_t next_code_point(const std::string& text, std::size_t& at) {
  // Plain char may be signed: without the cast a lead byte such as 0xD1 would be negative, compare
  // below 0x80 and pass for a single-byte character.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const int size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // A sequence cut off by the end of the text yields the replacement character and moves `at` to
  // the end, so the loops that call this still advance and stop. Callers must pass `at` below the
  // size, since the lead byte is read before this test.
  if (at + size > text.size()) {
    at = text.size();
    return U'\uFFFD';
  }
  // The shifted mask strips the length bits of the lead byte: 0x1F for two bytes, 0x0F for three,
  // 0x07 for four. For the bytes D1 8F, 0xD1 & 0x1F is 0x11, and (0x11 << 6) | 0x0F gives 0x44F.
  char32_t c = size == 1 ? lead : lead & (0x3F >> (size - 1));
  for (int i = 1; i < size; ++i) c = (c << 6) | (byte(at + i) & 0x3F);
  at += size;
  return c;
}

// Undoes next_code_point: 0x44F splits into 0xC0 | 0x11 = 0xD1 and 0x80 | 0x0F = 0x8F. The words
// that WordCounts gathers end at U+045F, so their letters need one or two bytes.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Words are runs of Latin and Cyrillic letters; these fold their case.
bool is_latin(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
// Everything else ends a word: digits, hyphens, apostrophes and accented Latin letters too. Both
// scripts count as letters of the same word, so a run that mixes them is not split where the
// script changes.
bool is_letter(char32_t c) { return is_latin(c) || (c >= 0x400 && c <= 0x45F); }

// Cyrillic needs two distances: U+0410 to U+042F lie 0x20 below their small forms, U+0400 to
// U+040F lie 0x50 below, so U+0401 becomes U+0451. Anything else comes back unchanged.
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
    // The exact reverse of lower_case, range by range, so upper-casing a counted word and folding
    // it again gives the same word. The Cyrillic search query depends on that to find its
    // messages.
    if ((c >= U'a' && c <= U'z') || (c >= 0x430 && c <= 0x44F)) c -= 0x20;
    else if (c >= 0x450 && c <= 0x45F) c -= 0x50;
    append_utf8(out, c);
  }
  return out;
}

std::size_t code_points(const std::string& text) {
  // Continuation bytes have the form 10xxxxxx and are left out, so one byte is counted for each
  // character: D1 8F counts as 1. Nothing is decoded.
  return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; }));
}

// A shown text with its line breaks and character references as blanks:
// enough to find its words.
std::string plain_words(const std::string& text) {
  // Compiled once, as this runs twice for each counted message. Each match becomes a single blank,
  // so "one<br>two" gives add() the words "one" and "two", and also the pair of them.
  static const std::regex breaks("<br>|&[#0-9A-Za-z]{1,8};");
  return std::regex_replace(text, breaks, " ");
}

// How many messages hold each word (lower case, by whole words), and each
// pair of words written one blank apart.
struct WordCounts {
  std::map<std::string, int> words;
  std::map<std::pair<std::string, std::string>, int> pairs;

  void add(const std::string& text) {
    // Words and pairs are first gathered in sets and counted at the end, so a message that says a
    // word five times raises its count by 1. The counts are therefore numbers of messages, not of
    // uses.
    std::set<std::string> seen_words;
    std::set<std::pair<std::string, std::string>> seen_pairs;
    std::string previous;
    std::size_t previous_end = std::string::npos;
    for (std::size_t at = 0; at < text.size();) {
      // `start` keeps the byte offset of the first letter, because testing that letter has already
      // moved `at` past it; the inner loop goes back to `start` so that the letter is part of the
      // word.
      std::size_t start = at;
      if (!is_letter(next_code_point(text, at))) continue;
      std::string word;
      for (at = start; at < text.size();) {
        const std::size_t before = at;
        const char32_t c = next_code_point(text, at);
        if (!is_letter(c)) {
          // The character that ended the word is handed back, which leaves `at` at the byte just
          // after the word. previous_end takes that value and the pair test needs it exact.
          at = before;
          break;
        }
        append_utf8(word, lower_case(c));
      }
      // In "old ship" the first word ends at byte 3 and the second starts at 4, with a blank at 3,
      // so they form a pair; a comma or a second blank prevents it. The npos test must come first:
      // npos + 1 wraps to 0, so a word at the very start would match and text[npos] would be read.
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
    // The map is walked in byte order and the comparisons are strict, so the first of several
    // equals stays and the same log gives the same queries on each run. An empty result means that
    // no word passed.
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

// Expects the lower-case form that WordCounts stores. A word that passes is pure ASCII, so its
// size in bytes is also its number of letters.
bool latin_word(const std::string& word, std::size_t letters) {
  return word.size() >= letters && std::ranges::all_of(word, [](char c) { return c >= 'a' && c <= 'z'; });
}

// The length has to be counted in code points, because five Cyrillic letters take ten bytes. Only
// the first letter's script is tested. The length test also keeps an empty word, which has no
// first letter, from being decoded.
bool cyrillic_word(const std::string& word, std::size_t letters) {
  std::size_t at = 0;
  return code_points(word) >= letters && !is_latin(next_code_point(word, at));
}

// Location names as the page shows them: a lifeboat by its number, any other
// place by the table's text under its key; the last record of an id wins.
std::map<long, std::string> location_names(const AssetTable& store) {
  const Bytes catalogue = store.fetch("/json/locations.json").value();
  const Bytes table_bytes = store.fetch("/json/translate.json").value();
  const json table = json::parse(table_bytes.begin(), table_bytes.end());
  std::map<long, std::string> names;
  // Assignment instead of insertion is what lets a later record replace an earlier one with the
  // same id. The records are const, and the const operator[] of the JSON library inserts nothing,
  // so each one must hold "name", "id" and, for the first test, "parent_location".
  for (const auto& record : json::parse(catalogue.begin(), catalogue.end())) {
    // A name may be stored as a number; dump() turns 7 into "7", which then serves as the
    // lifeboat's number or as the key into the table. A key with no text in the table is shown as
    // it stands.
    const std::string key = record["name"].is_string() ? record["name"].get<std::string>() : record["name"].dump();
    if (record["parent_location"] == "lifeboat") names[as_number(record["id"])] = "Lifeboat " + key;
    else if (table.contains(key) && table[key].is_string()) names[as_number(record["id"])] = table[key];
    else names[as_number(record["id"])] = key;
  }
  return names;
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
  // pick returns an empty string when no word qualifies, and nothing below replaces it, so the log
  // has to offer a word of each kind for the queries to be meaningful.
  const std::string common = texts.pick([](const std::string& word) { return latin_word(word, 5); });
  // Leaving the winner out and picking again gives the runner-up, so the query of two words never
  // repeats one word.
  const std::string second = texts.pick([&](const std::string& word) { return latin_word(word, 5) && word != common; });
  // Taken from `everything`, so a word that looks rare in the texts but is part of a frequent
  // speaker's name is not chosen. pick wants at least two messages here, and the seven letters
  // also give the typed test at least seven keystrokes.
  const std::string rare = everything.pick([](const std::string& word) { return latin_word(word, 7); }, true);
  const std::string cyrillic = texts.pick([](const std::string& word) { return cyrillic_word(word, 5); });
  std::pair<std::string, std::string> phrase;
  int phrase_count = 0;
  // Both words need at least four letters, which keeps pairs of short words out. The strict
  // comparison keeps the first pair in order among equals.
  for (const auto& [pair, count] : texts.pairs) {
    if (latin_word(pair.first, 4) && latin_word(pair.second, 4) && count > phrase_count) {
      phrase = pair;
      phrase_count = count;
    }
  }
  // The absent text is tested against a lower-cased copy of the whole stored log, keys and markup
  // included, so it is missing from the messages in either case. It grows by one letter until find
  // fails: "zqxj", "zqxjq" and so on.
  std::string lower_log = log;
  std::ranges::transform(lower_log, lower_log.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string absent = "zqxj";
  while (lower_log.find(absent) != std::string::npos) absent += 'q';
  json queries = json::array();
  // The key becomes part of the figure names: a query with key "rare" is read back as
  // "search.rare" and "naive.rare". The label is only printed.
  const auto add = [&](const char* key, const std::string& label, const std::string& query) {
    queries.push_back({{"key", key}, {"label", label}, {"query", query}});
  };
  // This one must stay first: print_table takes queries[0] as the search shown in its strip redraw
  // section.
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
  // Only this entry carries a "player" member; it is added to the query just pushed, so it has to
  // follow that call directly.
  queries.back()["player"] = player;
  json typed = json::array();
  std::string prefix;
  // Each pass adds one code point and stores the text so far: "harbour" would give "h", "ha",
  // "har" up to the full word, seven entries. The last entry is the whole word, and print_search
  // relies on that.
  for (std::size_t at = 0; at < rare.size();) {
    append_utf8(prefix, next_code_point(rare, at));
    typed.push_back(prefix);
  }
  return {{"queries", queries}, {"typed", typed}};
}

// Blocks of every day, and for the last day the busiest location and the
// busiest speaker that the lists offer, read from the stored log with the
// page's repair (line feeds dropped, backslashes doubled); and the search
// queries.
json make_plan(const AssetTable& store) {
  const Bytes log = store.fetch("/json/history.json").value();
  const Bytes page_bytes = store.fetch("/index.html").value();
  const std::string page(page_bytes.begin(), page_bytes.end());
  const auto places = location_names(store);
  std::map<int, int> days;
  std::map<long, int> locations;
  std::map<long, int> players;
  std::map<long, std::map<std::string, int>> speaker_names;
  WordCounts texts;
  WordCounts everything;
  std::string paste;
  for (const auto& record : json::parse(log.begin(), log.end())) {
    // The stored log is a list of records whose "message" is itself JSON text, so each one is
    // parsed a second time below. Records of another shape are passed over without being counted.
    if (!record.is_object() || !record["message"].is_string()) continue;
    std::string repaired;
    for (char c : record["message"].get<std::string>()) {
      if (c == '\n') continue;
      repaired += c;
      if (c == '\\') repaired += c;
    }
    // With exceptions switched off, text that still cannot be parsed gives a discarded value,
    // which is not an object. Such a record is skipped instead of ending the whole plan.
    const json message = json::parse(repaired, nullptr, false);
    if (!message.is_object()) continue;
    const int day = game_day(as_number(record["time"]));
    // Counted before the test of name and text, so a day's number of blocks includes messages that
    // add nothing to the words, speakers or locations.
    ++days[day];
    if (!message["name"].is_string() || !message["message"].is_string()) continue;
    const std::string name = message["name"];
    std::string text = message["message"];
    // Keeps what follows the first "/me ", wherever it stands: "/me waves" is counted as "waves".
    // The 4 is the length of the marker with its blank.
    if (const auto at = text.find("/me "); at != std::string::npos) text = text.substr(at + 4);
    const auto place = places.find(as_number(message["locationId"]));
    texts.add(plain_words(text));
    // The bars keep location, speaker and text apart, so the last word of one and the first of the
    // next are neither joined nor one blank apart. An id that the catalogue lacks contributes an
    // empty location.
    everything.add(plain_words((place == places.end() ? std::string() : place->second) + " | " + name + " | " + text));
    // One speaker id can appear under several names, so they are counted separately and the most
    // used one is taken further down.
    ++speaker_names[as_number(message["id"])][name];
    // A slice that reads the same shown as stored, with no quote to make a phrase of it.
    if (paste.empty() && code_points(text) >= 200 && text.find_first_of("&<\\\"\n") == std::string::npos &&
        text.find("\u201C") == std::string::npos && text.find("\u201D") == std::string::npos &&
        text.find("\u201E") == std::string::npos) {
      // Steps over 200 code points to find the byte offset where they end, so the slice never
      // stops inside a character; 200 Cyrillic letters would end at byte 400. The first suitable
      // message is used, and without one the query stays empty.
      std::size_t at = 0;
      for (int i = 0; i < 200; ++i) next_code_point(text, at);
      paste = text.substr(0, at);
    }
    // The filters are measured on the last day, so only its messages decide which location and
    // speaker are the busiest.
    if (day == kLastDay) {
      ++locations[as_number(message["locationId"])];
      ++players[as_number(message["id"])];
    }
  }
  auto busiest = [](const std::map<long, int>& counts, const std::vector<long>& offered) {
    std::pair<long, int> best{0, 0};
    // Walks the values that the page offers, since a choice missing from the list could not be
    // made there. Value 0 is never taken. With 3 and 7 both at 40 blocks, the one listed first
    // wins; if nothing fits, value and blocks are both 0.
    for (long value : offered) {
      const auto it = counts.find(value);
      if (value != 0 && it != counts.end() && it->second > best.second) best = *it;
    }
    return json{{"value", best.first}, {"blocks", best.second}};
  };
  json plan;
  // Reading days[day] creates a zero for a day without messages, so the plan holds an entry for
  // each day and print_table can look all of them up. The keys are text because JSON objects allow
  // nothing else.
  for (int day = kFirstDay; day <= kLastDay; ++day) plan["days"][std::to_string(day)] = days[day];
  plan["location"] = busiest(locations, list_values(page, "location"));
  plan["player"] = busiest(players, list_values(page, "player"));
  // A player of 0, when nobody was found, gets an empty map here; max_element then returns end()
  // and the speaker query becomes an empty string. Among equally frequent names the first in order
  // is used.
  const auto& names = speaker_names[plan["player"]["value"].get<long>()];
  const auto speaker = std::ranges::max_element(names, {}, [](const auto& name) { return name.second; });
  const auto trim = [](const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
  };
  // places.at throws std::out_of_range when the chosen location has no record in the catalogue, so
  // an unnamed location ends the planning here instead of giving an empty query.
  plan["search"] = search_queries(texts, everything, speaker == names.end() ? "" : trim(speaker->first),
                                  places.at(plan["location"]["value"].get<long>()), paste,
                                  plan["player"]["value"].get<long>(), std::string(log.begin(), log.end()));
  return plan;
}

// ---- Processes -------------------------------------------------------------------

// Starts `argv` with its standard output and error going to `log` (or
// nowhere) and waits for it; its exit status, or nothing after `timeout`.
std::optional<int> run_process(const std::vector<std::string>& argv, const std::string& log,
                               std::chrono::seconds timeout, gint64* spawned_us = nullptr) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string sink = log.empty() ? "/dev/null" : log;
  // Standard output has to be opened before it is duplicated: the actions run in the child in the
  // order they were added, and the second makes descriptor 2 share the file and its position, so
  // the two streams do not overwrite each other.
  posix_spawn_file_actions_addopen(&actions, 1, sink.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  // The spawn call wants char* but does not change the strings. The pointers reach into `argv`,
  // which outlives the call, and the list must end with a null pointer.
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (spawned_us != nullptr) *spawned_us = g_get_real_time();
  // The p variant searches PATH for a name without a slash, which is how "brotli" is found, while
  // the sessions pass a full path.
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  // WNOHANG makes waitpid return 0 while the child still runs, so one loop can watch both the
  // child and the deadline. An exit is noticed at the next look, up to about 20 ms later.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      // After the kill a blocking wait collects the child, which would otherwise stay behind as a
      // zombie.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A child ended by a signal has no exit status and gives an empty result, as a failed spawn and
  // a timeout do. An empty optional is unequal to 0, so callers catch all of these with `status !=
  // 0`.
  return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

// ---- Figures ---------------------------------------------------------------------

// Every figure of every run under a dotted name ("days.21.painted").
class Figures {
 public:
  // Values of one name simply pile up, from repeated runs and from several samples within a run
  // alike, so a median covers all of them with equal weight.
  void add(const std::string& name, double value) { series_[name].add(value); }
  // Looking a name up never creates it. An unknown one gives a shared empty series, so the tables
  // can ask for figures that no session delivered; a misspelt name therefore shows up as missing
  // data, not as an error.
  const Series& operator[](const std::string& name) const {
    static const Series none;
    const auto it = series_.find(name);
    return it == series_.end() ? none : it->second;
  }
  double median(const std::string& name) const { return (*this)[name].median(); }

 private:
  std::map<std::string, Series> series_;
};

double pss_mib(const json& processes, const std::string& kind) {
  long kib = 0;
  for (const auto& process : processes) {
    // The role depends on whether the process is the first of the list, tested by address, so the
    // list must keep the order in which the session wrote it. `process` has to stay a reference: a
    // copy would never have that address.
    const ProcessRole role = process_role(process["name"].get<std::string>(), &process == &processes.front());
    if (kind == "total" || kind == role_name(role)) kib += process["pss_kib"].get<long>();
  }
  return static_cast<double>(kib) / 1024.0;
}

void add_memory(Figures& figures, const std::string& name, const json& processes) {
  // "total" is summed over all processes in its own right, not from the other four kinds, so it
  // stays complete whatever role a process has.
  for (const char* kind : {"ui", "web", "network", "other", "total"})
    figures.add(name + "." + kind, pss_mib(processes, kind));
}

void add_answers(Figures& figures, const std::string& prefix, const json& answers) {
  for (const auto& answer : answers) {
    // The result is a name such as "answer.viewer/json/history.json.ready", with no dot before the
    // path; print_table builds the same form from kDataFiles. Answers for other files are dropped.
    const std::string path = "/" + answer["path"].get<std::string>();
    if (std::ranges::find(kDataFiles, path) == std::end(kDataFiles)) continue;
    figures.add(prefix + path + ".ready", answer["ready_ms"]);
    figures.add(prefix + path + ".handed_over", answer["handed_over_ms"]);
  }
}

void add_measure(Figures& figures, const std::string& name, const json& measure) {
  figures.add(name + ".frame", measure["frame"]);
  figures.add(name + ".painted", measure["painted"]);
  figures.add(name + ".laid_out", measure["laid_out"]);
  figures.add(name + ".handler", measure["handler"]);
  // Stalls of all day switches and filter changes share this one series, because the table and the
  // goal look at the longest of them and not at a single change.
  figures.add("stall.interaction", measure["stall_ms"]);
}

// A view across days, a jump or Back (measureView in probe.js).
void add_view(Figures& figures, const std::string& name, const json& view) {
  // Marks that are not numbers are left out, so a series can hold fewer values than there were
  // runs, or none; view_row prints a dash for an empty "laid_out".
  for (const char* mark : {"handler", "frame", "painted", "laid_out", "matches", "stall_ms", "loop_ms"})
    if (view[mark].is_number()) figures.add(name + "." + mark, view[mark]);
  // Yes and no are stored as 1 and 0 so that they fit a Series. A median above 0.5 then means that
  // most runs said yes, and the sum is the number of runs that did.
  if (view["laid_out_by"].is_string()) figures.add(name + ".laid_out_at_end", view["laid_out_by"] == "end" ? 1 : 0);
  if (view["target"].is_object()) {
    figures.add(name + ".in_view", view["target"]["in_view"].get<bool>() ? 1 : 0);
    figures.add(name + ".marked", view["target"]["marked"].get<bool>() ? 1 : 0);
  }
}

void read_search(Figures& figures, const json& run) {
  for (const auto& [key, view] : run["search"].items()) add_view(figures, "search." + key, view);
  // Holds the worst keystroke of this run, each mark for itself: painted times of 12, 40 and 25 ms
  // give 40, while the longest stall may belong to another letter. One value per run goes into the
  // figures, so their median is that of the runs' worst cases.
  json worst = {{"painted", 0.0}, {"stall_ms", 0.0}, {"loop_ms", 0.0}};
  for (std::size_t i = 0; i < run["typed"].size(); ++i) {
    const json& keystroke = run["typed"][i];
    add_view(figures, "typed." + std::to_string(i), keystroke);
    for (auto& [mark, value] : worst.items()) value = std::max(value.get<double>(), keystroke[mark].get<double>());
  }
  for (const auto& [mark, value] : worst.items()) figures.add("typed.worst." + mark, value);
  for (const char* view : {"all_days", "jump_all_days", "back_all_days", "jump_search", "back_search"})
    add_view(figures, view, run[view]);
  for (const auto& [key, naive] : run["naive"].items()) {
    figures.add("naive." + key + ".ms", naive["ms"]);
    figures.add("naive." + key + ".found", naive["found"]);
  }
  add_memory(figures, "memory.after_search", run["memory_after_search"]);
}

void read_viewer(Figures& figures, const json& run) {
  figures.add("launch.window_shown", run["window_shown_ms"]);
  figures.add("launch.load_event", run["load_event_ms"]);
  figures.add("launch.load_painted", run["load_painted_ms"]);
  figures.add("launch.first_frame", run["first_frame_ms"]);
  figures.add("launch.first_painted", run["first_painted_ms"]);
  // A run brings several samples, and all go into the same series; strip redraws, copies and
  // reading mode below are gathered in the same way.
  for (const auto& floor : run["paint_floor"]) {
    figures.add("paint_floor.frame", floor["frame"]);
    figures.add("paint_floor.painted", floor["painted"]);
  }
  figures.add("launch.laid_out", run["laid_out_ms"]);
  figures.add("stall.startup", run["startup_stall"]["longest_ms"]);
  figures.add("stall.startup_at", run["startup_stall"]["ended_ms"]);
  add_memory(figures, "memory.at_load", run["memory_at_load"]);
  add_memory(figures, "memory.first_day", run["memory_first_day"]);
  add_memory(figures, "memory.every_day", run["memory_every_day"]);
  for (const auto& [day, measure] : run["days"].items()) add_measure(figures, "days." + day, measure);
  for (const auto& [change, measure] : run["filters"].items()) add_measure(figures, "filters." + change, measure);
  for (const auto& [change, measure] : run["reference"].items()) {
    figures.add("reference." + change + ".frame", measure["frame"]);
    figures.add("reference." + change + ".painted", measure["painted"]);
    figures.add("reference." + change + ".laid_out", measure["laid_out"]);
  }
  for (const auto& [view, redraw] : run["strip"].items()) {
    for (const auto& sample : redraw["samples"]) {
      figures.add("strip." + view + ".redraw", sample["redraw"]);
      figures.add("strip." + view + ".make", sample["make"]);
    }
    for (const char* mark : {"counted", "slices"}) figures.add("strip." + view + "." + mark, redraw[mark]);
  }
  for (const auto& copy : run["copy_day_21"]) {
    for (const char* mark : {"handler_ms", "event_ms", "clipboard_ms", "messages", "clipboard_bytes"})
      figures.add(std::string("copy.") + mark, copy[mark]);
  }
  for (const auto& [way, switches] : run["reading_mode"].items()) {
    for (const auto& change : switches) {
      for (const char* mark : {"handler", "frame", "painted", "panel_height", "stall_ms"})
        figures.add("reading." + way + "." + mark, change[mark]);
    }
  }
  read_search(figures, run);
  add_answers(figures, "answer.viewer", run["answers"]);
  for (const auto& request : run["requests"]) {
    // The name ends in the address as the session reports it; print_table looks it up without a
    // leading slash, as "request.json/history.json".
    const std::string name = "request." + request["url"].get<std::string>();
    // A mark is absent when the session did not record that stage, and contains() must be asked
    // first because reading a missing key of a const object is not allowed.
    for (const char* mark : {"sent_ms", "complete_ms", "handled_ms"})
      if (request.contains(mark)) figures.add(name + "." + mark, request[mark]);
  }
}

void read_blank(Figures& figures, const json& run) {
  figures.add("floor.start", run["load_event_ms"]);
  figures.add("floor.transfer", run["transfer"]["transfer"]);
  figures.add("floor.parse", run["transfer"]["parse"]);
  figures.add("floor.transfer_text", run["transfer_text"]["transfer"]);
  // Added up within the run, so the table shows the median of the sums and not the sum of the
  // medians. Runs of 100+10+5, 90+30+5 and 120+8+6 give 115, 125 and 134, median 125, while the
  // separate medians would add up to 115.
  figures.add("floor.sum", run["load_event_ms"].get<double>() + run["transfer"]["transfer"].get<double>() +
                               run["transfer"]["parse"].get<double>());
  figures.add("stall.blank_startup", run["startup_stall"]["longest_ms"]);
  add_memory(figures, "memory.blank", run["memory_blank"]);
  add_memory(figures, "memory.blank_with_log", run["memory_blank_with_log"]);
}

// ---- The table -------------------------------------------------------------------

void row(const std::string& label, const std::string& value) {
  std::printf("  %-44s %s\n", label.c_str(), value.c_str());
}

void measure_row(const Figures& f, const std::string& label, const std::string& name) {
  std::printf("  %-30s %-19s %-19s %s\n", label.c_str(), range(f[name + ".frame"]).c_str(),
              range(f[name + ".painted"]).c_str(), range(f[name + ".laid_out"]).c_str());
}

void measure_header(const std::string& title) {
  std::printf("\n%-32s %-19s %-19s %s\n", title.c_str(), "first frame", "painted", "laid out, scrollable");
}

// Both texts are seven characters wide, so the goals line up.
std::string goal(bool met) { return met ? "met    " : "NOT met"; }

// `text` cut to `width` code points (the cut marked) or padded to them.
std::string fit(const std::string& text, std::size_t width) {
  // printf counts its field widths in bytes, which would push the columns out of line after
  // Cyrillic text; here width is counted in code points and the result is printed with a plain %s.
  std::string out;
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) {
    // The mark is set only if more than one character is left for the last column: at width 4,
    // "abcdef" becomes "abc~" and "abcd" stays whole. The break skips the loop's own increment,
    // hence the one before it.
    if (count + 1 == width && code_points(text.substr(at)) > 1) {
      out += "~";
      ++count;
      break;
    }
    append_utf8(out, next_code_point(text, at));
  }
  return out + std::string(width > count ? width - count : 0, ' ');
}

// A view's figures: first frame, painted, laid out (or fully scrollable),
// the longest stalls.
void view_row(const Figures& f, const std::string& label, const std::string& name) {
  const std::string laid_out = f[name + ".laid_out"].empty() ? "-" : range(f[name + ".laid_out"]);
  std::printf("  %s %-17s %-19s %-21s %6.0f %9.0f\n", fit(label, 36).c_str(), range(f[name + ".frame"]).c_str(),
              range(f[name + ".painted"]).c_str(), laid_out.c_str(), f.median(name + ".stall_ms"),
              f.median(name + ".loop_ms"));
}

// What the search part of the table says, for the goals.
struct SearchSummary {
  double worst_small = 0;  // first painted, results of up to 2,000 blocks
  std::string worst_small_of;
  double worst_any = 0;
  std::string worst_any_of;
  // Naive time divided by this page's time, so larger is better and the least one decides the
  // goal.
  double ratio_median = 0;
  double ratio_least = 0;
  std::string ratio_least_of;
};

SearchSummary print_search(const Figures& f, const json& plan) {
  SearchSummary summary;
  std::vector<double> ratios;
  // Called with medians of the runs, for the queries and later for the keystrokes as well. A
  // result of exactly 2,000 blocks counts towards both limits, one of 2,001 only towards the
  // second.
  const auto judge = [&](const std::string& label, double painted, double matches) {
    if (matches <= 2000 && painted > summary.worst_small) {
      summary.worst_small = painted;
      summary.worst_small_of = label;
    }
    if (painted > summary.worst_any) {
      summary.worst_any = painted;
      summary.worst_any_of = label;
    }
  };
  // A naive 900 ms against 30 ms gives 30. The empty() test lets the first value in, since
  // ratio_least starts at 0 and no ratio would be below it. Each call also records its value, so
  // it must be made once per row.
  const auto ratio = [&](const std::string& label, double naive, double painted) {
    const double value = naive / painted;
    if (ratios.empty() || value < summary.ratio_least) {
      summary.ratio_least = value;
      summary.ratio_least_of = label;
    }
    ratios.push_back(value);
    return value;
  };

  std::printf("\nSearch: input event to the results first painted and laid out (\"all\": every block of the view in\n"
              "the panel, layout forced; \"end\": the panel scrolled to its end shows its last block laid out);\n"
              "longest GTK main-thread stall and page event-loop interval meanwhile; the naive search's time\n");
  std::printf("  %s %7s  %-19s %-10s %6s %9s  %-15s %s\n", fit("query", 40).c_str(), "matches", "first painted",
              "laid out", "stall", "page loop", "naive (found)", "naive/painted");
  for (const auto& query : plan["search"]["queries"]) {
    const std::string key = query["key"];
    const std::string name = "search." + key;
    const std::string label = query["label"].get<std::string>() + ": " + query["query"].get<std::string>();
    const double matches = f.median(name + ".matches");
    const double painted = f.median(name + ".painted");
    // The text after the number comes from the 1 or 0 stored by add_view: above 0.5, most runs
    // judged the view by scrolling to its end.
    char laid_out[48];
    std::snprintf(laid_out, sizeof laid_out, "%.0f %s", f.median(name + ".laid_out"),
                  f.median(name + ".laid_out_at_end") > 0.5 ? "end" : "all");
    char naive[48];
    std::snprintf(naive, sizeof naive, "%s (%s)", thousands(f.median("naive." + key + ".ms")).c_str(),
                  thousands(f.median("naive." + key + ".found")).c_str());
    judge(query["label"], painted, matches);
    std::printf("  %s %7s  %-19s %-10s %6.0f %9.0f  %-15s %5.1fx\n", fit(label, 40).c_str(), thousands(matches).c_str(),
                range(f[name + ".painted"]).c_str(), laid_out, f.median(name + ".stall_ms"),
                f.median(name + ".loop_ms"), naive, ratio(query["label"], f.median("naive." + key + ".ms"), painted));
  }
  // The last prefix is the complete word, so its index, size() - 1, names the figure with the
  // matches of the finished query. The row pairs that number with the worst times of all its
  // keystrokes.
  const json& typed = plan["search"]["typed"];
  const std::string word = typed.back();
  const std::string typed_naive =
      thousands(f.median("naive.typed.ms")) + " (" + thousands(f.median("naive.typed.found")) + ")";
  std::printf("  %s %7s  %-19s %-10s %6.0f %9.0f  %-15s %5.1fx\n",
              fit("typed: " + word + ", worst keystroke", 40).c_str(),
              thousands(f.median("typed." + std::to_string(typed.size() - 1) + ".matches")).c_str(),
              range(f["typed.worst.painted"]).c_str(), "-", f.median("typed.worst.stall_ms"),
              f.median("typed.worst.loop_ms"), typed_naive.c_str(),
              ratio("typed, worst keystroke", f.median("naive.typed.ms"), f.median("typed.worst.painted")));
  // Sorting is possible only now, when all ratios have been recorded; the label of the least one
  // was kept by ratio(), as the order no longer tells which query a value belongs to.
  std::ranges::sort(ratios);
  const auto n = ratios.size();
  // An even number of ratios takes the mean of the middle two: the 11 queries and the typed word
  // make 12, so entries 5 and 6 are averaged.
  summary.ratio_median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  std::printf("  naive / this page, input to first painted: median %.1fx, least %.1fx (%s)\n", summary.ratio_median,
              summary.ratio_least, summary.ratio_least_of.c_str());

  std::printf("\n  Typed a letter at a time (150 ms after the previous results painted): each keystroke\n");
  std::printf("  %s %7s  %-19s %6s %9s\n", fit("keystroke", 40).c_str(), "matches", "first painted", "stall",
              "page loop");
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const std::string name = "typed." + std::to_string(i);
    const double matches = f.median(name + ".matches");
    judge("keystroke " + typed[i].get<std::string>(), f.median(name + ".painted"), matches);
    std::printf("  %s %7s  %-19s %6.0f %9.0f\n", fit(typed[i].get<std::string>(), 40).c_str(),
                thousands(matches).c_str(), range(f[name + ".painted"]).c_str(), f.median(name + ".stall_ms"),
                f.median(name + ".loop_ms"));
  }

  std::printf("\n%s %-17s %-19s %-21s %6s %9s\n", fit("All days, jumps, Back: click to ...", 38).c_str(), "first frame",
              "painted", "fully scrollable", "stall", "page loop");
  view_row(f, "All days, from day 21 (" + thousands(f.median("all_days.matches")) + ")", "all_days");
  view_row(f, "jump from the middle of All days", "jump_all_days");
  view_row(f, "Back to All days", "back_all_days");
  view_row(f, "jump from a search result", "jump_search");
  view_row(f, "Back to the results", "back_search");
  // The series holds a 1 for yes and a 0 for no, so the sum is the number of yes answers: 1, 1, 0
  // prints "2 of 3".
  const auto count = [&](const std::string& name) {
    const Series& series = f[name];
    return std::to_string(static_cast<int>(std::accumulate(series.values.begin(), series.values.end(), 0.0))) + " of " +
           std::to_string(series.values.size());
  };
  std::printf("  (jumps: the target in view and marked when painted, in %s and %s runs; Back: the block that was\n"
              "   clicked in view again, in %s and %s runs)\n",
              count("jump_all_days.marked").c_str(), count("jump_search.marked").c_str(),
              count("back_all_days.in_view").c_str(), count("back_search.in_view").c_str());
  return summary;
}

void print_table(const Figures& f, const json& plan, const json& files, const DriverOptions& options,
                 const std::string& load_before, const std::string& load_after) {
  const char* painting = options.compositing ? "compositing through OpenGL" : "on the CPU, as the window has it";
  std::printf("\nVelmora Voyage History benchmark: %d runs in the real window under Xvfb, WebKit painting %s.\n",
              options.runs, painting);
  std::printf("Medians, with the smallest and largest value of the runs; milliseconds unless noted.\n");
  std::printf("Load average (1, 5, 15 min) before: %s, after: %s\n", load_before.c_str(), load_after.c_str());

  std::printf("\nLaunch, from the start of the process\n");
  row("window shown (first frame drawn)", range(f["launch.window_shown"]));
  row("page load event", range(f["launch.load_event"]));
  row("the frame after it painted", range(f["launch.load_painted"]));
  for (const char* file : {"json/translate.json", "json/locations.json", "json/history.json"}) {
    // Only the sending time is shown with its range; the other two are medians cut to whole
    // milliseconds, so 12.9 prints as 12.
    const std::string name = std::string("request.") + file;
    row(std::string(file) + ": sent / complete / handled",
        range(f[name + ".sent_ms"]) + " / " + std::to_string(static_cast<int>(f.median(name + ".complete_ms"))) +
            " / " + std::to_string(static_cast<int>(f.median(name + ".handled_ms"))));
  }
  row("day 12: first frame with blocks", range(f["launch.first_frame"]));
  row("day 12: first blocks painted", range(f["launch.first_painted"]));
  row("day 12: laid out and scrollable", range(f["launch.laid_out"]));

  std::printf("\nFloors, measured in the same runs\n");
  row("F_start: launch to a blank page (load event)", range(f["floor.start"]));
  row("F_xfer: chat log through the scheme", range(f["floor.transfer"]));
  row("F_parse: JSON.parse of the chat log", range(f["floor.parse"]));
  row("(the log by XMLHttpRequest, as text, afterwards)", range(f["floor.transfer_text"]));
  row("F_start + F_xfer + F_parse", range(f["floor.sum"]));
  // The common yardstick for the launch: with floors of 400 ms, a first paint at 440 ms is 1.10 x
  // floors. The first goal on launch uses the same value.
  const double floors = f.median("floor.sum");
  char ratio[64];
  std::snprintf(ratio, sizeof ratio, "%.2f x floors", f.median("launch.first_painted") / floors);
  row("day 12 first painted (readable)", ratio);
  std::snprintf(ratio, sizeof ratio, "%.2f x floors", f.median("launch.laid_out") / floors);
  row("day 12 laid out", ratio);

  measure_header("Paint floor: a change, no layout");
  measure_row(f, "outline around the panel", "paint_floor");
  measure_header("Day switch: click to ...");
  for (int day = kFirstDay; day <= kLastDay; ++day) {
    const std::string key = std::to_string(day);
    measure_row(f, "day " + key + " (" + std::to_string(plan["days"][key].get<int>()) + " blocks)", "days." + key);
  }
  std::printf("\nStrip redraw: MakeStrip + DrawStrip called directly, per redraw; each sample 20 back to back in a\n"
              "task after a painted frame, layout clean (forced before the clock starts)\n");
  std::printf("  %-44s %-22s %s\n", "view (messages counted, slices)", "MakeStrip + DrawStrip", "MakeStrip alone");
  const std::string strip_query = plan["search"]["queries"][0]["query"];
  // The labels are made std::string on purpose: a braced list in a range loop needs all elements
  // of one type, and the third label is a string put together at run time.
  for (const auto& [label, view] :
       {std::pair{std::string("day 21"), "day_21"}, std::pair{std::string("All days"), "all_days"},
        std::pair{"search: " + strip_query, "search"}}) {
    const std::string name = std::string("strip.") + view;
    row(label + " (" + thousands(f.median(name + ".counted")) + ", " + thousands(f.median(name + ".slices")) + ")",
        fit(range(f[name + ".redraw"], 2), 22) + " " + range(f[name + ".make"], 2));
  }
  std::printf("\n%-32s %-19s %-19s %-8s %-13s %s\n", "Reading mode on day 21: click to", "first frame", "painted",
              "handler", "panel height", "stall");
  for (const auto& [label, way] : {std::pair{"in (Expand)", "on"}, std::pair{"out (Collapse)", "off"}}) {
    const std::string name = std::string("reading.") + way;
    std::printf("  %-30s %-19s %-19s %-8.0f %-13s %.0f\n", label, range(f[name + ".frame"]).c_str(),
                range(f[name + ".painted"]).c_str(), f.median(name + ".handler"),
                (thousands(f.median(name + ".panel_height")) + " px").c_str(), f.median(name + ".stall_ms"));
  }

  std::printf("\nCopy of day 21 (%s messages, %s bytes): the panel selected as by Ctrl+A, then\n",
              thousands(f.median("copy.messages")).c_str(), thousands(f.median("copy.clipboard_bytes")).c_str());
  row("copy command to the text on the clipboard", range(f["copy.clipboard_ms"]));
  row("the page's copy event in it", range(f["copy.event_ms"]));
  row("the page's copy handler alone", range(f["copy.handler_ms"]));

  measure_header("Filter change on day 21");
  const std::string location = "location " + plan["location"]["value"].dump();
  const std::string player = "player " + plan["player"]["value"].dump();
  measure_row(f, location + " (" + plan["location"]["blocks"].dump() + " blocks)", "filters.location_on");
  measure_row(f, "location back to -", "filters.location_off");
  measure_row(f, player + " (" + plan["player"]["blocks"].dump() + " blocks)", "filters.player_on");
  measure_row(f, "player back to -", "filters.player_off");

  measure_header("Reference (literal redraw)");
  measure_row(f, "day 20 to day 21", "reference.day_21");
  measure_row(f, location, "reference.location_on");
  measure_row(f, player, "reference.player_on");
  // Reference time over this page's time, both medians of the same change: 1200 ms against 150 ms
  // is 8.0x. The goals below reuse these values.
  const double day_ratio = f.median("reference.day_21.laid_out") / f.median("days.21.laid_out");
  const double location_ratio = f.median("reference.location_on.laid_out") / f.median("filters.location_on.laid_out");
  const double player_ratio = f.median("reference.player_on.laid_out") / f.median("filters.player_on.laid_out");
  const double day_paint_ratio = f.median("reference.day_21.painted") / f.median("days.21.painted");
  std::printf("  reference / this page, laid out: day 21 %.1fx (first painted %.1fx), location %.1fx, player %.1fx\n",
              day_ratio, day_paint_ratio, location_ratio, player_ratio);

  std::printf("\nData files: native answer (in the viewer runs) beside the brotli command-line decoder\n");
  std::printf("  %-22s %10s %11s %14s %14s %16s %12s\n", "file", "stored", "decoded", "decode here", "brotli -d",
              "answer ready", "handed over");
  for (const char* file : kDataFiles) {
    const json& sizes = files[file];
    std::printf("  %-22s %10s %11s %14.1f %14.1f %16.1f %12.1f\n", file, sizes["stored"].dump().c_str(),
                sizes["decoded"].dump().c_str(), sizes["decode_ms"].get<double>(), sizes["cli_ms"].get<double>(),
                f.median(std::string("answer.viewer") + file + ".ready"),
                f.median(std::string("answer.viewer") + file + ".handed_over"));
  }
  std::printf("  (decode here: fetch() in the benchmark's process, warm; brotli -d: the command on the same stream,\n"
              "   process start included; answer ready / handed over: from the request's arrival at the scheme to\n"
              "   the decoded file on the worker / to the answer in the engine's hands on the main thread)\n");

  std::printf("\nGTK main thread: longest interval between two ticks of a 5 ms timer\n");
  row("start-up and load of the viewer (median, max)",
      range(f["stall.startup"]) + ", at " + range(f["stall.startup_at"]) + " ms after launch");
  row("start-up and load of the blank page", range(f["stall.blank_startup"]));
  row("during the day switches and filter changes", range(f["stall.interaction"]));

  std::printf("\nMemory, PSS in MiB       UI process   web process   network process   other   total\n");
  for (const auto& [label, name] :
       {std::pair{"blank page", "memory.blank"}, std::pair{"blank page, log parsed", "memory.blank_with_log"},
        std::pair{"viewer at its load event", "memory.at_load"}, std::pair{"day 12 shown", "memory.first_day"},
        std::pair{"every day visited", "memory.every_day"},
        std::pair{"searches, All days, jumps", "memory.after_search"}}) {
    std::printf("  %-25s %7.1f %13.1f %17.1f %7.1f %7.1f\n", label, f.median(std::string(name) + ".ui"),
                f.median(std::string(name) + ".web"), f.median(std::string(name) + ".network"),
                f.median(std::string(name) + ".other"), f.median(std::string(name) + ".total"));
  }
  const double memory_ratio = f.median("memory.every_day.total") / f.median("memory.blank.total");
  const double search_memory_ratio = f.median("memory.after_search.total") / f.median("memory.every_day.total");

  // Takes the largest value of all runs instead of a median, because the goal says "never": one
  // long stall in one run is enough to miss it. The blank page's start-up is shown above but not
  // judged.
  const double worst_stall = std::max({f["stall.startup"].max(), f["stall.interaction"].max()});
  // Prints its section as well as returning the summary, so it has to run before the heading of
  // the goals.
  const SearchSummary search = print_search(f, plan);
  std::printf("\nGoals\n");
  std::printf("  %s day 21: first blocks painted <= 50 ms: %.0f\n", goal(f.median("days.21.painted") <= 50).c_str(),
              f.median("days.21.painted"));
  std::printf("  %s day 21: laid out and scrollable <= 200 ms: %.0f\n",
              goal(f.median("days.21.laid_out") <= 200).c_str(), f.median("days.21.laid_out"));
  std::printf("  %s day 21: >= 6x faster than the reference: %.1fx\n", goal(day_ratio >= 6).c_str(), day_ratio);
  std::printf("  %s filter change: >= 10x faster than the reference: location %.1fx, player %.1fx\n",
              goal(location_ratio >= 10 && player_ratio >= 10).c_str(), location_ratio, player_ratio);
  // The slowest of the three views decides, each by its median.
  const double strip_worst =
      std::max({f.median("strip.day_21.redraw"), f.median("strip.all_days.redraw"), f.median("strip.search.redraw")});
  std::printf("  %s strip redraw <= 5 ms: day 21 %.2f, All days %.2f, search %.2f\n", goal(strip_worst <= 5).c_str(),
              f.median("strip.day_21.redraw"), f.median("strip.all_days.redraw"), f.median("strip.search.redraw"));
  std::printf("  %s copy of day 21 on the clipboard <= 200 ms: %.0f\n",
              goal(f.median("copy.clipboard_ms") <= 200).c_str(), f.median("copy.clipboard_ms"));
  std::printf("  %s launch to day 12 readable <= 1.15 x (F_start + F_xfer + F_parse): %.2fx\n",
              goal(f.median("launch.first_painted") <= 1.15 * floors).c_str(),
              f.median("launch.first_painted") / floors);
  std::printf("  %s GTK main thread never stalls > 50 ms: longest %.0f ms\n", goal(worst_stall <= 50).c_str(),
              worst_stall);
  std::printf("  %s memory with every day visited <= 1.8 x blank page: %.2fx\n", goal(memory_ratio <= 1.8).c_str(),
              memory_ratio);
  std::printf("  %s search, up to 2,000 matches: results first painted <= 50 ms: worst %.0f (%s)\n",
              goal(search.worst_small <= 50).c_str(), search.worst_small, search.worst_small_of.c_str());
  std::printf("  %s search, any query: results first painted <= 100 ms: worst %.0f (%s)\n",
              goal(search.worst_any <= 100).c_str(), search.worst_any, search.worst_any_of.c_str());
  // Largest value over the runs, where each run has already given its worst keystroke, so a single
  // slow letter in one run counts. The row printed by print_search shows medians and can be lower.
  const double keystroke_stall = f["typed.worst.stall_ms"].max();
  const double keystroke_loop = f["typed.worst.loop_ms"].max();
  std::printf("  %s a keystroke never holds the UI loop > 50 ms: GTK main thread %.0f, page event loop %.0f\n",
              goal(keystroke_stall <= 50 && keystroke_loop <= 50).c_str(), keystroke_stall, keystroke_loop);
  std::printf("  %s search >= 10x faster than the naive search, every query: least %.1fx (%s), median %.1fx\n",
              goal(search.ratio_least >= 10).c_str(), search.ratio_least, search.ratio_least_of.c_str(),
              search.ratio_median);
  std::printf("  %s All days: first painted <= 100 ms: %.0f\n", goal(f.median("all_days.painted") <= 100).c_str(),
              f.median("all_days.painted"));
  std::printf("  %s All days: fully scrollable <= 2 s: %.0f\n", goal(f.median("all_days.laid_out") <= 2000).c_str(),
              f.median("all_days.laid_out"));
  const double jump = std::max(f.median("jump_all_days.painted"), f.median("jump_search.painted"));
  std::printf("  %s jump: target day painted <= 100 ms: %.0f from All days, %.0f from a result\n",
              goal(jump <= 100).c_str(), f.median("jump_all_days.painted"), f.median("jump_search.painted"));
  std::printf("  %s memory after searches, All days and jumps <= 1.15 x every day visited: %.2fx\n",
              goal(search_memory_ratio <= 1.15).c_str(), search_memory_ratio);
}

// Decoding of the data files in this process, and by the brotli command on
// the same streams written to files.
json time_decoders(const AssetTable& store, const fs::path& folder) {
  json files;
  for (const char* file : kDataFiles) {
    const AssetEntry* entry = store.find(file);
    Series decode;
    Series cli;
    std::size_t decoded = 0;
    for (int i = 0; i < 5; ++i) {
      // Five timings are taken and their median kept, which a single slow first pass does not
      // move. The size is the same each time and is simply overwritten.
      const auto start = std::chrono::steady_clock::now();
      decoded = store.fetch(file)->size();
      decode.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const fs::path stream = folder / (fs::path(file).filename().string() + ".br");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the brotli command opens it.
    std::ofstream(stream, std::ios::binary)
        .write(reinterpret_cast<const char*>(entry->stream.data()), static_cast<std::streamsize>(entry->stream.size()));
    for (int i = 0; i < 5; ++i) {
      const auto start = std::chrono::steady_clock::now();
      const auto status = run_process({"brotli", "-d", "-c", stream.string()}, "", std::chrono::seconds(60));
      // The output goes to /dev/null, since the log name is empty. If the command is missing,
      // fails or takes over a minute, the attempts stop and the times gathered so far are used.
      if (status != 0) break;
      cli.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // A decoder time of -1 stands for "could not be run" and is printed as such, so a missing
    // brotli command does not stop the benchmark.
    files[file] = {{"stored", entry->stream.size()},
                   {"decoded", decoded},
                   {"decode_ms", decode.median()},
                   {"cli_ms", cli.empty() ? -1.0 : cli.median()}};
  }
  return files;
}

}  // namespace

int run_driver(const DriverOptions& options) {
  // The process id in the name keeps benchmarks that run at the same time out of each other's
  // files.
  const fs::path folder = fs::temp_directory_path() / ("velmora-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  // The link gives the full path of the running program, so the sessions are the same build
  // whatever the current folder or the way it was called.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const AssetTable store = AssetTable::embedded();

  std::fprintf(stderr, "Reading the data set ...\n");
  const json plan = make_plan(store);
  // Closed and complete at the end of the statement, before the first session is started with this
  // path.
  std::ofstream(folder / "plan.json") << plan.dump(1) << '\n';
  // The decoder timings appear only in print_table, so a soak goes without them.
  const json files = options.soak ? json() : time_decoders(store, folder);

  // Has to be set before the first spawn, because a session gets its environment when it starts.
  if (options.compositing) setenv(kCompositingVariable, "1", 1);
  const std::string load_before = load_average();
  Figures figures;
  std::vector<json> soaks;
  int failures = 0;
  // The blank page comes before the viewer within each run, instead of all blank runs first, so
  // the floors and the figures compared with them are taken close together.
  const std::vector<std::string> pages =
      options.soak ? std::vector<std::string>{"soak"} : std::vector<std::string>{"blank", "viewer"};
  for (int run = 1; run <= options.runs; ++run) {
    for (const std::string& page : pages) {
      std::fprintf(stderr, "Run %d of %d: %s (load %s)\n", run, options.runs, page.c_str(), load_average().c_str());
      const fs::path out = folder / (page + "-" + std::to_string(run) + ".json");
      const fs::path log = folder / (page + "-" + std::to_string(run) + ".log");
      gint64 spawned = 0;
      // The session gets the moment before its own spawn; it counts from there.
      std::vector<std::string> argv{self, "--session", page, "", (folder / "plan.json").string(), out.string()};
      const auto status = [&] {
        spawned = g_get_real_time();
        // Fills the empty place left in argv. The time is wall-clock time in microseconds, which
        // the new process can compare with its own; it is taken here, as late as possible, so that
        // launch figures include the start of the process.
        argv[3] = std::to_string(spawned);
        return run_process(argv, log.string(), std::chrono::seconds(700));
      }();
      // Read after the session has ended, so the file is no longer being written. A missing or
      // broken file gives a discarded value, not an exception.
      json result = json::parse(std::ifstream(out), nullptr, false);
      // Three ways to fail: the process itself, an unreadable result, or a result that reports an
      // error. The discarded case is tested before the value is searched for a member.
      if (status != 0 || result.is_discarded() || result.contains("error")) {
        ++failures;
        std::fprintf(
            stderr, "  the session failed (%s); its log: %s\n",
            result.is_object() && result.contains("error") ? result["error"].get<std::string>().c_str() : "no result",
            log.c_str());
        // A failed session adds nothing to the figures, and the remaining ones still run, so the
        // medians may rest on fewer values than the number of runs in the table's heading.
        continue;
      }
      if (page == "blank") read_blank(figures, result);
      else if (page == "viewer") read_viewer(figures, result);
      else soaks.push_back(std::move(result));
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  }
  // The second load average is taken here, after the last session, and stands beside the one from
  // before the first.
  if (options.soak) print_soak(soaks, load_before, load_average());
  else print_table(figures, plan, files, options, load_before, load_average());
  // The files are kept on request and after any failure, since the messages above point to logs in
  // this folder; otherwise the plan, results and decoder streams are all removed.
  if (options.keep || failures > 0) std::printf("\nSessions' output and logs: %s\n", folder.c_str());
  else fs::remove_all(folder);
  return failures == 0 ? 0 : 1;
}

}  // namespace velmora::bench
