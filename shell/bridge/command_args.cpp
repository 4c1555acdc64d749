/*
 * Turns a command's JSON payload into typed values. The public getters go through find, directly
 * or by way of require, so a bytes payload is refused in one place. Getters of text and lists then
 * convert through decode, while required_id checks the number itself. Every refusal ends in fail,
 * which throws CommandError, so a getter that returns has a usable value.
 */
#include "bridge/command_args.h"

namespace velmora {

using nlohmann::json;

// Keeps a reference, not a copy: the invocation must outlive this object.
CommandArgs::CommandArgs(const Invocation& invocation) : invocation_(invocation) {}

void CommandArgs::fail(std::string_view key, std::string_view detail) const {
  throw CommandError("invalid args `" + std::string(key) + "` for command `" + invocation_.name +
                     "`: " + std::string(detail));
}

// Throws on a bytes payload even for optional keys. JSON that is not an object, such as null or an
// array, counts as having no keys, so only required keys fail on it.
const json* CommandArgs::find(std::string_view key) const {
  const auto& command = invocation_.name;
  if (std::holds_alternative<Bytes>(invocation_.call.payload))
    fail(key, "command " + command + " expected a value for key " + std::string(key) +
                  " but the IPC call used a bytes payload");
  const json& payload = std::get<json>(invocation_.call.payload);
  if (!payload.is_object()) return nullptr;
  const auto it = payload.find(key);
  return it == payload.end() ? nullptr : &*it;
}

const json& CommandArgs::require(std::string_view key) const {
  const json* value = find(key);
  if (value == nullptr) fail(key, "command " + invocation_.name + " missing required key " + std::string(key));
  return *value;
}

// Rewraps the JSON library's type mismatch, for example a number where text is wanted, so the page
// learns which key was wrong.
template <typename T>
T CommandArgs::decode(std::string_view key, const json& value) const {
  try {
    return value.get<T>();
  } catch (const json::type_error& error) {
    fail(key, error.what());
  }
}

std::string CommandArgs::required_string(std::string_view key) const { return decode<std::string>(key, require(key)); }

// An explicit null counts as absent, but a value of another type still throws.
std::optional<std::string> CommandArgs::optional_string(std::string_view key) const {
  const json* value = find(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  return decode<std::string>(key, *value);
}

std::vector<std::string> CommandArgs::required_strings(std::string_view key) const {
  return decode<std::vector<std::string>>(key, require(key));
}

std::uint32_t CommandArgs::required_id(std::string_view key) const {
  const json& value = require(key);
  // The range is checked at 64 bits before narrowing: 4294967295 passes, while 4294967296 is
  // refused instead of wrapping to 0. Negative numbers and fractions fail the type test.
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > UINT32_MAX)
    fail(key, "expected an unsigned 32-bit number");
  return static_cast<std::uint32_t>(value.get<std::uint64_t>());
}

// The caller cannot tell an absent key from an explicit null.
json CommandArgs::optional_value(std::string_view key) const {
  const json* value = find(key);
  return value == nullptr ? json() : *value;
}

}  // namespace velmora
