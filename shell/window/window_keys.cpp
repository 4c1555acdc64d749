/*
 * Turns key presses and wheel turns in a window into closing, zooming, full screen, printing and
 * saving. One record per window, holding the window and its view, is what each handler works on.
 * Accelerators reach it through a closure per table row, while Esc and the wheel come from signals
 * of the view. No zoom level or full screen flag is kept here: both are read back from the view
 * and the window at each use.
 */
#include "window/window_keys.h"

#include <array>

#include "base/gobject_ref.h"
#include "saving/save_commands.h"
#include "window/zoom_steps.h"

namespace velmora {

namespace {

struct WindowKeys {
  GtkWindow* window;
  WebKitWebView* view;
};

constexpr RecordKey<WindowKeys> kKeysKey{"velmora-window-keys"};

using KeyAction = void (*)(WindowKeys& keys);

// One row of the key table; several rows may share an action, as the three keys for zooming in do.
struct Accelerator {
  guint key;
  GdkModifierType modifiers;
  KeyAction action;
};

// As the close button does: the window's delete-event, then its end.
void close_window(WindowKeys& keys) { gtk_window_close(keys.window); }

// Without an application there is no list of windows to walk, so only this one closes.
void quit(WindowKeys& keys) {
  GtkApplication* app = gtk_window_get_application(keys.window);
  if (app == nullptr) {
    close_window(keys);
    return;
  }
  // Closing one window changes the application's list: close from a copy.
  g_autoptr(GList) windows = g_list_copy(gtk_application_get_windows(app));
  // The copy is shallow: freeing it at the end frees the list nodes, not the windows.
  for (GList* item = windows; item != nullptr; item = item->next) gtk_window_close(GTK_WINDOW(item->data));
}

// From 1.0 this goes to 1.1; at 2.0, the last step, it stays there.
void zoom_in_view(WindowKeys& keys) {
  webkit_web_view_set_zoom_level(keys.view, zoom_in(webkit_web_view_get_zoom_level(keys.view)));
}

void zoom_out_view(WindowKeys& keys) {
  webkit_web_view_set_zoom_level(keys.view, zoom_out(webkit_web_view_get_zoom_level(keys.view)));
}

void reset_zoom(WindowKeys& keys) { webkit_web_view_set_zoom_level(keys.view, kZoomDefault); }

// As the window manager last reported it.
bool is_fullscreen(GtkWindow* window) {
  // A window not yet realized has no GdkWindow and counts as not full screen, so F11 then asks for
  // full screen.
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  return surface != nullptr && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

void toggle_fullscreen(WindowKeys& keys) {
  if (is_fullscreen(keys.window)) gtk_window_unfullscreen(keys.window);
  else gtk_window_fullscreen(keys.window);
}

void print(WindowKeys& keys) { print_view(keys.view); }

void save_as(WindowKeys& keys) { save_view_as(keys.view); }

constexpr auto kCtrl = GDK_CONTROL_MASK;
constexpr auto kNone = static_cast<GdkModifierType>(0);

// Plus is typed with Shift on many layouts; "=" on its key counts as well.
constexpr std::array kAccelerators = {
    Accelerator{GDK_KEY_q, kCtrl, quit},
    Accelerator{GDK_KEY_w, kCtrl, close_window},
    Accelerator{GDK_KEY_p, kCtrl, print},
    Accelerator{GDK_KEY_s, kCtrl, save_as},
    Accelerator{GDK_KEY_plus, kCtrl, zoom_in_view},
    Accelerator{GDK_KEY_equal, kCtrl, zoom_in_view},
    Accelerator{GDK_KEY_KP_Add, kCtrl, zoom_in_view},
    Accelerator{GDK_KEY_minus, kCtrl, zoom_out_view},
    Accelerator{GDK_KEY_KP_Subtract, kCtrl, zoom_out_view},
    Accelerator{GDK_KEY_0, kCtrl, reset_zoom},
    Accelerator{GDK_KEY_KP_0, kCtrl, reset_zoom},
    Accelerator{GDK_KEY_F11, kNone, toggle_fullscreen},
};

// Pairs the window's shared record with one action, since a closure carries a single data pointer.
struct Binding {
  WindowKeys* keys;
  KeyAction action;
};

gboolean on_accelerator(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer data) {
  const auto& binding = *static_cast<Binding*>(data);
  binding.action(*binding.keys);
  return TRUE;
}

void connect_accelerators(GtkAccelGroup* group, WindowKeys& keys) {
  for (const auto& accelerator : kAccelerators) {
    // Each closure owns its Binding and deletes it when the closure is finalized; the record that
    // it points to must outlive the closure.
    GClosure* closure = g_cclosure_new(G_CALLBACK(on_accelerator), new Binding{&keys, accelerator.action},
                                       [](gpointer data, GClosure*) { delete static_cast<Binding*>(data); });
    gtk_accel_group_connect(group, accelerator.key, accelerator.modifiers, GTK_ACCEL_VISIBLE, closure);
  }
}

// Runs after the view's own handler, so only for keys that the page left
// alone: its reading mode and its fields keep Esc for themselves.
gboolean on_unhandled_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& keys = *static_cast<WindowKeys*>(data);
  // FALSE passes the key on, so Esc outside full screen is not swallowed.
  if (event->keyval != GDK_KEY_Escape || !is_fullscreen(keys.window)) return FALSE;
  gtk_window_unfullscreen(keys.window);
  return TRUE;
}

// Ctrl with the wheel zooms; a wheel with smooth steps counts its direction.
gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  if ((event->state & GDK_CONTROL_MASK) == 0) return FALSE;
  auto& keys = *static_cast<WindowKeys*>(data);
  double dx = 0;
  double dy = 0;
  if (event->direction == GDK_SCROLL_UP) dy = -1;
  else if (event->direction == GDK_SCROLL_DOWN) dy = 1;
  else if (event->direction == GDK_SCROLL_SMOOTH)
    gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy);
  // Only the sign counts: a smooth dy of -0.2 or -3 is one step in. With dy at 0, as in a sideways
  // scroll, the zoom stays but the event is still consumed.
  if (dy < 0) zoom_in_view(keys);
  else if (dy > 0) zoom_out_view(keys);
  return TRUE;
}

}  // namespace

void add_window_keys(GtkWindow* window, WebKitWebView* view) {
  auto* keys = attach_record(window, kKeysKey, WindowKeys{window, view});
  g_autoptr(GtkAccelGroup) group = gtk_accel_group_new();
  connect_accelerators(group, *keys);
  gtk_window_add_accel_group(window, group);
  // Connected after, or Esc would leave full screen before the page saw it; the wheel handler
  // below must come first, to keep Ctrl with the wheel from the view's own scrolling.
  g_signal_connect_after(view, "key-press-event", G_CALLBACK(on_unhandled_key), keys);
  g_signal_connect(view, "scroll-event", G_CALLBACK(on_scroll), keys);
}

}  // namespace velmora
