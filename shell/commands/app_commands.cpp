#include "commands/app_commands.h"

namespace velmora {

CommandHandler app_commands(const PackageInfo& package, const AppManifest& manifest) {
  using nlohmann::json;
  return sync_commands({
      {"name", [name = package.name](const Invocation&) -> Payload { return json(name); }},
      {"version", [version = package.version](const Invocation&) -> Payload { return json(version); }},
      {"identifier", [id = manifest.identifier](const Invocation&) -> Payload { return json(id); }},
      {"package_kind", [](const Invocation&) -> Payload { return json(); }},
      {"shell_version", [](const Invocation&) -> Payload { return json(kShellVersion); }},
  });
}

}  // namespace velmora
