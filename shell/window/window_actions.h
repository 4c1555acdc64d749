#pragma once
// The reader's window's actions, each named once ("win.NAME"), in one table
// with its keys and its place in the reader's menu, so that a key and its
// menu item can never disagree: quit (Ctrl+Q), close (Ctrl+W), print
// (Ctrl+P), save-as (Ctrl+S), the page zoom (Ctrl+plus, Ctrl+minus, Ctrl+0),
// full screen (F11), and the menu's own: copy-message, copy-message-with-day,
// show-in-conversation, read-scene, bookmark-message and copy-message-link
// for the block under the menu, copy-view-link for the view, and the
// reader's choice readable-colours (a check item; its key Ctrl+Shift+H is
// the page's). An action is
// added by one row of the table in window_actions.cpp. Two keys are no
// actions: Esc leaves full screen when the page leaves it alone, and Ctrl
// with the wheel zooms.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "base/gobject_ref.h"
#include "page_seam/page_messages.h"

namespace velmora {

// Gives a reader's window (a GtkApplicationWindow) its actions, and its
// application their keys; a window of another kind (the offscreen one of
// --save) gets none. What it keeps lives as long as the window.
void add_window_actions(GtkWindow* window, WebKitWebView* view);

// The reader's menu as a model over the window's actions: a section for the
// block under the menu (none without one) and one for the whole view.
ObjectPtr<GMenu> reader_menu_model(const MenuTarget& target);

// The reader's choices as the page told them with the menu: the state of
// their actions, which the menu's check items show.
void show_choices(GtkWidget* widget, const MenuTarget& target);

// The window action that a model's item names ("win.NAME"), or null.
GAction* window_action(GtkWidget* widget, const char* detailed_name);

}  // namespace velmora
