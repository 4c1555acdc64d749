#pragma once
// Hands a finished HttpResponse to WebKit and reads a WebKit scheme request
// into an HttpRequest: the only places where the two record kinds meet.

#include <webkit2/webkit2.h>

#include "base/result.h"
#include "http/http_types.h"

namespace velmora {

// Why a scheme request cannot be read: it carries no URL, or a URL, method or
// header that cannot form a request.
enum class RequestFault { no_uri, malformed };

// Reads URL, method and headers; the body only when `with_body` is set. A
// request that cannot be read is answered with finish_unreadable.
Result<HttpRequest, RequestFault> read_scheme_request(WebKitURISchemeRequest* request, bool with_body);

// Finishes `request` with the GLib error that matches `fault`.
void finish_unreadable(WebKitURISchemeRequest* request, RequestFault fault);

// Finishes `request` with `response`; the body moves into GLib without a copy.
void finish_with_response(WebKitURISchemeRequest* request, HttpResponse response);

}  // namespace velmora
