#pragma once
// The options of the page's two lists, "In location:" and "From player:", as
// the page file holds them: each option's id and its name as the list shows
// it (a run of blanks one blank, none at its ends), without the "-" option.

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct ListOption {
  long id;
  std::string name;
};

// The options of the `<select id="LIST">` of `page` (the page's index.html),
// in the list's order; none when the page has no such list.
std::vector<ListOption> list_options(std::string_view page, std::string_view list);

// A name as a list shows it.
std::string shown_name(std::string_view text);

}  // namespace velmora
