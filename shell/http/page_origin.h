#pragma once
// The private scheme that serves the page and its data, and the origin derived
// from it. Every answer names this origin and the bridge trusts only it.

#include <string>
#include <string_view>

namespace velmora {

inline constexpr std::string_view kAssetScheme = "velmora";
inline constexpr std::string_view kBridgeScheme = "ipc";
inline constexpr std::string_view kPageOrigin = "velmora://localhost";

// "scheme://host[:port]" of an absolute URL, or "null" when the URL has no
// authority (data:, about:blank and the like).
std::string origin_of(std::string_view url);

}  // namespace velmora
