#pragma once
// Listeners of the `event` group and the deliveries an emit makes. A listener
// belongs to the page of one web view; delivery runs the page's handler
// callback with {event, id, payload}.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmora {

struct EventListener {
  std::uint32_t id;
  std::string event;
  std::string window_label;
  std::string webview_label;
  std::uint32_t handler;  // the page's callback identifier
};

struct EventDelivery {
  std::string webview_label;
  std::string script;
};

// Letters, digits, "-", "/", ":" and "_", at least one.
bool valid_event_name(std::string_view name);

class EventRegistry {
 public:
  std::uint32_t listen(std::string event, std::string window_label, std::string webview_label, std::uint32_t handler);
  // False when no such listener exists.
  bool unlisten(std::string_view event, std::uint32_t id);
  // To every listener of `event`; with a target, only to listeners whose
  // window or web view has that label.
  std::vector<EventDelivery> emit(std::string_view event, const nlohmann::json& payload,
                                  std::optional<std::string_view> target = std::nullopt) const;
  // Drops the listeners of a web view whose page went away.
  void forget_webview(std::string_view webview_label);

 private:
  std::vector<EventListener> listeners_;
  std::uint32_t next_id_ = 1;
};

}  // namespace velmora
