#pragma once
// Registers the shell's private URI schemes on a web context: each is first
// declared secure (so pages run in a secure context), and none twice.

#include <functional>
#include <string_view>

#include <webkit2/webkit2.h>

namespace velmora {

using SchemeCallback = std::function<void(WebKitURISchemeRequest*)>;

// Returns false when `word` was already registered on `context`; the earlier
// callback stays in force.
bool register_scheme_once(WebKitWebContext* context, std::string_view word, SchemeCallback callback);

}  // namespace velmora
