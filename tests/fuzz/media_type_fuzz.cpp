// The media-type rule: any body and path get a type, chosen by the rule's
// steps, and the four signatures that decide the store's own files win
// wherever no earlier signature can claim the body.
//
// Input: the request path, NUL, the body.

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "assets/media_type.h"
#include "fuzz_check.h"

namespace {

using velmora::fuzz::as_text;

bool begins(std::string_view body, std::string_view magic) { return body.starts_with(magic); }

// HTML by the rule's own words: after blanks, an opening in any case, then a
// space or ">".
bool html_by_rule(std::string_view body) {
  static constexpr std::array<std::string_view, 17> kOpenings = {
      "<!DOCTYPE HTML", "<HTML",  "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE", "<A",
      "<STYLE",         "<TITLE", "<B",    "<BODY",   "<BR",     "<P",  "<!--"};
  const auto first = body.find_first_not_of("\t\n\f\r ");
  if (first == std::string_view::npos) return false;
  std::string upper(body.substr(first));
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return std::ranges::any_of(kOpenings, [&](std::string_view opening) {
    return upper.size() > opening.size() && upper.starts_with(opening) &&
           (upper[opening.size()] == ' ' || upper[opening.size()] == '>');
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [path, body_text] = velmora::fuzz::split_at_nul(as_text(data, size));
  const std::span<const std::uint8_t> body(reinterpret_cast<const std::uint8_t*>(body_text.data()), body_text.size());

  const std::string_view type = velmora::media_type(path, body);
  const std::string_view sniffed = velmora::sniff_media_type(body);
  const std::string_view by_extension = velmora::extension_media_type(path);
  FUZZ_CHECK(!type.empty() && !by_extension.empty());
  for (char c : type) FUZZ_CHECK(c > 0x20 && c < 0x7f);  // fit for a header as it stands

  // The three steps of the rule.
  if (path.ends_with(".svg")) FUZZ_CHECK(type == "image/svg+xml");
  else if (sniffed.empty() || sniffed == "text/plain") FUZZ_CHECK(type == by_extension);
  else FUZZ_CHECK(type == sniffed);

  // The extension is the text after the last dot, compared as it stands.
  const auto dot = path.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  if (extension == "json") FUZZ_CHECK(by_extension == "application/json");
  if (extension == "JSON" || extension.empty()) FUZZ_CHECK(by_extension == "text/html");

  // Below 60 bytes no earlier signature reaches past the first eight bytes,
  // so these decide alone (an ISO media box at 4 goes first for HTML).
  if (body_text.size() < 60) {
    if (begins(body_text, "\x89PNG")) FUZZ_CHECK(sniffed == "image/png");
    if (begins(body_text, std::string_view("\0\0\x01\0", 4))) FUZZ_CHECK(sniffed == "image/vnd.microsoft.icon");
    if (begins(body_text, std::string_view("\0\x01\0\0\0", 5))) FUZZ_CHECK(sniffed == "application/font-sfnt");
    const bool media_box = body_text.size() >= 8 && body_text.substr(4, 4) == "ftyp";
    if (html_by_rule(body_text) && !media_box) FUZZ_CHECK(sniffed == "text/html");
  }
  // The sniffer reads only the body: the same bytes elsewhere give the same answer.
  const std::vector<std::uint8_t> copy(body.begin(), body.end());
  FUZZ_CHECK(velmora::sniff_media_type(copy) == sniffed);
  return 0;
}
