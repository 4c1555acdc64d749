#pragma once
// UTF-8 text a code point at a time, for the plan's words and the table's
// columns.

#include <cstddef>
#include <string>

namespace velmora::bench {

// The code point of UTF-8 `text` at `at`, which moves past it.
char32_t next_code_point(const std::string& text, std::size_t& at);

// `c`, below U+10000, written to `out` in UTF-8.
void append_utf8(std::string& out, char32_t c);

std::size_t code_points(const std::string& text);

// `text` cut to `width` code points (the cut marked) or padded to them.
std::string fit(const std::string& text, std::size_t width);

}  // namespace velmora::bench
