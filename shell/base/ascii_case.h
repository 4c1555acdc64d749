#pragma once
// ASCII case folding for protocol text (header names, media types, scheme
// names), where the rules are ASCII-only whatever the locale says.

#include <string>
#include <string_view>

namespace velmora {

std::string ascii_lower(std::string_view text);

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace velmora
