/*
 * Reads the options of one list out of the page's HTML by searching for fixed text, not by
 * parsing. Each option's id must be a positive number, and its text is unescaped before its blanks
 * are tidied.
 */
#include "app/list_options.h"

#include <array>
#include <charconv>
#include <utility>

namespace velmora {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The page file writes an option's text escaped with these references only.
std::string unescaped(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, char>, 6> kReferences = {{
      {"&amp;", '&'},
      {"&lt;", '<'},
      {"&gt;", '>'},
      {"&quot;", '"'},
      {"&#39;", '\''},
      {"&#039;", '\''},
  }};
  std::string out;
  // One pass over the input, so what a reference yields is not read again: "&amp;lt;" becomes
  // "&lt;", not "<". An unknown reference is copied as it stands.
  for (std::size_t at = 0; at < text.size();) {
    bool replaced = false;
    for (const auto& [reference, character] : kReferences) {
      if (text.substr(at).starts_with(reference)) {
        out += character;
        at += reference.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[at++];
  }
  return out;
}

}  // namespace

std::string shown_name(std::string_view text) {
  std::string out;
  bool blank = false;
  for (const char c : text) {
    if (is_blank(c)) {
      blank = true;
      continue;
    }
    // A run of blanks is written only when a further character follows, which drops those at both
    // ends: "  Lionel \n Spencer " gives "Lionel Spencer".
    if (blank && !out.empty()) out += ' ';
    out += c;
    blank = false;
  }
  return out;
}

std::vector<ListOption> list_options(std::string_view page, std::string_view list) {
  // The tag must match to the letter; a further attribute would leave the list unfound.
  const std::string open = "<select id=\"" + std::string(list) + "\">";
  const auto start = page.find(open);
  if (start == std::string_view::npos) return {};
  const auto end = page.find("</select>", start);
  const std::string_view options = page.substr(start, end == std::string_view::npos ? page.npos : end - start);
  constexpr std::string_view kOption = "<option value=\"";
  std::vector<ListOption> out;
  for (auto at = options.find(kOption); at != std::string_view::npos; at = options.find(kOption, at)) {
    at += kOption.size();
    const auto value_end = options.find('"', at);
    // A search that starts from npos finds nothing, so a miss carries through and one test below
    // covers all three.
    const auto text_start = options.find('>', value_end);
    const auto text_end = options.find('<', text_start);
    if (value_end == std::string_view::npos || text_start == std::string_view::npos ||
        text_end == std::string_view::npos)
      break;
    long id = 0;
    const std::string_view value = options.substr(at, value_end - at);
    const auto [past, error] = std::from_chars(value.data(), value.data() + value.size(), id);
    // The whole value has to be the number: "176" passes, while "", "0" and "17x" are left out.
    if (error == std::errc() && past == value.data() + value.size() && id > 0)
      out.push_back({id, shown_name(unescaped(options.substr(text_start + 1, text_end - text_start - 1)))});
    at = text_end;
  }
  return out;
}

}  // namespace velmora
