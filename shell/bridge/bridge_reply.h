#pragma once
// Turns a bridge reply into what travels back: the answer of a bridge-scheme
// request, or the script that the fallback channel evaluates in the page.

#include <cstdint>
#include <string>

#include "bridge/bridge_call.h"
#include "http/http_types.h"

namespace velmora {

// The name of the page global that holds the bridge's internal object; the
// injected scripts define it.
inline constexpr std::string_view kBridgeGlobal = "__VELMORA_BRIDGE__";

// Status 200, open to any origin, the status header exposed to the page, and
// a JSON or octet-stream body.
HttpResponse reply_response(const BridgeReply& reply);

// A script that runs the page's callback `callback` with the value of the
// script expression `value`.
std::string callback_script(std::uint32_t callback, std::string_view value);

// A script that runs the callback that matches the reply's outcome.
std::string reply_script(const BridgeReply& reply, std::uint32_t callback, std::uint32_t error);

// JSON text safe to embed in a script: non-ASCII is escaped, invalid UTF-8
// is replaced.
std::string script_json(const nlohmann::json& value);

}  // namespace velmora
