/*
 * Ties web views to the command dispatcher over two channels. Scheme requests arrive in serve and
 * script messages in receive; both read a call, stamp it with the caller's identity from a View
 * record and dispatch it with a responder for their channel. attach creates the record and hands
 * its address to the signal handlers, and detach disconnects them before the record is freed. Page
 * settings are read at attach, so they have to be set earlier.
 */
#include "bridge/page_bridge.h"

#include <algorithm>
#include <cstdio>

#include "bridge/injected_scripts.h"
#include "bridge/webkit_channels.h"
#include "http/page_origin.h"
#include "http/scheme_registry.h"
#include "http/scheme_response.h"

namespace velmora {

// Held by unique_ptr so that its address, which the signal handlers keep, stays the same when
// views_ grows.
struct PageBridge::View {
  PageBridge* bridge;
  WebKitWebView* view;  // alive while this record exists
  WebKitUserContentManager* content;
  std::string window_label;
  std::string webview_label;
};

// Who makes a call: the page's address and the labels of its window and web
// view, taken from the shell's own records, never from the call.
void PageBridge::fill_in_caller(BridgeCall& call, const View& view) {
  // Null while the view has no address yet; a std::string must not be built from null.
  const char* page_url = webkit_web_view_get_uri(view.view);
  call.page_url = page_url != nullptr ? page_url : "";
  call.window_label = view.window_label;
  call.webview_label = view.webview_label;
}

// transport_ is declared before dispatcher_ and so is initialised first, while the key is still
// intact; swapping the members would render the script from a moved-from key.
PageBridge::PageBridge(std::string bridge_key)
    : transport_(render_transport(embedded_script_sources().transport, bridge_key, kOsName)),
      dispatcher_(std::move(bridge_key)) {
  page_settings_.pattern = "plain";
}

// Each detach removes one record, which ends the loop, and reports its page gone while the members
// are still alive.
PageBridge::~PageBridge() {
  while (!views_.empty()) detach(*views_.back());
}

void PageBridge::set_page_settings(const PageScriptSettings& settings) { page_settings_ = settings; }

void PageBridge::attach(WebKitWebView* view, WebKitUserContentManager* content, std::string window_label,
                        std::string webview_label) {
  // The callback holds this bridge's address, so the bridge must outlive the requests on the
  // scheme.
  register_scheme_once(webkit_web_view_get_context(view), kBridgeScheme,
                       [this](WebKitURISchemeRequest* request) { serve(request); });
  webkit_user_content_manager_register_script_message_handler(content, kMessageHandlerName);

  auto record = std::make_unique<View>(View{this, view, content, std::move(window_label), std::move(webview_label)});
  // The detail after "::" limits the signal to messages posted to this handler name.
  const std::string signal = std::string("script-message-received::") + kMessageHandlerName;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), record.get());
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), record.get());
  g_signal_connect(view, "destroy", G_CALLBACK(on_destroy), record.get());
  add_scripts(content, *record);
  // Moving the pointer leaves the record where it is, so the address given to the signals stays
  // valid.
  views_.push_back(std::move(record));
}

void PageBridge::add_scripts(WebKitUserContentManager* content, const View& view) const {
  // Works on a copy, so one view's labels do not leak into the settings of the next.
  PageScriptSettings settings = page_settings_;
  settings.window_label = view.window_label;
  settings.webview_label = view.webview_label;
  for (const auto& source : page_scripts(embedded_script_sources(), transport_, settings)) {
    // The content manager takes its own reference; ours is released at the end of each round. The
    // two null lists put no limit on the page addresses.
    g_autoptr(WebKitUserScript) script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
  }
}

void PageBridge::serve(WebKitURISchemeRequest* request) {
  SchemeReading reading = read_scheme_channel(request);
  if (auto* answer = std::get_if<HttpResponse>(&reading)) {
    finish_with_response(request, std::move(*answer));
    return;
  }
  auto& call = std::get<BridgeCall>(reading);
  WebKitWebView* caller = webkit_uri_scheme_request_get_web_view(request);
  // A request can come without a web view, or from one that was never attached or is already
  // detached; it has no identity to judge and is answered at once.
  const View* view = caller != nullptr ? find(caller) : nullptr;
  if (view == nullptr) {
    finish_with_response(request, unreadable_call("the call comes from no web view of the bridge"));
    return;
  }
  fill_in_caller(call, *view);
  // A call with a wrong key is dropped before its body is read (see
  // read_scheme_channel_body); the dispatcher drops it and logs the line.
  if (dispatcher_.key_matches(call.key)) {
    if (const auto read = read_scheme_channel_body(request, call); !read) {
      finish_with_response(request, unreadable_call(read.fault().message));
      return;
    }
  }
  dispatcher_.dispatch(std::move(call), scheme_responder(request));
}

// A message that cannot be read gets only the log line, because the callback ids needed for a
// reply come from the message itself.
void PageBridge::receive(View& view, WebKitJavascriptResult* message) {
  const auto text = message_text(message);
  auto reading = text ? read_message_call(*text) : Result<BridgeCall>(Fault{"the message is not text"});
  if (!reading) {
    std::fprintf(stderr, "velmora: ignored a bridge message: %s\n", reading.fault().message.c_str());
    return;
  }
  BridgeCall& call = *reading;
  fill_in_caller(call, view);
  // Built before the call is moved away, since it needs the callback ids inside it.
  Responder respond = script_responder(view.view, call.callback, call.error);
  dispatcher_.dispatch(std::move(call), std::move(respond));
}

// Labels need not be unique here: the loop goes on after a match.
void PageBridge::run_script(std::string_view webview_label, const std::string& script) const {
  for (const auto& view : views_)
    if (view->webview_label == webview_label) evaluate_in_page(view->view, script);
}

void PageBridge::page_gone(const View& view) const {
  if (page_gone_) page_gone_(view.webview_label);
}

// The order matters: signals first, so none fires on a dead record, then the notice, which needs
// the label, then the erase. `view` dangles afterwards.
void PageBridge::detach(View& view) {
  g_signal_handlers_disconnect_by_data(view.content, &view);
  g_signal_handlers_disconnect_by_data(view.view, &view);
  page_gone(view);
  std::erase_if(views_, [&](const auto& record) { return record.get() == &view; });
}

PageBridge::View* PageBridge::find(WebKitWebView* view) {
  const auto it = std::ranges::find_if(views_, [view](const auto& record) { return record->view == view; });
  return it == views_.end() ? nullptr : it->get();
}

void PageBridge::on_message(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer view) {
  auto* record = static_cast<View*>(view);
  record->bridge->receive(*record, message);
}

void PageBridge::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer view) {
  auto* record = static_cast<View*>(view);
  // A view's first load counts too, so the handler can hear of a label before that view has shown
  // a page.
  if (event == WEBKIT_LOAD_STARTED) record->bridge->page_gone(*record);
}

void PageBridge::on_destroy(GtkWidget*, gpointer view) {
  auto* record = static_cast<View*>(view);
  // This frees the record, so nothing may use it afterwards.
  record->bridge->detach(*record);
}

}  // namespace velmora
