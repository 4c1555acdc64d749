/*
 * Translates event calls from pages into operations on a shared registry. Listening and
 * unlistening change the registry; emitting asks it for the matching deliveries and passes them to
 * the deliver callback. The handlers keep a reference to the registry, which must outlive them,
 * but their own copy of the callback.
 */
#include "commands/event_commands.h"

#include "bridge/command_args.h"

namespace velmora {

namespace {

using nlohmann::json;

// Throws CommandError on a bad name, so no handler reaches the registry with one.
std::string event_name(const CommandArgs& args) {
  std::string event = args.required_string("event");
  if (!valid_event_name(event))
    throw CommandError("invalid event name " + event + ": only letters, digits, -, /, : and _ are allowed");
  return event;
}

}  // namespace

CommandHandler event_commands(EventRegistry& registry, const DeliverEvents& deliver) {
  auto listen = [&registry](const Invocation& invocation) -> Payload {
    const CommandArgs args(invocation);
    std::string event = event_name(args);
    const auto handler = args.required_id("handler");
    // The labels come from the invocation, not from the page's arguments, and the returned id is
    // what unlisten expects later.
    return json(
        registry.listen(std::move(event), invocation.call.window_label, invocation.call.webview_label, handler));
  };
  auto unlisten = [&registry](const Invocation& invocation) -> Payload {
    const CommandArgs args(invocation);
    // The registry's answer is ignored: removing an unknown listener also replies null.
    registry.unlisten(event_name(args), args.required_id("eventId"));
    return json();
  };
  auto emit = [&registry, deliver](const Invocation& invocation) -> Payload {
    const CommandArgs args(invocation);
    const std::string event = event_name(args);
    deliver(registry.emit(event, args.optional_value("payload")));
    return json();
  };
  auto emit_to = [&registry, deliver](const Invocation& invocation) -> Payload {
    const CommandArgs args(invocation);
    const std::string event = event_name(args);
    const std::string target = args.required_string("target");
    deliver(registry.emit(event, args.optional_value("payload"), target));
    return json();
  };
  return sync_commands({{"listen", listen}, {"unlisten", unlisten}, {"emit", emit}, {"emit_to", emit_to}});
}

}  // namespace velmora
