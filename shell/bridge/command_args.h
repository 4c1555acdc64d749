#pragma once
// Reads the arguments of a command from its payload. Each failure throws
// CommandError with the text the page receives:
//   invalid args `<key>` for command `<command>`: <detail>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/bridge_dispatcher.h"

namespace velmora {

class CommandArgs {
 public:
  explicit CommandArgs(const Invocation& invocation);

  std::string required_string(std::string_view key) const;
  std::optional<std::string> optional_string(std::string_view key) const;
  std::vector<std::string> required_strings(std::string_view key) const;
  std::uint32_t required_id(std::string_view key) const;      // an unsigned 32-bit number
  nlohmann::json optional_value(std::string_view key) const;  // null when absent

 private:
  // The value under `key`, or nothing when absent (or null, for optional keys).
  const nlohmann::json* find(std::string_view key) const;
  [[noreturn]] void fail(std::string_view key, std::string_view detail) const;
  const nlohmann::json& require(std::string_view key) const;
  template <typename T>
  T decode(std::string_view key, const nlohmann::json& value) const;

  const Invocation& invocation_;
};

}  // namespace velmora
