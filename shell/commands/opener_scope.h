#pragma once
// Decides whether the link opener may open a URL or a path, with or without a
// named program, from the scope entries that the access check handed over.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bridge/permission_tables.h"

namespace velmora {

// The program condition of one entry: absent (only calls that name no
// program), a flag (true: any program or none; false: none), or one name.
using ProgramCondition = std::variant<std::monostate, bool, std::string>;

struct ScopeEntry {
  std::string pattern;  // glob over the whole URL or path
  ProgramCondition program;
};

// What an entry is about: the key that holds its pattern.
enum class ScopeField { url, path };

// Reads {"url": "...", "app": true | "name"} (or "path" for paths); nothing
// for an entry without a string under the field's key.
std::optional<ScopeEntry> scope_entry(const nlohmann::json& entry, ScopeField field);

bool entry_matches(const ScopeEntry& entry, std::string_view target, const std::optional<std::string>& program);

// Deny entries first, then allow entries; no match refuses.
bool scope_allows(const std::vector<const CommandScope*>& scopes, ScopeField field, std::string_view target,
                  const std::optional<std::string>& program);

// "Not allowed to open url <url>[ with <program>]", likewise "path".
std::string scope_refusal(ScopeField field, std::string_view target, const std::optional<std::string>& program);

}  // namespace velmora
