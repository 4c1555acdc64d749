#pragma once
// Snapshots of the web view's visible part, as the engine draws it, and
// their pixels.

#include <cairo.h>

#include <memory>
#include <string>

#include "harness.h"

namespace velmora::testing {

struct SurfaceUnref {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceUnref>;

Surface snapshot(WindowHarness& harness);

// The pixel at a point [x, y] of the view as "#rrggbb".
std::string pixel(cairo_surface_t* surface, const nlohmann::json& point);

// The commonest pixel colour of a rectangle [x, y, width, height] of the
// view, as "#rrggbb": the ground behind a text, which the text's own pixels
// do not outnumber.
std::string commonest_pixel(cairo_surface_t* surface, const nlohmann::json& rectangle);

}  // namespace velmora::testing
