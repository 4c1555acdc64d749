/*
 * Formats figures as text: a series through its median and extremes, a single number through its
 * rounded digits.
 */
#include "series.h"

#include <cmath>
#include <cstdio>

namespace velmora::bench {

std::string range(const Series& series, int decimals) {
  if (series.empty()) return "n/a";
  char text[96];
  if (series.values.size() == 1) {
    std::snprintf(text, sizeof text, "%.*f", decimals, series.median());
  } else {
    std::snprintf(text, sizeof text, "%.*f  (%.*f-%.*f)", decimals, series.median(), decimals, series.min(), decimals,
                  series.max());
  }
  return text;
}

std::string thousands(double value) {
  const std::string digits = std::to_string(std::lround(value));
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: for 40951, at i = 2.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace velmora::bench
