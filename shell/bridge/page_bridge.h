#pragma once
// The page bridge: lets the scripts of the shell's pages call native commands
// and receive their results as promises. One instance serves the whole run;
// the application registers the commands on its dispatcher.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <webkit2/webkit2.h>

#include "bridge/bridge_dispatcher.h"
#include "bridge/page_scripts.h"

namespace velmora {

class PageBridge {
 public:
  // Called with a web view's label when its page goes away: a new load
  // starts, or the view is destroyed (the bridge's own end included).
  using PageGone = std::function<void(std::string_view webview_label)>;

  // Renders the transport script once, with the key and the system name.
  explicit PageBridge(std::string bridge_key);
  ~PageBridge();
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  // Where the application registers its command handlers and gives the
  // permission tables; until then every group command is refused.
  BridgeDispatcher& dispatcher() { return dispatcher_; }

  // The pattern, prototype freezing and page API scripts of the pages of
  // views attached from now on; the labels are each view's own. Until then
  // the pattern is "plain" and no page API is injected. The texts must
  // outlive the bridge.
  void set_page_settings(const PageScriptSettings& settings);

  void on_page_gone(PageGone handler) { page_gone_ = std::move(handler); }

  // Runs `script` in the page of every attached web view labelled `webview_label`.
  void run_script(std::string_view webview_label, const std::string& script) const;

  // Registers the bridge scheme (after the asset scheme) and the script
  // message handler, and adds the injected scripts to `content`, which must
  // belong to this view alone. The labels travel with every call of the view.
  void attach(WebKitWebView* view, WebKitUserContentManager* content, std::string window_label,
              std::string webview_label);

 private:
  struct View;

  void serve(WebKitURISchemeRequest* request);
  void receive(View& view, WebKitJavascriptResult* message);
  static void fill_in_caller(BridgeCall& call, const View& view);
  void add_scripts(WebKitUserContentManager* content, const View& view) const;
  void page_gone(const View& view) const;
  void detach(View& view);
  View* find(WebKitWebView* view);

  static void on_message(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer view);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer view);
  static void on_destroy(GtkWidget*, gpointer view);

  std::string transport_;
  PageScriptSettings page_settings_;
  BridgeDispatcher dispatcher_;
  PageGone page_gone_;
  std::vector<std::unique_ptr<View>> views_;
};

}  // namespace velmora
