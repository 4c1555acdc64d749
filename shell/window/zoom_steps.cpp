#include "window/zoom_steps.h"

#include <algorithm>
#include <array>

namespace velmora {

namespace {

constexpr std::array kSteps = {0.67, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0};
// Levels read back from the engine may differ from a step in the last digits.
constexpr double kTolerance = 0.001;

}  // namespace

double zoom_in(double level) {
  const auto above = std::ranges::find_if(kSteps, [level](double step) { return step > level + kTolerance; });
  return above == kSteps.end() ? kSteps.back() : *above;
}

double zoom_out(double level) {
  const auto below =
      std::find_if(kSteps.rbegin(), kSteps.rend(), [level](double step) { return step < level - kTolerance; });
  return below == kSteps.rend() ? kSteps.front() : *below;
}

}  // namespace velmora
