#include "voyage_scenes.h"

#include <algorithm>
#include <map>
#include <optional>

namespace velmora::voyage_data {

namespace {

// The rule's parameters, as the README gives them.
constexpr long kSilence = 45 * 60;  // a place silent this long ends its scenes
constexpr long kJoin = 15 * 60;     // a newcomer joins only a talk this recent
constexpr std::size_t kBroadcastPlaces = 10;

// ---- Words that may name someone: a capital, Latin or Cyrillic, and two
// letters or more after it.

std::vector<char32_t> code_points(const std::string& text) {
  std::vector<char32_t> points;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const int length = byte < 0x80 ? 1 : byte >> 5 == 6 ? 2 : byte >> 4 == 14 ? 3 : 4;
    char32_t point = length == 1 ? byte : byte & (0x7f >> length);
    for (int k = 1; k < length && at + k < text.size(); ++k)
      point = point << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3f);
    points.push_back(point);
    at += length;
  }
  return points;
}

bool capital(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= 0x400 && c <= 0x42f); }
bool letter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0x400 && c <= 0x4ff); }
bool cyrillic(char32_t c) { return c >= 0x400 && c <= 0x4ff; }

bool is_name_word(const std::u32string& word) {
  return word.size() >= 3 && capital(word[0]) && std::ranges::all_of(word.substr(1), letter);
}

// The words of a name that may be called: each of its blank-separated
// words that is a name word as it stands.
std::vector<std::u32string> words_of_name(const std::string& name) {
  std::vector<std::u32string> words;
  std::u32string word;
  for (const char32_t c : code_points(name + " ")) {
    if (c != U' ' && c != U'\t' && c != U'\n' && c != 0xa0) {
      word += c;
      continue;
    }
    if (is_name_word(word)) words.push_back(word);
    word.clear();
  }
  return words;
}

// The name words that a text holds: from each capital, the letters that follow it.
std::vector<std::u32string> name_words(const std::string& text) {
  const std::vector<char32_t> points = code_points(text);
  std::vector<std::u32string> words;
  for (std::size_t at = 0; at < points.size();) {
    if (!capital(points[at])) {
      ++at;
      continue;
    }
    std::size_t end = at + 1;
    while (end < points.size() && letter(points[end])) ++end;
    if (end - at >= 3) {
      words.emplace_back(points.begin() + static_cast<long>(at), points.begin() + static_cast<long>(end));
      at = end;
    } else {
      ++at;
    }
  }
  return words;
}

// The script a text is written in: 1 with any Cyrillic letter, else 0 with
// any Latin one, else none (-1).
int script_of(const std::string& text) {
  const std::vector<char32_t> points = code_points(text);
  if (std::ranges::any_of(points, cyrillic)) return 1;
  if (std::ranges::any_of(points, [](char32_t c) { return letter(c); })) return 0;
  return -1;
}

struct Message {
  std::size_t record;
  long seconds;
  long location;
  long player;
  std::string name;
  std::string text;  // as the reader sees it
};

struct OpenScene {
  Scene scene;
  std::set<long> speakers;
  std::set<long> called;  // whom its messages called by name
  int script = 0;         // its first speaker's
  long touched = 0;       // when it last took a message, in messages
};

struct Finder {
  std::vector<OpenScene> scenes;
  std::map<long, std::vector<std::size_t>> by_place;  // the scenes of each place, in order
  std::map<std::u32string, std::set<long>> named;     // who a word of the names spoken so far names
  std::map<long, int[2]> speaker_scripts;             // each speaker's messages so far by script
  long messages = 0;
};

std::set<long> called_by(const Finder& finder, const Message& message) {
  std::set<long> called;
  for (const auto& word : name_words(message.text)) {
    const auto found = finder.named.find(word);
    if (found == finder.named.end()) continue;
    for (const long player : found->second)
      if (player != message.player) called.insert(player);
  }
  return called;
}

// The latest scene at the message's place still open that `test` accepts.
template <typename Test>
std::optional<std::size_t> latest(const Finder& finder, const Message& message, long within, Test test) {
  const auto place = finder.by_place.find(message.location);
  if (place == finder.by_place.end()) return std::nullopt;
  std::optional<std::size_t> best;
  for (const std::size_t at : place->second) {
    const OpenScene& open = finder.scenes[at];
    if (message.seconds - open.scene.end > within || !test(open)) continue;
    if (!best || open.touched > finder.scenes[*best].touched) best = at;
  }
  return best;
}

std::size_t scene_for(Finder& finder, const Message& message, const std::set<long>& called, int script) {
  const auto has_called = [&](const OpenScene& open) {
    return std::ranges::any_of(called, [&](long player) { return open.speakers.contains(player); });
  };
  if (auto found = latest(finder, message, kSilence, has_called)) return *found;
  const auto speaks = [&](const OpenScene& open) { return open.speakers.contains(message.player); };
  if (auto found = latest(finder, message, kSilence, speaks)) return *found;
  const auto calls_speaker = [&](const OpenScene& open) { return open.called.contains(message.player); };
  if (auto found = latest(finder, message, kSilence, calls_speaker)) return *found;
  const auto in_script = [&](const OpenScene& open) { return open.script == script; };
  if (auto found = latest(finder, message, kJoin, in_script)) return *found;
  OpenScene fresh;
  fresh.script = script;
  fresh.scene.id = message.record;
  fresh.scene.location = message.location;
  fresh.scene.start = message.seconds;
  fresh.scene.day = game_day(message.seconds);
  finder.scenes.push_back(std::move(fresh));
  finder.by_place[message.location].push_back(finder.scenes.size() - 1);
  return finder.scenes.size() - 1;
}

void add_message(Finder& finder, const Message& message) {
  auto& counts = finder.speaker_scripts[message.player];
  if (const int written = script_of(message.text); written >= 0) ++counts[written];
  // The script that most of the speaker's messages so far are written in.
  const int script = counts[1] > counts[0] ? 1 : 0;
  const std::set<long> called = called_by(finder, message);
  OpenScene& open = finder.scenes[scene_for(finder, message, called, script)];
  open.touched = ++finder.messages;
  open.scene.end = message.seconds;
  open.scene.records.push_back(message.record);
  open.speakers.insert(message.player);
  open.called.insert(called.begin(), called.end());
  auto member = std::ranges::find(open.scene.cast, message.player, &CastMember::player);
  if (member == open.scene.cast.end()) open.scene.cast.push_back({message.player, message.name, 1});
  else {
    member->name = message.name;
    ++member->messages;
  }
  for (const auto& word : words_of_name(message.name)) finder.named[word].insert(message.player);
}

std::string clock_of(long seconds) { return game_clock(seconds).substr(0, 5); }

}  // namespace

std::set<long> master_speakers(const Voyage& voyage) {
  std::set<long> masters;
  std::map<long, std::set<long>> places;  // of each speaker in the second at hand
  long second = -1;
  for (const auto& record : voyage.records) {
    if (record.time != second) {
      second = record.time;
      places.clear();
    }
    const long player = as_number(record.message["id"]);
    auto& set = places[player];
    set.insert(as_number(record.message["locationId"]));
    if (set.size() >= kBroadcastPlaces) masters.insert(player);
  }
  return masters;
}

std::vector<Scene> find_scenes(const Voyage& voyage) {
  const std::set<long> masters = master_speakers(voyage);
  Finder finder;
  for (const auto& record : voyage.records) {
    const long player = as_number(record.message["id"]);
    if (masters.contains(player)) continue;
    add_message(finder, {record.record, record.time, as_number(record.message["locationId"]), player,
                         record.message["name"].get<std::string>(),
                         shown_lines(message_form(record.message["message"].get<std::string>()).text)});
  }
  std::vector<Scene> scenes;
  for (auto& open : finder.scenes) {
    // The busiest first; among equals the first to speak, as they were added.
    std::ranges::stable_sort(open.scene.cast, std::ranges::greater{}, &CastMember::messages);
    scenes.push_back(std::move(open.scene));
  }
  return scenes;
}

const std::vector<Scene>& embedded_scenes() {
  static const std::vector<Scene> scenes = find_scenes(embedded_voyage());
  return scenes;
}

std::string scene_span(const Scene& scene, bool with_day) {
  const int start_day = game_day(scene.start);
  const int end_day = game_day(scene.end);
  std::string span = with_day ? std::to_string(start_day) + " Nov. " : "";
  span += clock_of(scene.start) + "–";
  if (end_day != start_day) span += std::to_string(end_day) + " Nov. ";
  return span + clock_of(scene.end);
}

}  // namespace velmora::voyage_data
