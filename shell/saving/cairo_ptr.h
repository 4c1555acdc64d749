/*
 * Lets unique_ptr hold cairo objects: each deleter gives back one reference, so a surface lives on
 * while a context still holds its own.
 */
#pragma once
// Ownership of cairo's surfaces and contexts.

#include <cairo.h>

#include <memory>

namespace velmora {

struct SurfaceDestroy {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDestroy>;

}  // namespace velmora
