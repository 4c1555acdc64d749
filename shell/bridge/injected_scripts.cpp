/*
 * Gathers the embedded bridge scripts into one ScriptSources, each text given by its begin and end
 * symbols.
 */
#include "bridge/injected_scripts.h"

#include "base/embedded.h"

// Each declaration provides the _begin and _end symbols used below, and stands outside the
// namespace. A new script needs a line here, a field in ScriptSources and an entry in the
// function.
VELMORA_DECLARE_EMBEDDED(velmora_script_flag)
VELMORA_DECLARE_EMBEDDED(velmora_script_transport)
VELMORA_DECLARE_EMBEDDED(velmora_script_metadata)
VELMORA_DECLARE_EMBEDDED(velmora_script_init)
VELMORA_DECLARE_EMBEDDED(velmora_script_link_click)
VELMORA_DECLARE_EMBEDDED(velmora_script_page_api)
VELMORA_DECLARE_EMBEDDED(velmora_script_page_api_opener)

namespace velmora {

// Designated initialisers must keep the field order of ScriptSources.
ScriptSources embedded_script_sources() {
  return {
      .flag = embedded_text(velmora_script_flag_begin, velmora_script_flag_end),
      .transport = embedded_text(velmora_script_transport_begin, velmora_script_transport_end),
      .metadata = embedded_text(velmora_script_metadata_begin, velmora_script_metadata_end),
      .init = embedded_text(velmora_script_init_begin, velmora_script_init_end),
      .link_click = embedded_text(velmora_script_link_click_begin, velmora_script_link_click_end),
      .page_api = embedded_text(velmora_script_page_api_begin, velmora_script_page_api_end),
      .page_api_opener = embedded_text(velmora_script_page_api_opener_begin, velmora_script_page_api_opener_end),
  };
}

}  // namespace velmora
