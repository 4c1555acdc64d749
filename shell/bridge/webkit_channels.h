#pragma once
// The WebKit ends of the bridge's two channels: reading a call from a scheme
// request or a script message, and sending a reply back the same way.

#include <optional>
#include <string>
#include <variant>

#include <webkit2/webkit2.h>

#include "bridge/bridge_dispatcher.h"
#include "bridge/bridge_request.h"

namespace velmora {

// The name of the script message handler of the fallback channel.
inline constexpr const char* kMessageHandlerName = "ipc";

// The call of a bridge-scheme request without its payload, or the answer that
// ends it at once; read_scheme_channel_body then reads the payload.
SchemeReading read_scheme_channel(WebKitURISchemeRequest* request);

// Reads the request's body into the call's payload: at most one byte more than
// kMaxBridgeBody is taken from the engine, a longer body is refused. The fault,
// which the caller answers with unreadable_call, if the body cannot be read.
//
// Only for a call whose key has been checked: the engine (WebKitGTK 2.50,
// measured) crashes the whole program in webkit_uri_scheme_request_get_http_body
// when the request's body is a Blob, which any page can send. The transport,
// the only holder of the key, sends strings and byte arrays only.
Status read_scheme_channel_body(WebKitURISchemeRequest* request, BridgeCall& call);

// Finishes the request on the main context when the reply comes.
//
// A call dropped for a wrong key never calls it, and the responder's
// reference goes with it. The request stays unfinished, so the page's promise
// never settles; the engine holds its own reference to the running request
// and releases it when the calling page goes away (measured on WebKitGTK
// 2.50: the request is finalised on the next navigation), so nothing of ours
// outlives the page. The price, also measured: while a page has such a
// request open, the engine answers that page's later scheme requests only
// after a delay of one to four seconds, and holding or finishing the request
// at navigation does not avoid it. Only a call forged without the key pays.
Responder scheme_responder(WebKitURISchemeRequest* request);

// The text of a script message, when it is a string.
std::optional<std::string> message_text(WebKitJavascriptResult* message);

// Evaluates the reply script in the page, if the web view still exists.
Responder script_responder(WebKitWebView* view, std::uint32_t callback, std::uint32_t error);

// Runs a script in the view's page without waiting for its value.
void evaluate_in_page(WebKitWebView* view, const std::string& script);

}  // namespace velmora
