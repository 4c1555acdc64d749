// The opener's scope glob: glob_match against a plain table-filling matcher,
// and the compiled-in opener scope against the rule it stands for.
//
// Input: pattern, NUL, text (the text alone, without a NUL, against the
// opener scope only).

#include <string>
#include <vector>

#include "bridge/permission_tables.h"
#include "commands/opener_scope.h"
#include "fuzz_check.h"

namespace {

// matches[i][j]: the first i pattern characters cover the first j text characters.
bool reference_glob(std::string_view pattern, std::string_view text) {
  const std::size_t columns = text.size() + 1;
  std::vector<unsigned char> previous(columns, 0), current(columns, 0);
  previous[0] = 1;
  for (char p : pattern) {
    current.assign(columns, 0);
    for (std::size_t j = 0; j < columns; ++j) {
      if (p == '*') current[j] = previous[j] || (j > 0 && current[j - 1]);
      else current[j] = j > 0 && previous[j - 1] && text[j - 1] == p;
    }
    previous.swap(current);
  }
  return previous[text.size()] != 0;
}

bool opener_rule(std::string_view url) {
  for (std::string_view prefix : {"mailto:", "tel:", "http://", "https://"})
    if (url.starts_with(prefix)) return true;
  return false;
}

const velmora::CommandScope* opener_scope() {
  static const velmora::PermissionTables tables = velmora::PermissionTables::compiled_in();
  return tables.global_scope("opener");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [pattern, text] = velmora::fuzz::split_at_nul(velmora::fuzz::as_text(data, size));
  // The reference is quadratic: keep long inputs to the scope check.
  if (pattern.size() * (text.size() + 1) <= (1u << 20))
    FUZZ_CHECK(velmora::glob_match(pattern, text) == reference_glob(pattern, text));
  FUZZ_CHECK(velmora::glob_match(pattern, pattern));  // a star also stands for itself
  FUZZ_CHECK(velmora::glob_match("*", text));

  // The scope that governs open_url: the four prefixes, and never with a program.
  const velmora::CommandScope* scope = opener_scope();
  FUZZ_CHECK(scope != nullptr);
  const std::vector<const velmora::CommandScope*> scopes{scope};
  for (std::string_view url : {pattern, text}) {
    FUZZ_CHECK(velmora::scope_allows(scopes, velmora::ScopeField::url, url, std::nullopt) == opener_rule(url));
    FUZZ_CHECK(!velmora::scope_allows(scopes, velmora::ScopeField::url, url, std::string(text)));
    FUZZ_CHECK(!velmora::scope_allows(scopes, velmora::ScopeField::path, url, std::nullopt));
  }
  return 0;
}
