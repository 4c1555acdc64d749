/*
 * Gathers the compiled-in manifest, assets, icon, package data, permissions and page scripts into
 * one AppContext. The icon is checked first, so a wrong one throws before the manifest and tables
 * are built.
 */
#include "context/app_context.h"

#include "base/embedded.h"
#include "bridge/injected_scripts.h"
#include "context/fatal_error.h"

VELMORA_DECLARE_EMBEDDED(velmora_window_icon)

namespace velmora {

AppContext build_app_context() {
  const auto icon = embedded_bytes(velmora_window_icon_begin, velmora_window_icon_end);
  // 32 * 32 pixels of 4 bytes each make 4096 bytes.
  if (icon.size() != kWindowIconSize * kWindowIconSize * 4)
    throw FatalError("the window icon holds " + std::to_string(icon.size()) + " bytes, not 32 x 32 RGBA");
  const ScriptSources scripts = embedded_script_sources();
  return AppContext{
      .manifest = AppManifest::compiled_in(),
      .assets = AssetTable::embedded(),
      .window_icon_rgba = icon,
      .package = compiled_in_package_info(),
      .permissions = PermissionTables::compiled_in(),
      .page_api_script = scripts.page_api,
      .opener_page_api_script = scripts.page_api_opener,
  };
}

}  // namespace velmora
