#pragma once
// Keeps a window's page alive when the engine's page process ends: the page
// is loaded again at its current address (whose fragment holds the reader's
// view), or, when it keeps ending, a bar above it says so and offers Reload.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace velmora {

// Puts `view` into `window` below a hidden bar, and watches its page process.
// What it keeps lives as long as the window.
void add_recovering_view(GtkWindow* window, WebKitWebView* view);

}  // namespace velmora
