/*
 * Connects WebKit objects to the bridge: scheme requests and script messages are turned into call
 * data, and replies go back as an HTTP response or as a script run in the page. A scheme call is
 * read in two steps, head first and payload second, so that the caller can judge the head before
 * the body stream is touched. Both responders outlive the function that makes them, one holding
 * its request, the other only a weak reference to its view.
 */
#include "bridge/webkit_channels.h"

#include <algorithm>

#include "base/gobject_ref.h"
#include "bridge/bridge_reply.h"
#include "http/scheme_response.h"

namespace velmora {

namespace {

// Reads the body, but never more than `limit` bytes: a body that goes on
// stops there. Nothing when the stream fails.
std::optional<Bytes> read_limited(GInputStream* stream, std::size_t limit) {
  Bytes body;
  // A null stream counts as an empty body, not as a failure.
  if (stream == nullptr) return body;
  constexpr std::size_t kChunk = 64 * 1024;
  while (body.size() < limit) {
    const std::size_t start = body.size();
    // With a limit of 100000 the first round asks for 65536 bytes and the second for the remaining
    // 34464.
    const std::size_t want = std::min(kChunk, limit - start);
    body.resize(start + want);
    gsize got = 0;
    if (!g_input_stream_read_all(stream, body.data() + start, want, &got, nullptr, nullptr)) return std::nullopt;
    // The buffer was grown before the read; cutting it back to what arrived keeps unread zero
    // bytes out of the payload.
    body.resize(start + got);
    if (got < want) break;  // the end of the body
  }
  return body;
}

}  // namespace

SchemeReading read_scheme_channel(WebKitURISchemeRequest* request) {
  const auto read = read_scheme_request(request, false);
  if (read) return read_scheme_head(*read);
  return unreadable_call(read.fault() == RequestFault::no_uri ? "the call has no URL"
                                                              : "the call has a malformed URL, method or header");
}

Status read_scheme_channel_body(WebKitURISchemeRequest* request, BridgeCall& call) {
  g_autoptr(GInputStream) stream = webkit_uri_scheme_request_get_http_body(request);
  // One byte past the limit is enough for the reader to refuse the call.
  auto body = read_limited(stream, kMaxBridgeBody + 1);
  if (!body) return Fault{"unreadable body: the engine's body stream failed"};
  return read_scheme_body(std::move(*body), call);
}

Responder scheme_responder(WebKitURISchemeRequest* request) {
  return [held = share_object(request)](const BridgeReply& reply) {
    finish_with_response(held.get(), reply_response(reply));
  };
}

std::optional<std::string> message_text(WebKitJavascriptResult* message) {
  JSCValue* value = webkit_javascript_result_get_js_value(message);
  if (!jsc_value_is_string(value)) return std::nullopt;
  g_autofree char* text = jsc_value_to_string(value);
  return std::string(text);
}

Responder script_responder(WebKitWebView* view, std::uint32_t callback, std::uint32_t error) {
  return [weak = std::make_shared<WeakObject<WebKitWebView>>(view), callback, error](const BridgeReply& reply) {
    // A reply that comes after the view is gone is dropped silently.
    if (const auto alive = weak->lock()) evaluate_in_page(alive.get(), reply_script(reply, callback, error));
  };
}

void evaluate_in_page(WebKitWebView* view, const std::string& script) {
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace velmora
