#pragma once
// The application's identity as the `app` command group answers it.

#include <string>
#include <string_view>

#include "commands/app_commands.h"
#include "context/app_manifest.h"
#include "context/identity.h"

namespace velmora {

// The version of this shell, answered by `shell_version`: the application's.
inline constexpr std::string_view kShellVersion = kVersion;

inline AppIdentity app_identity(const PackageInfo& package, const AppManifest& manifest) {
  return {package.name, package.version, manifest.identifier, std::string(kShellVersion)};
}

}  // namespace velmora
