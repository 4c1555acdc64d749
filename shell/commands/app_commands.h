#pragma once
// The `app` command group: queries of the application's identity.

#include "app/app_manifest.h"
#include "app/identity.h"
#include "bridge/bridge_dispatcher.h"

namespace velmora {

// The version of this shell, answered by `shell_version`: the application's.
inline constexpr std::string_view kShellVersion = kVersion;

// name, version, identifier, package_kind and shell_version. The package kind
// is null: the executable does not know how it was installed.
CommandHandler app_commands(const PackageInfo& package, const AppManifest& manifest);

}  // namespace velmora
