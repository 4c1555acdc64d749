#pragma once
// Builds a top-level window and its web view from a window record.

#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "assets/asset_scheme.h"
#include "context/app_bridge.h"
#include "context/app_context.h"

namespace velmora {

struct WindowParts {
  GtkWindow* window;  // owned by GTK's toplevel list until destroyed
  WebKitWebView* view;
};

// A reader's window, or one that is never on screen, for a page that only
// builds a view to save it in a file.
enum class WindowRole { reader, offscreen };

// The web view gets the asset scheme first, then the bridge, then loads the
// window's entry page, with `link` (velmora-voyage:…) for the page to open
// when one is given. The window is shown when the record says so.
WindowParts create_window(GtkApplication* app, const AppContext& context, const WindowSettings& settings,
                          AssetScheme& assets, AppBridge& bridge, WindowRole role = WindowRole::reader,
                          std::string_view link = {});

// The URL a window's page path maps to: "index.html" is the bare page origin.
std::string entry_url(const WindowSettings& settings);

// The same with a link for the page: its fragment "#open=" and the link,
// escaped, which the page reads once the log is there.
std::string entry_url_with_link(const WindowSettings& settings, std::string_view link);

}  // namespace velmora
