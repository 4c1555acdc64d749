#pragma once
// The page bridge as the application runs it: the bridge's channels with the
// application's command groups behind them.

#include <chrono>
#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "bridge/page_bridge.h"
#include "commands/bookmarks_watch.h"
#include "commands/clipboard_commands.h"
#include "commands/event_registry.h"
#include "context/app_context.h"
#include "reader_files/bookmark_store.h"

namespace velmora {

class AppBridge {
 public:
  // greet and the `opener`, `event`, `clipboard` and `bookmarks` groups
  // answer from the start.
  explicit AppBridge(std::string bridge_key);

  // Gives the permission tables, the `app` group and the page API scripts;
  // until then every group command is refused. `context` must outlive this.
  void set_context(const AppContext* context);

  // Turns the main loop until the bookmarks' writes under way have ended, for
  // at most `longest`: a bookmark made just before the window closed is not
  // lost with the process.
  void finish_writes(std::chrono::milliseconds longest);

  // See PageBridge::attach.
  void attach(WebKitWebView* view, WebKitUserContentManager* content, std::string window_label,
              std::string webview_label);

 private:
  // Before the bridge: it tells the listeners of pages that go away until
  // its own end.
  EventRegistry events_;
  ClipboardCommands clipboard_;
  // In the reader's data folder; its changes are told to every page as the
  // event "bookmarks-changed".
  BookmarkStore bookmarks_;
  // The bookmarks' commands under way on worker threads.
  std::shared_ptr<int> writes_ = std::make_shared<int>(0);
  PageBridge bridge_;
  BookmarksWatch bookmarks_watch_;
};

}  // namespace velmora
