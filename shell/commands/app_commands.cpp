/*
 * Builds the handler that answers questions about the application's identity, each from a string
 * stored inside the handler itself.
 */
#include "commands/app_commands.h"

#include <utility>

namespace velmora {

CommandHandler app_commands(AppIdentity identity) {
  using nlohmann::json;
  // Every string is moved from the by-value parameter into its own closure, so answers do not
  // depend on the caller's object.
  return sync_commands({
      {"name", [name = std::move(identity.name)](const Invocation&) -> Payload { return json(name); }},
      {"version", [version = std::move(identity.version)](const Invocation&) -> Payload { return json(version); }},
      {"identifier", [id = std::move(identity.identifier)](const Invocation&) -> Payload { return json(id); }},
      {"package_kind", [](const Invocation&) -> Payload { return json(); }},
      {"shell_version",
       [version = std::move(identity.shell_version)](const Invocation&) -> Payload { return json(version); }},
  });
}

}  // namespace velmora
