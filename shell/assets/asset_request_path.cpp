/*
 * Takes the path out of a request URL, cutting at "?" or "#" before decoding, so that their
 * escaped forms cannot shorten it.
 */
#include "assets/asset_request_path.h"

#include "http/percent_escapes.h"
#include "http/utf8.h"

namespace velmora {

std::string percent_decode(std::string_view text) {
  std::string bytes = percent_decode_bytes(text);
  if (is_valid_utf8(bytes)) return bytes;
  return repair_utf8(bytes);
}

std::string asset_request_path(std::string_view url, std::string_view page_origin) {
  if (const auto cut = url.find_first_of("?#"); cut != std::string_view::npos) url = url.substr(0, cut);

  std::string_view path;
  if (url.starts_with(page_origin)) path = url.substr(page_origin.size());

  // A bare "/" becomes empty here and ends as index.html; "/a//" loses one slash and gives "a/".
  if (path.ends_with('/')) path.remove_suffix(1);

  std::string decoded = percent_decode(path);

  if (decoded.empty()) return "index.html";
  if (decoded.starts_with('/')) decoded.erase(0, 1);
  return decoded;
}

}  // namespace velmora
