#pragma once
// Reads the two kinds of bridge call: a request on the bridge scheme, and a
// message posted to the script message handler. Neither looks at the key or
// the caller; the glue fills in page URL and labels and the dispatcher judges.

#include <string>
#include <string_view>
#include <variant>

#include "bridge_call.h"
#include "http_types.h"

namespace velmora {

// A call, or the answer that ends the request at once: OPTIONS (200), a method
// other than POST (405) or a call that cannot be read (500, naming the fault).
using SchemeReading = std::variant<BridgeCall, HttpResponse>;
SchemeReading read_scheme_call(const HttpRequest& request);

// The 500 answer for a call that cannot be read.
HttpResponse unreadable_call(std::string_view fault);

// A message of the fallback road: the JSON text that the transport posts.
// Returns the call, or the fault as text.
using MessageReading = std::variant<BridgeCall, std::string>;
MessageReading read_message_call(std::string_view message);

}  // namespace velmora
