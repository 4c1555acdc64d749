/*
 * Turns WebKit's asynchronous snapshot request into a blocking call that returns an owned cairo
 * surface, then reads colours from it as text. The readers borrow the surface by raw pointer. The
 * rectangle reader calls the single-pixel one for each point, so both share one colour format.
 */
#include "view_snapshot.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <tuple>

namespace velmora::testing {

Surface snapshot(WindowHarness& harness) {
  struct Result {
    bool done = false;
    cairo_surface_t* surface = nullptr;
  } result;
  webkit_web_view_get_snapshot(
      harness.view(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* view, GAsyncResult* async, gpointer data) {
        auto* out = static_cast<Result*>(data);
        out->surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), async, nullptr);
        out->done = true;
      },
      &result);
  // The callback discards the error, so a null surface marks failure and throws just as a timeout
  // does.
  if (!harness.wait_until([&] { return result.done; }, 10s) || result.surface == nullptr)
    throw std::runtime_error("no snapshot of the view");
  // Cairo requires a flush before its pixel memory is read directly.
  cairo_surface_flush(result.surface);
  return Surface(result.surface);
}

std::string pixel(cairo_surface_t* surface, const nlohmann::json& point) {
  const int x = point[0].get<int>();
  const int y = point[1].get<int>();
  // The point must lie inside the surface; nothing checks it here.
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  const auto argb = *reinterpret_cast<const std::uint32_t*>(row + x * 4);
  char hex[8];
  // The top byte, alpha, is dropped: 0xff336699 gives "#336699".
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x", (argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff);
  return hex;
}

std::string commonest_pixel(cairo_surface_t* surface, const nlohmann::json& rectangle) {
  const int left = std::max(0, rectangle[0].get<int>());
  const int top = std::max(0, rectangle[1].get<int>());
  const int right = std::min(cairo_image_surface_get_width(surface), left + rectangle[2].get<int>());
  const int bottom = std::min(cairo_image_surface_get_height(surface), top + rectangle[3].get<int>());
  std::map<std::string, int> counts;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) ++counts[pixel(surface, nlohmann::json{x, y})];
  std::string commonest;
  int most = 0;
  // On a tie the lowest hex string wins, as the map is sorted; an empty rectangle yields an empty
  // string.
  for (const auto& [colour, count] : counts)
    if (count > most) std::tie(commonest, most) = std::tie(colour, count);
  return commonest;
}

}  // namespace velmora::testing
