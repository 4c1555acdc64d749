#pragma once
// The `event` command group: listen, unlisten, emit and emit_to among the
// pages of the shell's web views.

#include <functional>

#include "bridge/bridge_dispatcher.h"
#include "commands/event_registry.h"

namespace velmora {

// Runs each delivery's script in the web view it names.
using DeliverEvents = std::function<void(std::vector<EventDelivery>)>;

// listen {event, handler} -> listener id; unlisten {event, eventId};
// emit {event, payload?}; emit_to {target, event, payload?}.
CommandHandler event_commands(EventRegistry& registry, const DeliverEvents& deliver);

}  // namespace velmora
