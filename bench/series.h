#pragma once
// One figure over the runs of the benchmark: its median and range, and how
// the tables write figures.

#include <algorithm>
#include <string>
#include <vector>

namespace velmora::bench {

struct Series {
  std::vector<double> values;
  void add(double value) { values.push_back(value); }
  bool empty() const { return values.empty(); }
  double median() const {
    if (values.empty()) return 0;
    auto sorted = values;
    std::ranges::sort(sorted);
    const auto n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
  double min() const { return values.empty() ? 0 : *std::ranges::min_element(values); }
  double max() const { return values.empty() ? 0 : *std::ranges::max_element(values); }
};

// "median  (smallest-largest)" with `decimals` digits, the median alone for
// a single run, "n/a" for none.
std::string range(const Series& series, int decimals = 0);

// `value` rounded, its digits grouped by three: "40,951".
std::string thousands(double value);

}  // namespace velmora::bench
