#pragma once
// Turns the URL of an asset-scheme request into the path that is looked up in
// the asset store.

#include <string>
#include <string_view>

namespace velmora {

// The request path of `url`, a URL of the page origin `page_origin`:
//   1. query and fragment are cut off (at the first "?" or "#");
//   2. the text after the origin, compared byte for byte, is the path; a URL of
//      another origin has the empty path;
//   3. one trailing "/" is removed;
//   4. "%" and two hex digits become that byte, any other "%" stays, and the
//      result is made valid UTF-8 (ill-formed bytes become U+FFFD);
//   5. the empty path becomes "index.html", otherwise one leading "/" goes.
std::string asset_request_path(std::string_view url, std::string_view page_origin);

// Step 4 on its own.
std::string percent_decode(std::string_view text);

}  // namespace velmora
