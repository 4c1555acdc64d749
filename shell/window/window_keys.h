#pragma once
// The desktop's standard keys, as accelerators of the window that work
// wherever the focus is: Ctrl+Q, Ctrl+W, the page zoom (Ctrl+plus, Ctrl+minus,
// Ctrl+0, Ctrl+scroll), full screen (F11; Esc when the page leaves it), and
// printing and saving the view (Ctrl+P, Ctrl+S).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace velmora {

// What it keeps lives as long as the window.
void add_window_keys(GtkWindow* window, WebKitWebView* view);

}  // namespace velmora
