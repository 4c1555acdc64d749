/*
 * Fills the placeholders of the script sources and lists the results in running order.
 * render_transport comes first, and its text is passed to page_scripts for each view, which adds
 * that view's labels and pattern.
 */
#include "bridge/page_scripts.h"

#include "bridge/script_template.h"

namespace velmora {

namespace {

constexpr std::string_view kFreezePrototype = "Object.freeze(Object.prototype);\n";

}  // namespace

std::string render_transport(std::string_view transport, std::string_view bridge_key, std::string_view os_name) {
  return render_script(transport, {{"BRIDGE_KEY", bridge_key}, {"OS_NAME", os_name}});
}

std::vector<std::string> page_scripts(const ScriptSources& sources, const std::string& rendered_transport,
                                      const PageScriptSettings& settings) {
  std::vector<std::string> scripts;
  // The order of the pushes is the order in which the bridge adds the scripts.
  scripts.emplace_back(sources.flag);
  scripts.push_back(rendered_transport);
  scripts.push_back(render_script(
      sources.metadata, {{"WINDOW_LABEL", settings.window_label}, {"WEBVIEW_LABEL", settings.webview_label}}));
  std::string init = render_script(sources.init, {{"PATTERN", settings.pattern}});
  // Prepended to init itself, so the freeze takes effect after the first three scripts and before
  // any of init's code.
  if (settings.freeze_prototype) init.insert(0, kFreezePrototype);
  scripts.push_back(std::move(init));
  scripts.emplace_back(sources.link_click);
  if (!settings.page_api.empty()) scripts.emplace_back(settings.page_api);
  if (!settings.opener_page_api.empty()) scripts.emplace_back(settings.opener_page_api);
  return scripts;
}

}  // namespace velmora
