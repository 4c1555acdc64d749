#pragma once
// The page bridge: lets the scripts of the shell's pages call native commands
// and receive their results as promises. One instance serves the whole run.

#include <memory>
#include <string>
#include <vector>

#include <webkit2/webkit2.h>

#include "app/app_context.h"
#include "bridge/bridge_dispatcher.h"
#include "commands/event_registry.h"

namespace velmora {

class PageBridge {
 public:
  // Renders the transport script once, with the key and the system name.
  explicit PageBridge(std::string bridge_key);
  ~PageBridge();
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  // Gives the permission tables, the `app` group's answers and the page API
  // scripts. Until then every group command is refused.
  void set_context(const AppContext* context);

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
  void deliver(const std::vector<EventDelivery>& deliveries);
  void add_scripts(WebKitUserContentManager* content, const View& view) const;
  void detach(View& view);
  View* find(WebKitWebView* view);

  static void on_message(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer view);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer view);
  static void on_destroy(GtkWidget*, gpointer view);

  std::string transport_;
  const AppContext* context_ = nullptr;
  BridgeDispatcher dispatcher_;
  EventRegistry events_;
  std::vector<std::unique_ptr<View>> views_;
};

}  // namespace velmora
