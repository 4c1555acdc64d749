#include "window/reader_menu.h"

#include <optional>
#include <string>

#include "base/gobject_ref.h"
#include "page_seam/page_calls.h"
#include "page_seam/page_messages.h"
#include "saving/save_commands.h"

namespace velmora {

namespace {

// The block that the page named for the menu being opened, and the link to
// the view it shows.
struct ReaderMenu {
  std::optional<MenuBlock> block;
  std::string view_link;
};

constexpr RecordKey<ReaderMenu> kMenuKey{"velmora-reader-menu"};

ReaderMenu& reader_of(gpointer view) { return *attached_record(view, kMenuKey); }

// Items that act on the selection or on a field; the rest navigates, opens,
// saves or plays what is under the pointer.
bool keeps(WebKitContextMenuAction action, bool developer_tools) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR:
      return true;
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
      return developer_tools;
    default:
      return false;
  }
}

// Drops the items the reader has no use for, and the separators left at the
// ends or doubled.
void keep_reader_items(WebKitContextMenu* menu, bool developer_tools) {
  g_autoptr(GList) items = g_list_copy(webkit_context_menu_get_items(menu));
  bool after_item = false;
  WebKitContextMenuItem* pending_separator = nullptr;
  for (GList* node = items; node != nullptr; node = node->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
    if (webkit_context_menu_item_is_separator(item) != 0) {
      if (!after_item || pending_separator != nullptr) webkit_context_menu_remove(menu, item);
      else pending_separator = item;
      continue;
    }
    if (!keeps(webkit_context_menu_item_get_stock_action(item), developer_tools)) {
      webkit_context_menu_remove(menu, item);
      continue;
    }
    after_item = true;
    pending_separator = nullptr;
  }
  if (pending_separator != nullptr) webkit_context_menu_remove(menu, pending_separator);
}

void copy_text(WebKitWebView* view, const std::string& text) {
  gtk_clipboard_set_text(gtk_widget_get_clipboard(GTK_WIDGET(view), GDK_SELECTION_CLIPBOARD), text.c_str(),
                         static_cast<int>(text.size()));
}

struct CopyRequest {
  WebKitWebView* view;
  std::string text;
};

// The engine finds a menu's actions by name: each item needs its own.
void append_copy(WebKitContextMenu* menu, WebKitWebView* view, const char* name, const char* label, std::string text) {
  g_autoptr(GSimpleAction) action = g_simple_action_new(name, nullptr);
  g_signal_connect_data(
      action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
        const auto& request = *static_cast<CopyRequest*>(data);
        copy_text(request.view, request.text);
      }),
      new CopyRequest{view, std::move(text)}, [](gpointer data, GClosure*) { delete static_cast<CopyRequest*>(data); },
      static_cast<GConnectFlags>(0));
  webkit_context_menu_append(menu, webkit_context_menu_item_new_from_gaction(G_ACTION(action), label, nullptr));
}

// What the block's clock link does; the page keeps the block of its last menu.
void append_jump(WebKitContextMenu* menu, WebKitWebView* view) {
  g_autoptr(GSimpleAction) action = g_simple_action_new("show-in-conversation", nullptr);
  g_signal_connect(action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer view) {
                     show_menu_block_in_conversation(WEBKIT_WEB_VIEW(view));
                   }),
                   view);
  webkit_context_menu_append(
      menu, webkit_context_menu_item_new_from_gaction(G_ACTION(action), "Show in its conversation", nullptr));
}

// Bookmarks the block of the page's last menu.
void append_bookmark(WebKitContextMenu* menu, WebKitWebView* view) {
  g_autoptr(GSimpleAction) action = g_simple_action_new("bookmark-message", nullptr);
  g_signal_connect(
      action, "activate",
      G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer view) { bookmark_menu_block(WEBKIT_WEB_VIEW(view)); }), view);
  webkit_context_menu_append(
      menu, webkit_context_menu_item_new_from_gaction(G_ACTION(action), "Bookmark this message", nullptr));
}

// The name as a menu shows it: no blank at its ends, a run of blanks one.
std::string label_name(const std::string& name) {
  std::string label;
  for (const char c : name) {
    if (c != ' ') label += c;
    else if (!label.empty() && label.back() != ' ') label += ' ';
  }
  if (!label.empty() && label.back() == ' ') label.pop_back();
  return label;
}

// "About NAME": the page about the block's speaker.
void append_about(WebKitContextMenu* menu, WebKitWebView* view, const std::string& name) {
  g_autoptr(GSimpleAction) action = g_simple_action_new("about-speaker", nullptr);
  g_signal_connect(action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer view) {
                     show_menu_block_character(WEBKIT_WEB_VIEW(view));
                   }),
                   view);
  const std::string label = "About " + label_name(name);
  webkit_context_menu_append(menu, webkit_context_menu_item_new_from_gaction(G_ACTION(action), label.c_str(), nullptr));
}

void append_block_items(WebKitContextMenu* menu, WebKitWebView* view, const MenuBlock& block) {
  if (webkit_context_menu_get_n_items(menu) > 0)
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  append_copy(menu, view, "copy-message", "Copy message", block.text);
  append_copy(menu, view, "copy-message-with-day", "Copy message with day", block.text_with_day);
  if (block.jump) append_jump(menu, view);
  if (block.player > 0 && !label_name(block.name).empty()) append_about(menu, view, block.name);
  append_bookmark(menu, view);
  if (!block.message_link.empty())
    append_copy(menu, view, "copy-message-link", "Copy link to this message", block.message_link);
}

struct ViewCommand {
  void (*run)(WebKitWebView*);
  WebKitWebView* view;
};

void run_view_command(GSimpleAction*, GVariant*, gpointer data) {
  const auto* command = static_cast<ViewCommand*>(data);
  command->run(command->view);
}

void append_view_command(WebKitContextMenu* menu, WebKitWebView* view, const char* name, const char* label,
                         void (*run)(WebKitWebView*)) {
  g_autoptr(GSimpleAction) action = g_simple_action_new(name, nullptr);
  g_signal_connect_data(
      action, "activate", G_CALLBACK(run_view_command), new ViewCommand{run, view},
      [](gpointer data, GClosure*) { delete static_cast<ViewCommand*>(data); }, static_cast<GConnectFlags>(0));
  webkit_context_menu_append(menu, webkit_context_menu_item_new_from_gaction(G_ACTION(action), label, nullptr));
}

// Printing, saving and the view's link take the whole view, wherever the
// menu was opened.
void append_view_items(WebKitContextMenu* menu, WebKitWebView* view, const std::string& view_link) {
  if (webkit_context_menu_get_n_items(menu) > 0)
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  if (!view_link.empty()) append_copy(menu, view, "copy-view-link", "Copy link to this view", view_link);
  append_view_command(menu, view, "print-view", "Print…", print_view);
  append_view_command(menu, view, "save-view-as", "Save view as…", save_view_as);
}

gboolean on_context_menu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit, gpointer) {
  auto& reader = reader_of(view);
  const bool developer_tools = webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view)) != 0;
  keep_reader_items(menu, developer_tools);
  if (reader.block && webkit_hit_test_result_context_is_editable(hit) == 0)
    append_block_items(menu, view, *reader.block);
  reader.block.reset();
  append_view_items(menu, view, reader.view_link);
  reader.view_link.clear();
  return FALSE;
}

}  // namespace

void add_reader_menu(WebKitWebView* view) {
  ReaderMenu* reader = attach_record(view, kMenuKey, ReaderMenu{});
  on_menu_target(view, [reader](MenuTarget target) {
    reader->block = std::move(target.block);
    reader->view_link = std::move(target.view_link);
  });
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace velmora
