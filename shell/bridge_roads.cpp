/*
 * Carries bridge calls and replies between WebKit and the bridge's own types. A scheme request
 * becomes a call or a finished error answer, while a script message yields its text. Replies
 * return through responders, which keep what they need until the reply comes.
 */
#include "bridge_roads.h"

#include "bridge_reply.h"
#include "gobject_ref.h"
#include "scheme_response.h"

namespace velmora {

SchemeReading read_scheme_road(WebKitURISchemeRequest* request) {
  ReadRequest read = read_scheme_request(request, true);
  // Faults return here, so the request below is used only when it was read without one.
  switch (read.fault) {
    case RequestFault::no_uri: return unreadable_call("the call has no URL");
    case RequestFault::malformed: return unreadable_call("the call has a malformed URL, method or header");
    case RequestFault::none: break;
  }
  return read_scheme_call(read.request);
}

Responder scheme_responder(WebKitURISchemeRequest* request) {
  // The shared reference keeps the request alive until the responder itself is destroyed.
  return [held = share_object(request)](BridgeReply reply) { finish_with_response(held.get(), reply_response(reply)); };
}

std::optional<std::string> message_text(WebKitJavascriptResult* message) {
  JSCValue* value = webkit_javascript_result_get_js_value(message);
  if (!jsc_value_is_string(value)) return std::nullopt;
  g_autofree char* text = jsc_value_to_string(value);
  return std::string(text);
}

Responder script_responder(WebKitWebView* view, std::uint32_t callback, std::uint32_t error) {
  return [weak = std::make_shared<WeakObject<WebKitWebView>>(view), callback, error](BridgeReply reply) {
    // The view is held weakly, so a pending reply does not prolong its life.
    if (const auto alive = weak->lock()) evaluate_in_page(alive.get(), reply_script(reply, callback, error));
  };
}

void evaluate_in_page(WebKitWebView* view, const std::string& script) {
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace velmora
