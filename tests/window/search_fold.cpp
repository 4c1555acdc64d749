/*
 * Lowers the whole text first, then merges blanks in one walk over its characters.
 */
#include "search_fold.h"

#include <glib.h>

namespace velmora::testing {

std::string search_fold(const std::string& text) {
  g_autofree char* lower = g_utf8_strdown(text.c_str(), -1);
  std::string out;
  bool blank = false;
  for (const char* p = lower; *p != '\0'; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (g_unichar_isspace(c)) {
      if (!blank) out += ' ';
      blank = true;
      continue;
    }
    blank = false;
    // A capital Ё arrives here already lowered, so one comparison covers both.
    if (c == 0x0451) out += "е";
    else out.append(p, g_utf8_next_char(p) - p);
  }
  // Nothing is trimmed: a run at either end stays as one blank.
  return out;
}

}  // namespace velmora::testing
