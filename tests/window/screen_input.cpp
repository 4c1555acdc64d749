/*
 * Finds where widgets and page elements lie on the screen and sends real input there through
 * xdotool. An element's centre is measured in the page, scaled by the zoom, then moved from the
 * view to its toplevel and on to the screen.
 */
#include "screen_input.h"

#include <gdk/gdkx.h>

#include <cmath>

#include "desktop_tools.h"

namespace velmora::testing {

// Needs X11 and a realized window, since the id comes from its GdkWindow. With --sync, xdotool
// returns once the window is active, so keys sent next arrive there.
void activate(WindowHarness& harness) {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(harness.window()));
  const std::string id = std::to_string(gdk_x11_window_get_xid(window));
  xdotool(harness, {"windowactivate", "--sync", id});
}

namespace {

// Where a point of `widget`, in its own coordinates, is on the screen.
ScreenPoint on_screen(GtkWidget* widget, int x, int y) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  int in_window_x = 0;
  int in_window_y = 0;
  gtk_widget_translate_coordinates(widget, toplevel, x, y, &in_window_x, &in_window_y);
  int origin_x = 0;
  int origin_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(toplevel), &origin_x, &origin_y);
  return {origin_x + in_window_x, origin_y + in_window_y};
}

}  // namespace

ScreenPoint screen_point_of(GtkWidget* widget) {
  return on_screen(widget, gtk_widget_get_allocated_width(widget) / 2, gtk_widget_get_allocated_height(widget) / 2);
}

ScreenPoint screen_point_at(WindowHarness& harness, double x, double y) {
  // CSS pixels of the page grow with the zoom level.
  const double zoom = webkit_web_view_get_zoom_level(harness.view());
  // At zoom 1.5 a CSS x of 100 lies 150 pixels into the view.
  return on_screen(GTK_WIDGET(harness.view()), static_cast<int>(std::lround(x * zoom)),
                   static_cast<int>(std::lround(y * zoom)));
}

ScreenPoint screen_point_of(WindowHarness& harness, const std::string& element) {
  const auto centre = harness.eval("const box = (" + element +
                                   ").getBoundingClientRect();"
                                   "return [box.left + box.width / 2, box.top + box.height / 2];");
  return screen_point_at(harness, centre[0].get<double>(), centre[1].get<double>());
}

void xdotool(WindowHarness& harness, const std::vector<std::string>& args) {
  // The pointers borrow from `args`, which outlives the call.
  std::vector<const char*> argv{"xdotool"};
  for (const auto& arg : args) argv.push_back(arg.c_str());
  output_of(argv);
  // The window lives in this process, so its event loop must run for the input to take effect.
  harness.pump(150ms);
}

}  // namespace velmora::testing
