#pragma once
// What the sessions will do and expect, worked out from the data set before
// the first one starts: the blocks of every day, the busiest location and
// speaker of the last day that the lists offer, and the search queries.

#include <nlohmann/json.hpp>

#include "assets/asset_table.h"

namespace velmora::bench {

// The plan, read from the store's page and data files:
//   "days": {"12": blocks, ..., "21": blocks},
//   "location", "player": {"value", "blocks"} of the last day,
//   "search": {"queries": [{"key", "label", "query"[, "player"]}], "typed": [the rare word, a letter more each]}
nlohmann::json make_plan(const AssetTable& store);

}  // namespace velmora::bench
