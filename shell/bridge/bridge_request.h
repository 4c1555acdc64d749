#pragma once
// Reads the two kinds of bridge call: a request on the bridge scheme, and a
// message posted to the script message handler. Neither looks at the key or
// the caller; the glue fills in page URL and labels and the dispatcher judges.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/result.h"
#include "bridge/bridge_call.h"
#include "http/http_types.h"

namespace velmora {

// The largest body that a call may carry on the scheme channel, and the largest
// message text on the fallback channel: 16 MiB. A call beyond it is unreadable
// (500 on the scheme channel, naming the fault; ignored with one line on
// standard error on the fallback channel). The channel reads at most one byte past
// the limit, so a larger body never costs the shell more memory than this.
inline constexpr std::size_t kMaxBridgeBody = std::size_t{16} << 20;

// A call, or the answer that ends the request at once: OPTIONS (200), a method
// other than POST (405) or a call that cannot be read (500, naming the fault).
using SchemeReading = std::variant<BridgeCall, HttpResponse>;
SchemeReading read_scheme_call(const HttpRequest& request);

// The same in two steps, so that the body of a call is read only once its
// head has been judged (the channel drops a call with a wrong key unread):
// read_scheme_head reads URL, method and headers, the content type included,
// and leaves the payload empty; read_scheme_body reads the body into the
// call's payload, or names the fault (too large, not JSON text) that the
// channel answers with unreadable_call.
SchemeReading read_scheme_head(const HttpRequest& request);
Status read_scheme_body(Bytes body, BridgeCall& call);

// The 500 answer for a call that cannot be read.
HttpResponse unreadable_call(std::string_view fault);

// A message of the fallback channel: the JSON text that the transport posts.
Result<BridgeCall> read_message_call(std::string_view message);

}  // namespace velmora
