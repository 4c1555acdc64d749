// The page's lists read from its file, and a --view that names a player or
// a place by name: put to its id, or refused naming what it could mean.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/list_options.h"
#include "app/view_names.h"
#include "assets/asset_table.h"

namespace velmora {
namespace {

// Two lists as the page file writes them, with a name that holds two
// blanks, one that holds a reference, and a place name that two places share.
constexpr std::string_view kPage = R"(<label>In location:
<select id="location">
<!-- location options: generated -->
<option value="0">-</option>
<option value="1">Loading area</option>
<option value="25">Corridor</option>
<option value="31">Corridor</option>
<option value="162">Midship Ward</option>
</select></label>
<select id="player">
<option value="0">-</option>
<option value="64">Stanley  Prescott</option>
<option value="176">Lionel Spencer</option>
<option value="180">Anne &amp; Co</option>
</select>)";

std::string described(const std::vector<ListOption>& options) {
  std::string out;
  for (const auto& option : options) out += std::to_string(option.id) + " " + option.name + "\n";
  return out;
}

TEST(ListOptions, ReadEachListsIdsAndNamesAsTheListShowsThem) {
  EXPECT_EQ(described(list_options(kPage, "location")), "1 Loading area\n25 Corridor\n31 Corridor\n162 Midship Ward\n");
  EXPECT_EQ(described(list_options(kPage, "player")), "64 Stanley Prescott\n176 Lionel Spencer\n180 Anne & Co\n");
  EXPECT_TRUE(list_options(kPage, "day").empty());
}

TEST(ListOptions, ThePageFileHoldsBothListsWithEveryIdOnce) {
  const auto page = AssetTable::embedded().fetch("/index.html");
  ASSERT_TRUE(page);
  const std::string_view text(reinterpret_cast<const char*>(page->data()), page->size());
  for (const char* list : {"location", "player"}) {
    const auto options = list_options(text, list);
    EXPECT_GT(options.size(), 50U) << list;
    std::set<long> ids;
    for (const auto& option : options) {
      EXPECT_TRUE(ids.insert(option.id).second) << list << " " << option.id;
      EXPECT_FALSE(option.name.empty()) << list << " " << option.id;
      EXPECT_EQ(option.name.find("  "), std::string::npos) << option.name;
    }
  }
}

TEST(ViewNames, NamesArePutToTheirIdsOrRefusedWithTheIdsTheyCouldMean) {
  const ViewLists lists{list_options(kPage, "location"), list_options(kPage, "player")};
  struct Case {
    std::string view;
    std::string written_or_fault;
  };
  const std::vector<Case> cases = {
      {"view=15&player=176", "view=15&player=176"},
      {"view=15&player=Lionel%20Spencer", "view=15&player=176"},
      {"view=15&player=\"Lionel Spencer\"", "view=15&player=176"},
      {"view=15&player=Lionel+Spencer&q=a%20b", "view=15&player=176&q=a%20b"},
      // As the list shows it: one blank for two, in any case of its letters.
      {"view=all&player=%22stanley prescott%22", "view=all&player=64"},
      {"view=all&player=Anne%20%26%20Co&location=Midship%20Ward", "view=all&player=180&location=162"},
      {"view=all&q=\"Lionel Spencer\"", "view=all&q=\"Lionel Spencer\""},
      {"view=15&player=Nobody", "no player “Nobody” (--list players shows each id and name)"},
      {"view=15&location=Corridor", "“Corridor” names more than one location: 25, 31 (give one of these ids)"},
      {"view=15&location=", "no location “” (--list places shows each id and name)"},
  };
  for (const auto& c : cases) {
    const auto written = view_with_ids(c.view, lists);
    EXPECT_EQ(written ? *written : written.fault().message, c.written_or_fault) << c.view;
  }
}

}  // namespace
}  // namespace velmora
