#pragma once
// `--view` names a player or a place by its id, or by its name as the lists
// show it, percent-encoded ("player=Lionel%20Spencer") or in double quotes
// ("player=\"Lionel Spencer\""). The page's address takes ids: the names
// are put to their ids here, before the page reads the rest.

#include <string>
#include <string_view>
#include <vector>

#include "app/list_options.h"
#include "base/result.h"

namespace velmora {

struct ViewLists {
  std::vector<ListOption> places;   // the "location" field's
  std::vector<ListOption> players;  // the "player" field's
};

// `view` with each location and player name put to its id, the other fields
// as they stand; a name that no option shows, or that more than one does,
// is the fault, which names the ids it could mean.
Result<std::string> view_with_ids(std::string_view view, const ViewLists& lists);

}  // namespace velmora
