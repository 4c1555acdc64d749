#pragma once
// The scripts that every page of a web view gets, top frame only, before any
// script of its own, in this order: flag, transport, metadata, init, the link
// opener's click handler, then the two page API scripts.

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The sources as they stand in shell/bridge/scripts/.
struct ScriptSources {
  std::string_view flag;
  std::string_view transport;
  std::string_view metadata;
  std::string_view init;
  std::string_view link_click;
  std::string_view page_api;         // the global page API
  std::string_view page_api_opener;  // the link opener's section of it
};

inline constexpr std::string_view kOsName = "linux";

// Done once per run: the key goes into the transport's closure.
std::string render_transport(std::string_view transport, std::string_view bridge_key, std::string_view os_name);

struct PageScriptSettings {
  std::string_view window_label;
  std::string_view webview_label;
  std::string_view pattern;          // the application pattern's name
  bool freeze_prototype = false;     // prepend Object.prototype freezing to init
  std::string_view page_api;         // empty: not injected
  std::string_view opener_page_api;  // empty: not injected
};

std::vector<std::string> page_scripts(const ScriptSources& sources, const std::string& rendered_transport,
                                      const PageScriptSettings& settings);

}  // namespace velmora
