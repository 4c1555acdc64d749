#pragma once
// The voyage's scenes by the scene rule as the README states it, written
// again here apart from the page's code, for the real-window tests: what
// the Scenes view lists, what reading a scene shows, and the table that a
// list of scenes is saved as.

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "voyage_data.h"

namespace velmora::voyage_data {

struct CastMember {
  long player;
  std::string name;  // the last name the player spoke under in the scene, as shown
  int messages;
};

struct Scene {
  std::size_t id;  // the record of its first message
  int day;         // the game day of its first message
  long location;
  long start;  // game seconds of its first and last message
  long end;
  std::vector<std::size_t> records;  // in log order
  std::vector<CastMember> cast;      // the busiest first, among equals the first to speak
};

// The game master: whoever says something in ten places or more within one
// second, which no one in a conversation can.
std::set<long> master_speakers(const Voyage& voyage);

// The scenes of the voyage in the order of their first message; the game
// master's messages belong to none.
std::vector<Scene> find_scenes(const Voyage& voyage);

// find_scenes() of the store compiled into this executable, made once.
const std::vector<Scene>& embedded_scenes();

// "10:02–10:47"; across days with the day first, "14 Nov. 10:02–10:47"; a
// scene past midnight names the day it ends on.
std::string scene_span(const Scene& scene, bool with_day);

}  // namespace velmora::voyage_data
