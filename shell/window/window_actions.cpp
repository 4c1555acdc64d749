#include "window/window_actions.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "page_seam/page_calls.h"
#include "saving/save_commands.h"
#include "window/zoom_steps.h"

namespace velmora {

namespace {

struct ReaderWindow {
  GtkWindow* window;
  WebKitWebView* view;
};

constexpr RecordKey<ReaderWindow> kReaderWindowKey{"velmora-reader-window"};

// As the close button does: the window's delete-event, then its end.
void close_window(ReaderWindow& reader, GVariant*) { gtk_window_close(reader.window); }

void quit(ReaderWindow& reader, GVariant*) {
  GtkApplication* app = gtk_window_get_application(reader.window);
  // Closing one window changes the application's list: close from a copy.
  g_autoptr(GList) windows = g_list_copy(gtk_application_get_windows(app));
  for (GList* item = windows; item != nullptr; item = item->next) gtk_window_close(GTK_WINDOW(item->data));
}

void zoom_in_view(ReaderWindow& reader, GVariant*) {
  webkit_web_view_set_zoom_level(reader.view, zoom_in(webkit_web_view_get_zoom_level(reader.view)));
}

void zoom_out_view(ReaderWindow& reader, GVariant*) {
  webkit_web_view_set_zoom_level(reader.view, zoom_out(webkit_web_view_get_zoom_level(reader.view)));
}

void reset_zoom(ReaderWindow& reader, GVariant*) { webkit_web_view_set_zoom_level(reader.view, kZoomDefault); }

// As the window manager last reported it.
bool is_fullscreen(GtkWindow* window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  return surface != nullptr && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

void toggle_fullscreen(ReaderWindow& reader, GVariant*) {
  if (is_fullscreen(reader.window)) gtk_window_unfullscreen(reader.window);
  else gtk_window_fullscreen(reader.window);
}

void print(ReaderWindow& reader, GVariant*) { print_view(reader.view); }

void save_as(ReaderWindow& reader, GVariant*) { save_view_as(reader.view); }

// The menu's copy items carry the block's text as they named it.
void copy_text(ReaderWindow& reader, GVariant* text) {
  gsize size = 0;
  const char* chars = g_variant_get_string(text, &size);
  gtk_clipboard_set_text(gtk_widget_get_clipboard(GTK_WIDGET(reader.view), GDK_SELECTION_CLIPBOARD), chars,
                         static_cast<int>(size));
}

// What the block's clock link does; the page keeps the block of its last menu.
void show_in_conversation(ReaderWindow& reader, GVariant*) { show_menu_block_in_conversation(reader.view); }

// The block's scene read on its own; the page keeps the block of its last menu.
void read_scene(ReaderWindow& reader, GVariant*) { read_menu_block_scene(reader.view); }

void bookmark(ReaderWindow& reader, GVariant*) { bookmark_menu_block(reader.view); }

// The page about the block's speaker; the page keeps the block of its last menu.
void about_speaker(ReaderWindow& reader, GVariant*) { show_menu_block_character(reader.view); }

// The page switches the choice; the menu's next message tells its state.
void readable_colours(ReaderWindow& reader, GVariant*) { toggle_readable_colours(reader.view); }

// Where the reader's menu shows an action: not at all, in the section of
// the block under the menu, or in the section of the whole view.
enum class MenuPlace { none, block, view };

// What an item gives its action: nothing, or a text of what the menu is
// over; `shown` false leaves the item out of this menu.
struct MenuItem {
  bool shown = true;
  const std::string* text = nullptr;
};

struct WindowAction {
  const char* name;
  void (*run)(ReaderWindow& reader, GVariant* parameter);
  // Up to four, in GTK's accelerator form.
  std::array<const char*, 4> keys{};
  MenuPlace place = MenuPlace::none;
  const char* label = nullptr;
  // For an item of the block's section, the block is there.
  MenuItem (*item_for)(const MenuTarget& target) = nullptr;
  const char* parameter = nullptr;  // its GVariant type, for one that takes a text
  const char* state = nullptr;      // its first state as GVariant text, for a check item
  // For an item that names what it is over, its label then.
  std::string (*label_for)(const MenuTarget& target) = nullptr;
};

MenuItem always(const MenuTarget&) { return {}; }
MenuItem block_text(const MenuTarget& target) { return {true, &target.block->text}; }
MenuItem block_text_with_day(const MenuTarget& target) { return {true, &target.block->text_with_day}; }
MenuItem where_its_clock_jumps(const MenuTarget& target) { return {target.block->jump, nullptr}; }
MenuItem in_a_scene(const MenuTarget& target) { return {target.block->scene, nullptr}; }

// The speaker's name as a menu shows it: no blank at its ends, a run of
// blanks one.
std::string menu_name(const std::string& name) {
  std::string shown;
  for (const char c : name) {
    if (c != ' ') shown += c;
    else if (!shown.empty() && shown.back() != ' ') shown += ' ';
  }
  if (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

MenuItem by_a_speaker(const MenuTarget& target) {
  return {target.block->player > 0 && !menu_name(target.block->name).empty(), nullptr};
}
std::string about_its_speaker(const MenuTarget& target) { return "About " + menu_name(target.block->name); }
MenuItem message_link(const MenuTarget& target) {
  return {!target.block->message_link.empty(), &target.block->message_link};
}
MenuItem view_link(const MenuTarget& target) { return {!target.view_link.empty(), &target.view_link}; }

// Every action of the window, once; the reader's menu shows its sections'
// items in this order. Plus is typed with Shift on many layouts; "=" on its
// key counts as well.
const std::array kActions = {
    WindowAction{.name = "copy-message",
                 .run = copy_text,
                 .place = MenuPlace::block,
                 .label = "Copy message",
                 .item_for = block_text,
                 .parameter = "s"},
    WindowAction{.name = "copy-message-with-day",
                 .run = copy_text,
                 .place = MenuPlace::block,
                 .label = "Copy message with day",
                 .item_for = block_text_with_day,
                 .parameter = "s"},
    WindowAction{.name = "show-in-conversation",
                 .run = show_in_conversation,
                 .place = MenuPlace::block,
                 .label = "Show in its conversation",
                 .item_for = where_its_clock_jumps},
    WindowAction{.name = "read-scene",
                 .run = read_scene,
                 .place = MenuPlace::block,
                 .label = "Read this scene",
                 .item_for = in_a_scene},
    WindowAction{.name = "about-speaker",
                 .run = about_speaker,
                 .place = MenuPlace::block,
                 .label = "About the speaker",
                 .item_for = by_a_speaker,
                 .label_for = about_its_speaker},
    WindowAction{.name = "bookmark-message",
                 .run = bookmark,
                 .place = MenuPlace::block,
                 .label = "Bookmark this message",
                 .item_for = always},
    WindowAction{.name = "copy-message-link",
                 .run = copy_text,
                 .place = MenuPlace::block,
                 .label = "Copy link to this message",
                 .item_for = message_link,
                 .parameter = "s"},
    WindowAction{.name = "copy-view-link",
                 .run = copy_text,
                 .place = MenuPlace::view,
                 .label = "Copy link to this view",
                 .item_for = view_link,
                 .parameter = "s"},
    WindowAction{.name = "print",
                 .run = print,
                 .keys = {"<Control>p"},
                 .place = MenuPlace::view,
                 .label = "Print…",
                 .item_for = always},
    WindowAction{.name = "save-as",
                 .run = save_as,
                 .keys = {"<Control>s"},
                 .place = MenuPlace::view,
                 .label = "Save view as…",
                 .item_for = always},
    WindowAction{.name = "readable-colours",
                 .run = readable_colours,
                 .place = MenuPlace::view,
                 .label = "Readable colours",
                 .item_for = always,
                 .state = "false"},
    WindowAction{.name = "quit", .run = quit, .keys = {"<Control>q"}},
    WindowAction{.name = "close", .run = close_window, .keys = {"<Control>w"}},
    WindowAction{
        .name = "zoom-in", .run = zoom_in_view, .keys = {"<Control>plus", "<Control>equal", "<Control>KP_Add"}},
    WindowAction{.name = "zoom-out", .run = zoom_out_view, .keys = {"<Control>minus", "<Control>KP_Subtract"}},
    WindowAction{.name = "zoom-reset", .run = reset_zoom, .keys = {"<Control>0", "<Control>KP_0"}},
    WindowAction{.name = "fullscreen", .run = toggle_fullscreen, .keys = {"F11"}},
};

// The one activate of every action: the table's row is the action's own.
void activate(GSimpleAction* action, GVariant* parameter, gpointer data) {
  const std::string_view name = g_action_get_name(G_ACTION(action));
  for (const auto& row : kActions) {
    if (row.name == name) return row.run(*static_cast<ReaderWindow*>(data), parameter);
  }
}

std::string detailed(const char* name) { return std::string("win.") + name; }

// Runs after the view's own handler, so only for keys that the page left
// alone: its reading mode and its fields keep Esc for themselves.
gboolean on_unhandled_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& reader = *static_cast<ReaderWindow*>(data);
  if (event->keyval != GDK_KEY_Escape || !is_fullscreen(reader.window)) return FALSE;
  gtk_window_unfullscreen(reader.window);
  return TRUE;
}

// Ctrl with the wheel zooms; a wheel with smooth steps counts its direction.
gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  if ((event->state & GDK_CONTROL_MASK) == 0) return FALSE;
  auto& reader = *static_cast<ReaderWindow*>(data);
  double dx = 0;
  double dy = 0;
  if (event->direction == GDK_SCROLL_UP) dy = -1;
  else if (event->direction == GDK_SCROLL_DOWN) dy = 1;
  else if (event->direction == GDK_SCROLL_SMOOTH)
    gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy);
  if (dy < 0) zoom_in_view(reader, nullptr);
  else if (dy > 0) zoom_out_view(reader, nullptr);
  return TRUE;
}

}  // namespace

void add_window_actions(GtkWindow* window, WebKitWebView* view) {
  if (!GTK_IS_APPLICATION_WINDOW(window)) return;
  auto* reader = attach_record(window, kReaderWindowKey, ReaderWindow{window, view});
  GtkApplication* app = gtk_window_get_application(window);
  for (const auto& action : kActions) {
    const GActionEntry entry{action.name, activate, action.parameter, action.state, nullptr, {}};
    g_action_map_add_action_entries(G_ACTION_MAP(window), &entry, 1, reader);
    if (app == nullptr || action.keys[0] == nullptr) continue;
    std::array<const char*, std::tuple_size_v<decltype(action.keys)> + 1> keys{};
    std::copy(action.keys.begin(), action.keys.end(), keys.begin());
    gtk_application_set_accels_for_action(app, detailed(action.name).c_str(), keys.data());
  }
  g_signal_connect_after(view, "key-press-event", G_CALLBACK(on_unhandled_key), reader);
  g_signal_connect(view, "scroll-event", G_CALLBACK(on_scroll), reader);
}

ObjectPtr<GMenu> reader_menu_model(const MenuTarget& target) {
  ObjectPtr<GMenu> menu(g_menu_new());
  g_autoptr(GMenu) block_section = g_menu_new();
  g_autoptr(GMenu) view_section = g_menu_new();
  for (const auto& action : kActions) {
    if (action.place == MenuPlace::none || (action.place == MenuPlace::block && !target.block)) continue;
    const MenuItem item = action.item_for(target);
    if (!item.shown) continue;
    const std::string label = action.label_for == nullptr ? action.label : action.label_for(target);
    g_autoptr(GMenuItem) entry = g_menu_item_new(label.c_str(), nullptr);
    g_menu_item_set_action_and_target_value(entry, detailed(action.name).c_str(),
                                            item.text == nullptr ? nullptr : g_variant_new_string(item.text->c_str()));
    g_menu_append_item(action.place == MenuPlace::block ? block_section : view_section, entry);
  }
  g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(block_section));
  g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(view_section));
  return menu;
}

void show_choices(GtkWidget* widget, const MenuTarget& target) {
  GAction* readable = window_action(widget, "win.readable-colours");
  if (G_IS_SIMPLE_ACTION(readable))
    g_simple_action_set_state(G_SIMPLE_ACTION(readable), g_variant_new_boolean(target.readable_colours));
}

GAction* window_action(GtkWidget* widget, const char* detailed_name) {
  GtkWidget* window = gtk_widget_get_toplevel(widget);
  constexpr std::string_view kPrefix = "win.";
  const std::string_view name = detailed_name;
  if (!G_IS_ACTION_MAP(window) || !name.starts_with(kPrefix)) return nullptr;
  return g_action_map_lookup_action(G_ACTION_MAP(window), detailed_name + kPrefix.size());
}

}  // namespace velmora
