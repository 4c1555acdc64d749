/*
 * Rewrites the "&"-separated fields of a view so that location and player carry ids. Each such
 * value is decoded, then kept if it is all digits, else looked up by its shown name in the
 * matching list. The first value that fails ends the work with its fault, and no partly rewritten
 * view is returned.
 */
#include "app/view_names.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "http/percent_escapes.h"

namespace velmora {

namespace {

// A field's value as URLSearchParams reads it ("+" a blank, percent-escapes
// decoded), without the double quotes around it.
std::string field_text(std::string_view raw) {
  std::string plus_as_blank(raw);
  // Comes before the decoding, so that an escaped plus survives: "a+b%2Bc" becomes "a b+c".
  std::ranges::replace(plus_as_blank, '+', ' ');
  std::string text = percent_decode_bytes(plus_as_blank);
  // The size check keeps a lone quote from counting as both ends.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

bool is_id(std::string_view text) {
  // all_of holds for an empty range, so empty text is ruled out first.
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

std::string ids_of(const std::vector<const ListOption*>& options) {
  std::string out;
  for (const ListOption* option : options) out += (out.empty() ? "" : ", ") + std::to_string(option->id);
  return out;
}

// The options that show `name`: those that show it exactly, else those that
// show it in another case of its Latin letters.
std::vector<const ListOption*> options_named(const std::vector<ListOption>& options, const std::string& name) {
  std::vector<const ListOption*> exact;
  std::vector<const ListOption*> folded;
  for (const ListOption& option : options) {
    if (option.name == name) exact.push_back(&option);
    else if (ascii_equal_ignoring_case(option.name, name)) folded.push_back(&option);
  }
  // An exact match hides those that differ in case, so it stays unambiguous beside them.
  return exact.empty() ? folded : exact;
}

Result<std::string> id_of(std::string_view field, std::string_view raw, const ViewLists& lists) {
  const std::string text = field_text(raw);
  // Digits pass without a look at the lists: "007" stays "007".
  if (is_id(text)) return text;
  const std::string name = shown_name(text);
  const bool player = field == "player";
  const auto named = options_named(player ? lists.players : lists.places, name);
  if (named.empty())
    return Fault{"no " + std::string(field) + " “" + name + "” (--list " + (player ? "players" : "places") +
                 " shows each id and name)"};
  if (named.size() > 1)
    return Fault{"“" + name + "” names more than one " + std::string(field) + ": " + ids_of(named) +
                 " (give one of these ids)"};
  return std::to_string(named.front()->id);
}

}  // namespace

Result<std::string> view_with_ids(std::string_view view, const ViewLists& lists) {
  std::string out;
  std::size_t start = 0;
  // With `<=`, the empty field after a trailing "&" still gets its turn: "a=1&" comes out
  // unchanged.
  while (start <= view.size()) {
    auto end = view.find('&', start);
    if (end == std::string_view::npos) end = view.size();
    const std::string_view field = view.substr(start, end - start);
    const auto equals = field.find('=');
    const std::string_view name = field.substr(0, equals);
    std::string written(field);
    if (equals != std::string_view::npos && (name == "location" || name == "player")) {
      auto id = id_of(name, field.substr(equals + 1), lists);
      if (!id) return id.fault();
      written = std::string(name) + "=" + *id;
    }
    out += (start == 0 ? "" : "&") + written;
    start = end + 1;
  }
  return out;
}

}  // namespace velmora
