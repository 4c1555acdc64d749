/*
 * Cuts an origin out of a URL by plain text search, without a full URL parser.
 */
#include "http/page_origin.h"

#include "base/ascii_case.h"

namespace velmora {

std::string origin_of(std::string_view url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return "null";
  const auto authority_begin = scheme_end + 3;
  auto authority_end = url.find_first_of("/?#", authority_begin);
  if (authority_end == std::string_view::npos) authority_end = url.size();
  auto authority = url.substr(authority_begin, authority_end - authority_begin);
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.empty()) return "null";
  std::string origin = ascii_lower(url.substr(0, scheme_end));
  origin += "://";
  origin += authority;
  return origin;
}

}  // namespace velmora
