/*
 * Scans the headers in order; the result points into the caller's list, or is null.
 */
#include "http/http_types.h"

#include "base/ascii_case.h"

namespace velmora {

const std::string* find_header(const HeaderList& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (ascii_equal_ignoring_case(key, name)) return &value;
  }
  return nullptr;
}

}  // namespace velmora
