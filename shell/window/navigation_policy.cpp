/*
 * Sorts a URL by its origin first and its scheme second. The scheme is lower-cased before it is
 * compared with two short lists, so matching ignores case. What fits neither list is refused.
 */
#include "window/navigation_policy.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/ascii_case.h"
#include "http/page_origin.h"

namespace velmora {

namespace {

// The cast matters: a negative char passed to isalnum is undefined behaviour.
bool scheme_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

bool is_one_of(std::string_view scheme, const auto& schemes) {
  return std::ranges::find(schemes, scheme) != schemes.end();
}

constexpr std::array<std::string_view, 3> kOpenedSchemes = {"http", "https", "mailto"};
constexpr std::array<std::string_view, 2> kInlineSchemes = {"data", "blob"};

}  // namespace

std::string url_scheme(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  const std::string_view scheme = url.substr(0, colon);
  if (std::isalpha(static_cast<unsigned char>(scheme.front())) == 0 || !std::ranges::all_of(scheme, scheme_character))
    return {};
  return ascii_lower(scheme);
}

bool stays_on_page_origin(std::string_view url) { return origin_of(url) == kPageOrigin; }

NavigationVerdict judge_navigation(std::string_view url, bool user_started) {
  if (stays_on_page_origin(url)) return NavigationVerdict::load;
  const std::string scheme = url_scheme(url);
  // An https address that a script starts fails here, is not an inline scheme either, and ends as
  // refuse.
  if (user_started && is_one_of(scheme, kOpenedSchemes)) return NavigationVerdict::open_outside;
  if (is_one_of(scheme, kInlineSchemes)) return NavigationVerdict::inline_frame;
  return NavigationVerdict::refuse;
}

std::string refusal_line(std::string_view url) {
  const std::string scheme = url_scheme(url);
  return "velmora: the page stays; refused a navigation to " +
         (scheme.empty() ? std::string("an address without a scheme") : "a " + scheme + ": address");
}

}  // namespace velmora
