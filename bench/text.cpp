/*
 * Decodes, counts and re-encodes UTF-8 by its bit patterns; fit() takes a text through
 * next_code_point() and append_utf8() to fill a table column.
 */
#include "text.h"

#include <algorithm>

namespace velmora::bench {

char32_t next_code_point(const std::string& text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  // The lead byte alone gives the length: "é" is C3 A9, and 0xC3 is below 0xE0, so two bytes.
  const int size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // A sequence cut short by the end reads nothing past it, and `at` still advances, so loops end.
  if (at + size > text.size()) {
    at = text.size();
    return U'\uFFFD';
  }
  char32_t c = size == 1 ? lead : lead & (0x3F >> (size - 1));
  for (int i = 1; i < size; ++i) c = (c << 6) | (byte(at + i) & 0x3F);
  at += size;
  return c;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::size_t code_points(const std::string& text) {
  return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string fit(const std::string& text, std::size_t width) {
  std::string out;
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) {
    // The mark takes the last column only if two or more code points remain: at width 3, "abcd"
    // gives "ab~" but "abc" stays whole.
    if (count + 1 == width && code_points(text.substr(at)) > 1) {
      out += "~";
      ++count;
      break;
    }
    append_utf8(out, next_code_point(text, at));
  }
  return out + std::string(width > count ? width - count : 0, ' ');
}

}  // namespace velmora::bench
