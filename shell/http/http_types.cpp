#include "http/http_types.h"

#include <algorithm>
#include <cctype>

namespace velmora {

const std::string* find_header(const HeaderList& headers, std::string_view name) {
  auto same = [name](const std::string& candidate) {
    return std::ranges::equal(candidate, name, [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
  };
  for (const auto& [key, value] : headers) {
    if (same(key)) return &value;
  }
  return nullptr;
}

}  // namespace velmora
