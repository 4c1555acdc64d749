#pragma once
// What the window does with a navigation: the page stays on its own origin,
// links that a user follows to the web or to mail go to the link opener, and
// everything else is refused.

#include <string>
#include <string_view>

namespace velmora {

enum class NavigationVerdict {
  load,          // on the page origin
  inline_frame,  // content the page made itself (data:, blob:): only inside a frame
  open_outside,  // the link opener's business
  refuse,
};

// `user_started`: a link activation or a drop, not a script of the page.
NavigationVerdict judge_navigation(std::string_view url, bool user_started);

// Whether a document from `url` may replace the page in the window.
bool stays_on_page_origin(std::string_view url);

// The URL's scheme in lower case ("https"), or empty when it has none.
std::string url_scheme(std::string_view url);

// The line written to standard error for a refused navigation: it names the
// scheme only, since the rest of a URL may be the path of a private file.
std::string refusal_line(std::string_view url);

}  // namespace velmora
