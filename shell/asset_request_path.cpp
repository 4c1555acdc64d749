/*
 * Turns a request URL into a store path: query, fragment, origin and one trailing slash go first
 * and escapes are decoded after that, so an escaped "?" or "#" stays part of the path.
 */
#include "asset_request_path.h"

#include "utf8.h"

namespace velmora {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two characters after its "%": in "%41" i + 2 is 2, below the size 3, and the
    // byte is 4 * 16 + 1 = 65, "A"; a cut-off "%4" is kept as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    bytes += text[i];
  }
  if (is_valid_utf8(bytes)) return bytes;
  return repair_utf8(bytes);
}

std::string asset_request_path(std::string_view url, std::string_view page_origin) {
  if (const auto cut = url.find_first_of("?#"); cut != std::string_view::npos) url = url.substr(0, cut);

  std::string_view path;
  if (url.starts_with(page_origin)) path = url.substr(page_origin.size());

  if (path.ends_with('/')) path.remove_suffix(1);

  std::string decoded = percent_decode(path);

  if (decoded.empty()) return "index.html";
  if (decoded.starts_with('/')) decoded.erase(0, 1);
  return decoded;
}

}  // namespace velmora
