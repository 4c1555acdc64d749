#pragma once
// Everything the shell compiles in, built once at start-up on the context
// thread and owned by the application until the process ends.

#include <cstdint>
#include <span>
#include <string_view>

#include "assets/asset_table.h"
#include "bridge/permission_tables.h"
#include "context/app_manifest.h"

namespace velmora {

inline constexpr int kWindowIconSize = 32;

struct AppContext {
  AppManifest manifest;
  AssetTable assets;
  std::span<const std::uint8_t> window_icon_rgba;  // 32 x 32 x 4 bytes
  PackageInfo package;
  PermissionTables permissions;
  std::string_view page_api_script;         // the global page API
  std::string_view opener_page_api_script;  // the link opener's section of it
};

AppContext build_app_context();

}  // namespace velmora
