/*
 * Replaces each quoted slot in a copy of the script with its value as a JSON literal.
 */
#include "bridge/script_template.h"

#include "bridge/bridge_reply.h"

namespace velmora {

std::string render_script(std::string_view script, const SlotValues& values) {
  std::string out(script);
  for (const auto& [name, value] : values) {
    const std::string slot = "\"@" + std::string(name) + "@\"";
    const std::string literal = script_json(nlohmann::json(std::string(value)));
    auto at = out.find(slot);
    if (at == std::string::npos) throw std::invalid_argument("the script has no slot " + slot);
    // The search resumes past the literal: value "@X@" for slot X reproduces the slot and would
    // otherwise loop forever.
    for (; at != std::string::npos; at = out.find(slot, at + literal.size())) out.replace(at, slot.size(), literal);
  }
  return out;
}

}  // namespace velmora
