#pragma once
// The media type sent with an asset: the body's own signature where it has a
// telling one, the request path's extension otherwise.

#include <cstdint>
#include <span>
#include <string_view>

namespace velmora {

// Media type of `body` served for `request_path`. Paths ending in ".svg" skip
// the signatures (an SVG file would otherwise read as XML).
std::string_view media_type(std::string_view request_path, std::span<const std::uint8_t> body);

// The first signature that `body` begins with, in the order of the table, or
// an empty view when none does. "text/plain" is a possible result (byte-order
// marks); media_type() treats it as no answer.
std::string_view sniff_media_type(std::span<const std::uint8_t> body);

// By the text after the last "." of `path` (all of `path` when it has no "."),
// compared case-sensitively; "text/html" for anything unknown.
std::string_view extension_media_type(std::string_view path);

}  // namespace velmora
