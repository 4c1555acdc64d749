#pragma once
// Percent-escapes of URLs, as the asset protocol and the page bridge read them.

#include <string>
#include <string_view>

namespace velmora {

// "%" and two hex digits (either case) become that byte; any other "%" stays
// as it is. The result is bytes: it need not be valid UTF-8.
std::string percent_decode_bytes(std::string_view text);

}  // namespace velmora
