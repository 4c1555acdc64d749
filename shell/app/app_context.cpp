/*
 * Gathers what is compiled into the executable, from the manifest and assets to the window icon
 * and the two page scripts, into one AppContext. The icon is checked first, so a wrong size throws
 * FatalError before the other parts are built.
 */
#include "app/app_context.h"

#include "app/fatal_error.h"
#include "app/embedded.h"

VELMORA_DECLARE_EMBEDDED(velmora_window_icon)
VELMORA_DECLARE_EMBEDDED(velmora_script_page_api)
VELMORA_DECLARE_EMBEDDED(velmora_script_page_api_opener)

namespace velmora {

AppContext build_app_context() {
  const auto icon = embedded_bytes(velmora_window_icon_begin, velmora_window_icon_end);
  // Four bytes a pixel: a side of 32 needs 32 * 32 * 4 = 4096 bytes.
  if (icon.size() != kWindowIconSize * kWindowIconSize * 4)
    throw FatalError("the window icon holds " + std::to_string(icon.size()) + " bytes, not 32 x 32 RGBA");
  return AppContext{
      .manifest = AppManifest::compiled_in(),
      .assets = AssetTable::embedded(),
      .window_icon_rgba = icon,
      .package = compiled_in_package_info(),
      .permissions = PermissionTables::compiled_in(),
      .page_api_script = embedded_text(velmora_script_page_api_begin, velmora_script_page_api_end),
      .opener_page_api_script = embedded_text(velmora_script_page_api_opener_begin, velmora_script_page_api_opener_end),
  };
}

}  // namespace velmora
