#pragma once
// The page zoom steps of the window's keys: 67 % to 200 %, 100 % being the
// page as it is drawn without zoom.

namespace velmora {

inline constexpr double kZoomDefault = 1.0;

// The next step above or below `level`; the ends stay where they are. A
// level between two steps moves to the neighbouring step.
double zoom_in(double level);
double zoom_out(double level);

}  // namespace velmora
