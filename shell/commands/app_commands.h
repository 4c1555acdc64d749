#pragma once
// The `app` command group: queries of the application's identity.

#include <string>

#include "bridge/bridge_dispatcher.h"

namespace velmora {

// What the group answers, as the application states it.
struct AppIdentity {
  std::string name;
  std::string version;
  std::string identifier;
  std::string shell_version;  // the version of this shell
};

// name, version, identifier, package_kind and shell_version. The package kind
// is null: the executable does not know how it was installed.
CommandHandler app_commands(AppIdentity identity);

}  // namespace velmora
