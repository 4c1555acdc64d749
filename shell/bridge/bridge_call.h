#pragma once
// One call of the page bridge as the native side sees it, and the reply it
// sends back. The names of the headers are shared with scripts/transport.js.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "http/http_types.h"

namespace velmora {

// Request headers that the transport script sets on every call, and the reply
// header that tells success from failure.
inline constexpr std::string_view kCallbackHeader = "velmora-callback";
inline constexpr std::string_view kErrorHeader = "velmora-error";
inline constexpr std::string_view kKeyHeader = "velmora-key";
inline constexpr std::string_view kStatusHeader = "velmora-status";

// What a call carries: a JSON value, or raw bytes.
using Payload = std::variant<nlohmann::json, Bytes>;

struct BridgeCall {
  std::string command;         // "greet", "plugin:opener|open_url"
  std::uint32_t callback = 0;  // run on success
  std::uint32_t error = 0;     // run on failure
  Payload payload;
  HeaderList headers;  // the caller's extra headers; never the key
  std::string key;
  std::string page_url;  // of the calling web view
  std::string window_label;
  std::string webview_label;
};

struct BridgeReply {
  bool ok = true;
  Payload body;  // a failure carries a JSON string

  static BridgeReply success(Payload body) { return {true, std::move(body)}; }
  static BridgeReply failure(std::string message) { return {false, nlohmann::json(std::move(message))}; }
};

}  // namespace velmora
