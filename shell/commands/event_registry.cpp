/*
 * Keeps the event listeners in one list and turns an emit into scripts that call the matching
 * pages' handlers. Emitting runs nothing and changes nothing; the caller gets label and script
 * pairs to carry out, in order of registration.
 */
#include "commands/event_registry.h"

#include <algorithm>
#include <cctype>

#include "bridge/bridge_reply.h"

namespace velmora {

bool valid_event_name(std::string_view name) {
  // The cast matters because isalnum is undefined for negative char values. "app:ready/1" passes,
  // "a b" does not.
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

std::uint32_t EventRegistry::listen(std::string event, std::string window_label, std::string webview_label,
                                    std::uint32_t handler) {
  // Numbers rise from 1, and removing a listener does not free its number.
  const std::uint32_t id = next_id_++;
  listeners_.push_back({id, std::move(event), std::move(window_label), std::move(webview_label), handler});
  return id;
}

bool EventRegistry::unlisten(std::string_view event, std::uint32_t id) {
  // Both must match: a right id under another event's name removes nothing.
  return std::erase_if(listeners_, [&](const EventListener& l) { return l.id == id && l.event == event; }) > 0;
}

std::vector<EventDelivery> EventRegistry::emit(std::string_view event, const nlohmann::json& payload,
                                               std::optional<std::string_view> target) const {
  std::vector<EventDelivery> deliveries;
  for (const auto& listener : listeners_) {
    if (listener.event != event) continue;
    // A listener in window "main" and web view "side" hears target "main" or "side", once even if
    // both labels match.
    if (target && listener.window_label != *target && listener.webview_label != *target) continue;
    const nlohmann::json message = {{"event", listener.event}, {"id", listener.id}, {"payload", payload}};
    deliveries.push_back({listener.webview_label, callback_script(listener.handler, script_json(message))});
  }
  return deliveries;
}

void EventRegistry::forget_webview(std::string_view webview_label) {
  std::erase_if(listeners_, [&](const EventListener& l) { return l.webview_label == webview_label; });
}

}  // namespace velmora
