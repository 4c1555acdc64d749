/*
 * Decides whether a target may be opened by matching raw JSON scope entries against it.
 * scope_allows() runs the deny lists and then the allow lists through any_matches(), which passes
 * over entries that scope_entry() cannot read. An entry counts only if both its pattern and its
 * program condition hold.
 */
#include "commands/opener_scope.h"

#include <algorithm>

namespace velmora {

namespace {

// An absent condition and false both hold only when the call names no program. A name needs an
// equal name, so an entry for "firefox" does not cover a call without a program.
bool program_holds(const ProgramCondition& condition, const std::optional<std::string>& program) {
  if (std::holds_alternative<std::monostate>(condition)) return !program.has_value();
  if (const bool* any = std::get_if<bool>(&condition)) return *any || !program.has_value();
  return program.has_value() && *program == std::get<std::string>(condition);
}

bool any_matches(const std::vector<nlohmann::json>& entries, ScopeField field, std::string_view target,
                 const std::optional<std::string>& program) {
  return std::ranges::any_of(entries, [&](const nlohmann::json& raw) {
    const auto entry = scope_entry(raw, field);
    return entry && entry_matches(*entry, target, program);
  });
}

const char* field_name(ScopeField field) { return field == ScopeField::url ? "url" : "path"; }

}  // namespace

std::optional<ScopeEntry> scope_entry(const nlohmann::json& entry, ScopeField field) {
  if (!entry.is_object()) return std::nullopt;
  const auto pattern = entry.find(field_name(field));
  if (pattern == entry.end() || !pattern->is_string()) return std::nullopt;
  ScopeEntry out{pattern->get<std::string>(), std::monostate{}};
  // An "app" of another type, such as a number, leaves the condition absent.
  if (const auto app = entry.find("app"); app != entry.end()) {
    if (app->is_boolean()) out.program = app->get<bool>();
    else if (app->is_string()) out.program = app->get<std::string>();
  }
  return out;
}

bool entry_matches(const ScopeEntry& entry, std::string_view target, const std::optional<std::string>& program) {
  return glob_match(entry.pattern, target) && program_holds(entry.program, program);
}

bool scope_allows(const std::vector<const CommandScope*>& scopes, ScopeField field, std::string_view target,
                  const std::optional<std::string>& program) {
  const auto denies = [&](const CommandScope* scope) { return any_matches(scope->deny, field, target, program); };
  const auto allows = [&](const CommandScope* scope) { return any_matches(scope->allow, field, target, program); };
  // The deny entries of all scopes come first, so a match in one scope's deny list overrides an
  // allow in another. With no scopes the result is false.
  if (std::ranges::any_of(scopes, denies)) return false;
  return std::ranges::any_of(scopes, allows);
}

std::string scope_refusal(ScopeField field, std::string_view target, const std::optional<std::string>& program) {
  std::string text = "Not allowed to open " + std::string(field_name(field)) + " " + std::string(target);
  if (program) text += " with " + *program;
  return text;
}

}  // namespace velmora
