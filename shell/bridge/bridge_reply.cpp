/*
 * Renders one reply for either of two channels. For the scheme channel, reply_response() puts the
 * outcome in a header and the payload in the body. For the script channel, reply_script() turns
 * the payload into a script expression and picks the callback identifier by outcome.
 */
#include "bridge/bridge_reply.h"

namespace velmora {

namespace {

using nlohmann::json;

// The replace handler matters because dump() otherwise throws on invalid UTF-8. Non-ASCII text
// stays as UTF-8 here, unlike in script_json().
std::string json_text(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// A script expression that yields the bytes as an ArrayBuffer, as the scheme
// channel hands them to the page.
std::string bytes_expression(const Bytes& bytes) {
  // The bytes 1 and 255 become "new Uint8Array([1,255]).buffer"; no bytes give an empty array.
  std::string text = "new Uint8Array([";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) text += ',';
    text += std::to_string(bytes[i]);
  }
  text += "]).buffer";
  return text;
}

}  // namespace

std::string callback_script(std::uint32_t callback, std::string_view value) {
  std::string script = "window.";
  script += kBridgeGlobal;
  script += ".callbacks.run(";
  script += std::to_string(callback);
  script += ", ";
  // The value is inserted unquoted, so it must already be a valid script expression. Callback 7
  // with "null" ends in ".callbacks.run(7, null);".
  script += value;
  script += ");";
  return script;
}

std::string script_json(const json& value) { return value.dump(-1, ' ', true, json::error_handler_t::replace); }

HttpResponse reply_response(const BridgeReply& reply) {
  HttpResponse response;
  const bool raw = std::holds_alternative<Bytes>(reply.body);
  response.headers = {
      {"access-control-allow-origin", "*"},
      {"access-control-expose-headers", std::string(kStatusHeader)},
      {std::string(kStatusHeader), reply.ok ? "ok" : "error"},
      {"content-type", raw ? "application/octet-stream" : "application/json"},
  };
  if (raw) {
    response.body = std::get<Bytes>(reply.body);
  } else {
    const std::string text = json_text(std::get<json>(reply.body));
    response.body.assign(text.begin(), text.end());
  }
  return response;
}

std::string reply_script(const BridgeReply& reply, std::uint32_t callback, std::uint32_t error) {
  const std::string value = std::holds_alternative<Bytes>(reply.body) ? bytes_expression(std::get<Bytes>(reply.body))
                                                                      : script_json(std::get<json>(reply.body));
  return callback_script(reply.ok ? callback : error, value);
}

}  // namespace velmora
