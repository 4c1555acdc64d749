#include "window/reader_menu.h"

#include <utility>

#include "base/gobject_ref.h"
#include "page_seam/page_messages.h"
#include "window/window_actions.h"

namespace velmora {

namespace {

// What the page named for the menu being opened.
struct ReaderMenu {
  MenuTarget target;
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

// The model's items as the engine's, each from the window action it names
// (with the text it carries, where it carries one), a separator between
// sections.
void append_model(WebKitContextMenu* menu, WebKitWebView* view, GMenuModel* model) {
  for (int section = 0; section < g_menu_model_get_n_items(model); ++section) {
    g_autoptr(GMenuModel) items = g_menu_model_get_item_link(model, section, G_MENU_LINK_SECTION);
    if (items == nullptr || g_menu_model_get_n_items(items) == 0) continue;
    if (webkit_context_menu_get_n_items(menu) > 0)
      webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
    for (int at = 0; at < g_menu_model_get_n_items(items); ++at) {
      g_autofree char* label = nullptr;
      g_autofree char* action_name = nullptr;
      g_menu_model_get_item_attribute(items, at, G_MENU_ATTRIBUTE_LABEL, "s", &label);
      g_menu_model_get_item_attribute(items, at, G_MENU_ATTRIBUTE_ACTION, "s", &action_name);
      GAction* action = action_name == nullptr ? nullptr : window_action(GTK_WIDGET(view), action_name);
      if (action == nullptr) continue;
      g_autoptr(GVariant) target = g_menu_model_get_item_attribute_value(items, at, G_MENU_ATTRIBUTE_TARGET, nullptr);
      webkit_context_menu_append(menu, webkit_context_menu_item_new_from_gaction(action, label, target));
    }
  }
}

gboolean on_context_menu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit, gpointer) {
  auto& reader = reader_of(view);
  const bool developer_tools = webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view)) != 0;
  keep_reader_items(menu, developer_tools);
  // A field's menu is the field's: the block's items stay out of it.
  if (webkit_hit_test_result_context_is_editable(hit) != 0) reader.target.block.reset();
  show_choices(GTK_WIDGET(view), reader.target);
  const ObjectPtr<GMenu> model = reader_menu_model(reader.target);
  reader.target = {};
  append_model(menu, view, G_MENU_MODEL(model.get()));
  return FALSE;
}

}  // namespace

void add_reader_menu(WebKitWebView* view) {
  ReaderMenu* reader = attach_record(view, kMenuKey, ReaderMenu{});
  on_menu_target(view, [reader](MenuTarget target) { reader->target = std::move(target); });
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace velmora
