#pragma once
// Real input through the X server (xdotool), aimed at the harness's window
// and at elements of its page, as a user's pointer and keys arrive.

#include <string>
#include <vector>

#include "harness.h"

namespace velmora::testing {

struct ScreenPoint {
  int x;
  int y;
};

// Raises and focuses the harness's window, as the window manager does for a user.
void activate(WindowHarness& harness);

// The screen point at the centre of the element that the page expression
// `element` yields.
ScreenPoint screen_point_of(WindowHarness& harness, const std::string& element);

// The screen point of a point of the page's viewport, in CSS pixels.
ScreenPoint screen_point_at(WindowHarness& harness, double x, double y);

// The screen point at the centre of a widget of this process.
ScreenPoint screen_point_of(GtkWidget* widget);

// Runs xdotool with `args`, then lets the main loop take in what it caused.
void xdotool(WindowHarness& harness, const std::vector<std::string>& args);

}  // namespace velmora::testing
