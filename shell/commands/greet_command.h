#pragma once
// The application's own command: greet {name} -> a greeting naming this side.

#include "bridge/bridge_dispatcher.h"

namespace velmora {

inline constexpr std::string_view kNativeSideName = "C++";

Payload greet(const Invocation& invocation);

// The application's command handler: it knows `greet` and nothing else.
CommandHandler application_commands();

}  // namespace velmora
