/*
 * Turns the page's `reader_menu` script messages into MenuTarget values for a listener kept on the
 * view. on_menu_target stores the listener and connects the signal; after that each message runs
 * through on_menu_message to menu_target_of, which reads the fields one by one. Missing strings,
 * numbers and flags become defaults there, so the listener needs no knowledge of the page's script
 * values.
 */
#include "page_seam/page_messages.h"

#include <utility>

#include "base/gobject_ref.h"

namespace velmora {

namespace {

// The signal's detail in on_menu_target spells this name out again; the two must stay equal, or no
// message reaches the handler.
constexpr const char* kMenuMessage = "reader_menu";

// Who hears the view's `reader_menu` messages.
struct MenuListener {
  std::function<void(MenuTarget)> named;
};
constexpr RecordKey<MenuListener> kMenuListener{"velmora-menu-listener"};

// A missing property reads as undefined, which is no string, so it gives "" like a wrongly typed
// one.
std::string string_property(JSCValue* object, const char* name) {
  g_autoptr(JSCValue) value = jsc_value_object_get_property(object, name);
  if (!jsc_value_is_string(value)) return {};
  g_autofree char* text = jsc_value_to_string(value);
  return text;
}

// A number the page sent, or `otherwise` where it sent none.
long number_property(JSCValue* object, const char* name, long otherwise) {
  g_autoptr(JSCValue) value = jsc_value_object_get_property(object, name);
  if (!jsc_value_is_number(value)) return otherwise;
  return static_cast<long>(jsc_value_to_double(value));
}

// Away from a block the page sends the view's link alone.
MenuTarget menu_target_of(JSCValue* value) {
  if (!jsc_value_is_object(value)) return {};
  g_autoptr(JSCValue) readable_colours = jsc_value_object_get_property(value, "readable_colours");
  MenuTarget target{std::nullopt, string_property(value, "view_link"), jsc_value_to_boolean(readable_colours) != 0};
  // The presence of `text` alone decides whether there is a block; an empty text still makes one.
  if (!jsc_value_object_has_property(value, "text")) return target;
  g_autoptr(JSCValue) jump = jsc_value_object_get_property(value, "jump");
  g_autoptr(JSCValue) scene = jsc_value_object_get_property(value, "scene");
  target.block = MenuBlock{string_property(value, "text"),         string_property(value, "text_with_day"),
                           jsc_value_to_boolean(jump) != 0,        number_property(value, "record", -1),
                           number_property(value, "player", 0),    string_property(value, "name"),
                           string_property(value, "message_link"), jsc_value_to_boolean(scene) != 0};
  return target;
}

void on_menu_message(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer view) {
  attached_record(view, kMenuListener)->named(menu_target_of(webkit_javascript_result_get_js_value(message)));
}

}  // namespace

void on_menu_target(WebKitWebView* view, std::function<void(MenuTarget)> named) {
  // Attached before the signal is connected, since on_menu_message counts on finding the record.
  attach_record(view, kMenuListener, MenuListener{std::move(named)});
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler(content, kMenuMessage);
  // The content manager may outlive the view: the handler goes with the view.
  g_signal_connect_object(content, "script-message-received::reader_menu", G_CALLBACK(on_menu_message), view,
                          static_cast<GConnectFlags>(0));
}

}  // namespace velmora
