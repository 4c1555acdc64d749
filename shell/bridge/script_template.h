#pragma once
// Fills the injected scripts' slots. A slot is a string literal "@NAME@" in
// the script; it is replaced by the value as a JSON string literal, so a
// template stays a valid script and a value can never break out of it.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

using SlotValues = std::vector<std::pair<std::string_view, std::string_view>>;

// Throws std::invalid_argument when a slot is missing from the template.
std::string render_script(std::string_view script, const SlotValues& values);

}  // namespace velmora
