#pragma once
// Hands a finished HttpResponse to WebKit and reads a WebKit scheme request
// into an HttpRequest: the only places where the two record kinds meet.

#include <optional>

#include <webkit2/webkit2.h>

#include "http/http_types.h"

namespace velmora {

// Reads URL, method and headers; the body only when `with_body` is set.
// Nothing when the request carries no URL or a URL, method or header that
// cannot form a request (the caller answers with finish_unreadable).
enum class RequestFault { none, no_uri, malformed };
struct ReadRequest {
  RequestFault fault = RequestFault::none;
  HttpRequest request;
};
ReadRequest read_scheme_request(WebKitURISchemeRequest* request, bool with_body);

// Finishes `request` with the GLib error that matches `fault`.
void finish_unreadable(WebKitURISchemeRequest* request, RequestFault fault);

// Finishes `request` with `response`; the body moves into GLib without a copy.
void finish_with_response(WebKitURISchemeRequest* request, HttpResponse response);

}  // namespace velmora
