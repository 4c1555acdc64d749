#include "voyage_scenes.h"

#include <algorithm>
#include <map>
#include <optional>

namespace velmora::voyage_data {

namespace {

// The rule's parameters, as the README gives them.
constexpr long kSilence = 45 * 60;            // a place silent this long ends its scenes
constexpr std::size_t kCrowd = 8;             // a newcomer joins no talk of this many speakers
constexpr std::size_t kTakeover = 3;          // messages on each side of a cut between two casts
constexpr std::size_t kTakeoverOneStays = 6;  // the same where one speaker talks on both sides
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

// The blank-separated words of a name.
std::size_t blank_words(const std::string& name) {
  std::size_t words = 0;
  bool in_word = false;
  for (const char32_t c : code_points(name)) {
    const bool blank = c == U' ' || c == U'\t' || c == U'\n' || c == 0xa0;
    if (!blank && !in_word) ++words;
    in_word = !blank;
  }
  return words;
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
  std::string text;     // as the reader sees it
  std::string opening;  // what its script is read from
};

// What a message's script is read from: the first characters (UTF-16
// units) of its text as the block's markup holds it, from the separator
// after the name on, "<br>" for a line break, "&amp;", "&lt;", "&gt;"
// for those three characters.
constexpr std::size_t kOpening = 80;

std::string opening_of(bool action, const std::string& shown) {
  std::string markup = action ? " " : ": ";
  for (const char c : shown) {
    if (c == '\n') markup += "<br>";
    else if (c == '&') markup += "&amp;";
    else if (c == '<') markup += "&lt;";
    else if (c == '>') markup += "&gt;";
    else markup += c;
  }
  std::size_t units = 0;
  std::size_t at = 0;
  while (at < markup.size() && units < kOpening) {
    const auto byte = static_cast<unsigned char>(markup[at]);
    const int length = byte < 0x80 ? 1 : byte >> 5 == 6 ? 2 : byte >> 4 == 14 ? 3 : 4;
    units += length == 4 ? 2 : 1;
    at += static_cast<std::size_t>(length);
  }
  return markup.substr(0, std::min(at, markup.size()));
}

// A scene as the log's reading gathers it, before it is cut where it holds
// two talks: its messages' records, speakers and times in order.
struct Gathered {
  long location = 0;
  int script = 0;    // its first speaker's
  long end = 0;      // the time of its last message so far
  long touched = 0;  // when it last took a message, counted in messages
  std::vector<std::size_t> records;
  std::vector<long> speakers;
  std::vector<long> times;
  std::map<long, std::string> names;         // each speaker's last name there
  std::set<long> called;                     // whom its messages called by name
  std::vector<std::pair<long, long>> calls;  // (speaker, whom they called), in order
};

struct Finder {
  std::vector<Gathered> scenes;
  std::map<long, std::vector<std::size_t>> by_place;    // the scenes of each place, in order
  std::map<std::u32string, std::vector<long>> bearers;  // who bears a word of a name, first first
  std::map<long, int[2]> speaker_scripts;               // each speaker's messages so far by script
  long messages = 0;
};

// The players whom the message calls by a word of their names, but its
// speaker: in the order of the words, each once.
std::vector<long> called_by(const Finder& finder, const Message& message) {
  std::vector<long> called;
  for (const auto& word : name_words(message.text)) {
    const auto found = finder.bearers.find(word);
    if (found == finder.bearers.end()) continue;
    for (const long player : found->second)
      if (player != message.player && std::ranges::find(called, player) == called.end()) called.push_back(player);
  }
  return called;
}

// The scene still open at the message's place that took a message last of
// those `test` accepts.
template <typename Test>
std::optional<std::size_t> latest(const Finder& finder, const Message& message, Test test) {
  const auto place = finder.by_place.find(message.location);
  if (place == finder.by_place.end()) return std::nullopt;
  std::optional<std::size_t> best;
  for (const std::size_t at : place->second) {
    const Gathered& open = finder.scenes[at];
    if (message.seconds - open.end > kSilence || !test(open)) continue;
    if (!best || open.touched > finder.scenes[*best].touched) best = at;
  }
  return best;
}

std::size_t scene_for(Finder& finder, const Message& message, const std::vector<long>& called, int script) {
  const auto speaks = [](const Gathered& open, long player) { return open.names.contains(player); };
  if (auto found = latest(finder, message, [&](const Gathered& open) {
        return std::ranges::any_of(called, [&](long player) { return speaks(open, player); });
      }))
    return *found;
  if (auto found = latest(finder, message, [&](const Gathered& open) { return speaks(open, message.player); }))
    return *found;
  if (auto found = latest(finder, message, [&](const Gathered& open) { return open.called.contains(message.player); }))
    return *found;
  if (auto found = latest(finder, message,
                          [&](const Gathered& open) { return open.script == script && open.names.size() < kCrowd; }))
    return *found;
  Gathered fresh;
  fresh.script = script;
  fresh.location = message.location;
  finder.scenes.push_back(std::move(fresh));
  finder.by_place[message.location].push_back(finder.scenes.size() - 1);
  return finder.scenes.size() - 1;
}

// The words by which a name calls its bearer: those of a name of three
// words or more but its first, which is often a title (Doctor, Sister).
void bear_name(Finder& finder, long player, const std::string& name) {
  std::vector<std::u32string> words = words_of_name(name);
  const bool titled = blank_words(name) >= 3;
  for (std::size_t k = titled ? 1 : 0; k < words.size(); ++k) {
    auto& players = finder.bearers[words[k]];
    if (std::ranges::find(players, player) == players.end()) players.push_back(player);
  }
}

void add_message(Finder& finder, const Message& message) {
  bear_name(finder, message.player, message.name);
  auto& counts = finder.speaker_scripts[message.player];
  if (const int written = script_of(message.opening); written >= 0) ++counts[written];
  // The script that most of the speaker's messages so far are written in.
  const int script = counts[1] > counts[0] ? 1 : 0;
  const std::vector<long> called = called_by(finder, message);
  Gathered& open = finder.scenes[scene_for(finder, message, called, script)];
  open.touched = ++finder.messages;
  open.end = message.seconds;
  open.records.push_back(message.record);
  open.speakers.push_back(message.player);
  open.times.push_back(message.seconds);
  open.names[message.player] = message.name;
  for (const long player : called) {
    open.called.insert(player);
    open.calls.emplace_back(message.player, player);
  }
}

// ---- Cutting a gathered scene where it holds two talks ----------------------

using Positions = std::vector<std::size_t>;  // places in a gathered scene's messages

// Two groups or more whose members call each other by name and never
// anyone of another group: their parts, each speaker whom no name ties
// going with whoever spoke just before their first message (the first
// group for the scene's first speaker). One part without two such groups.
std::vector<Positions> by_name_groups(const Gathered& scene, const Positions& positions) {
  if (scene.names.size() < 4 || scene.calls.empty()) return {positions};
  std::map<long, long> parent;
  for (const auto& [player, name] : scene.names) parent[player] = player;
  const auto root = [&](long player) {
    while (parent[player] != player) player = parent[player];
    return player;
  };
  std::vector<long> tied;  // the callers and callees, in the order of the calls
  for (const auto& [caller, callee] : scene.calls) {
    if (!scene.names.contains(callee)) continue;
    parent[root(caller)] = root(callee);
    for (const long player : {caller, callee})
      if (std::ranges::find(tied, player) == tied.end()) tied.push_back(player);
  }
  std::map<long, int> members;  // of each group, by its root
  for (const long player : tied) ++members[root(player)];
  std::vector<long> groups;  // the roots of the groups of two or more, in order
  for (const long player : tied)
    if (members[root(player)] >= 2 && std::ranges::find(groups, root(player)) == groups.end())
      groups.push_back(root(player));
  if (groups.size() < 2) return {positions};
  std::map<long, std::size_t> part_of;
  for (const long player : tied)
    if (members[root(player)] >= 2) part_of[player] = std::ranges::find(groups, root(player)) - groups.begin();
  std::vector<Positions> parts(groups.size());
  std::size_t last = 0;
  for (const std::size_t k : positions) {
    const auto [found, added] = part_of.try_emplace(scene.speakers[k], last);
    last = found->second;
    parts[last].push_back(k);
  }
  return parts;
}

std::size_t speakers_in(const Gathered& scene, const Positions& positions, std::size_t from, std::size_t to) {
  std::set<long> speakers;
  for (std::size_t at = from; at < to; ++at) speakers.insert(scene.speakers[positions[at]]);
  return speakers.size();
}

// Whether a cut before `at` leaves a talk on each side: kTakeover messages
// each with no speaker on both, or kTakeoverOneStays with one, who then
// talks with another on each side.
bool is_takeover(const Gathered& scene, const Positions& positions, std::size_t at, int both) {
  const std::size_t side = both == 0 ? kTakeover : kTakeoverOneStays;
  if (at < side || positions.size() - at < side) return false;
  return both == 0 ||
         (speakers_in(scene, positions, 0, at) >= 2 && speakers_in(scene, positions, at, positions.size()) >= 2);
}

// The parts of `positions` cut where the speakers before and after differ
// but for one at most: the cut with the fewest speakers on both sides, then
// the one after the longest pause (the first of equals), and so on within
// each side.
void cut_at_takeovers(const Gathered& scene, const Positions& positions, std::vector<Positions>& parts) {
  std::map<long, std::pair<std::size_t, std::size_t>> spans;  // each speaker's first and last place
  for (std::size_t at = 0; at < positions.size(); ++at) {
    const long player = scene.speakers[positions[at]];
    auto [found, added] = spans.try_emplace(player, at, at);
    found->second.second = at;
  }
  std::optional<std::size_t> best;
  int best_both = 2;
  long best_pause = -1;
  for (std::size_t at = 1; at < positions.size(); ++at) {
    int both = 0;  // who speaks before the cut and after it
    for (const auto& [player, span] : spans) both += span.first < at && span.second >= at ? 1 : 0;
    if (both > 1 || both > best_both) continue;
    const long pause = scene.times[positions[at]] - scene.times[positions[at - 1]];
    if (both == best_both && pause <= best_pause) continue;
    if (!is_takeover(scene, positions, at, both)) continue;
    best = at;
    best_both = both;
    best_pause = pause;
  }
  if (!best) {
    parts.push_back(positions);
    return;
  }
  cut_at_takeovers(scene, Positions(positions.begin(), positions.begin() + static_cast<long>(*best)), parts);
  cut_at_takeovers(scene, Positions(positions.begin() + static_cast<long>(*best), positions.end()), parts);
}

// A scene of a part of a gathered one; its cast's names those last used in
// the gathered one.
Scene part_scene(const Gathered& scene, const Positions& positions) {
  Scene part;
  part.id = scene.records[positions.front()];
  part.day = game_day(scene.times[positions.front()]);
  part.location = scene.location;
  part.start = scene.times[positions.front()];
  part.end = scene.times[positions.back()];
  for (const std::size_t k : positions) {
    part.records.push_back(scene.records[k]);
    const long player = scene.speakers[k];
    auto member = std::ranges::find(part.cast, player, &CastMember::player);
    if (member == part.cast.end()) part.cast.push_back({player, scene.names.at(player), 1});
    else ++member->messages;
  }
  // The busiest first; among equals the first to speak, as they were added.
  std::ranges::stable_sort(part.cast, std::ranges::greater{}, &CastMember::messages);
  return part;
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
    const MessageForm form = message_form(record.message["message"].get<std::string>());
    const std::string text = shown_lines(form.text);
    add_message(finder, {record.record, record.time, as_number(record.message["locationId"]), player,
                         shown_lines(record.message["name"].get<std::string>()), text, opening_of(form.action, text)});
  }
  std::vector<Scene> scenes;
  for (const Gathered& scene : finder.scenes) {
    Positions all(scene.records.size());
    for (std::size_t k = 0; k < all.size(); ++k) all[k] = k;
    std::vector<Positions> parts;
    for (const Positions& group : by_name_groups(scene, all)) cut_at_takeovers(scene, group, parts);
    for (const Positions& part : parts) scenes.push_back(part_scene(scene, part));
  }
  std::ranges::sort(scenes, {}, &Scene::id);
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
