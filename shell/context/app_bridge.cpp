/*
 * Connects the application's command groups to the page bridge and carries events back to the
 * pages. A page's command goes through the bridge's dispatcher to the group registered for it; an
 * event leaves the registry as deliveries, each run as a script in the webview it names. The
 * constructor installs the groups that need no context, and set_context adds `app` with the
 * permissions and page scripts. A shared count of bookmark work lets finish_writes wait for it.
 */
#include "context/app_bridge.h"

#include <utility>
#include <vector>

#include "commands/bookmark_commands.h"
#include "commands/event_commands.h"
#include "commands/greet_command.h"
#include "commands/off_main_thread.h"
#include "commands/opener_commands.h"
#include "context/app_identity.h"
#include "reader_files/reader_folder.h"

namespace velmora {

namespace {

// The length is passed explicitly because a string_view need not end in a null byte.
void put_on_clipboard(std::string_view text) {
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.data(), static_cast<int>(text.size()));
}

// Without a folder for the reader's files (no HOME), every bookmarks command
// fails with the fault of a folder that cannot be made, and says so.
std::string reader_folder() {
  auto folder = reader_folder_path();
  return folder ? *folder : std::string();
}

}  // namespace

// The watch's callback uses events_ and bridge_. Both are declared before bookmarks_watch_, so
// they are built before it and destroyed after it; keep that order.
AppBridge::AppBridge(std::string bridge_key)
    : clipboard_(put_on_clipboard),
      bookmarks_(reader_folder()),
      bridge_(std::move(bridge_key)),
      bookmarks_watch_(bookmarks_.folder(), [this] {
        for (const auto& delivery : events_.emit("bookmarks-changed", nlohmann::json::object()))
          bridge_.run_script(delivery.webview_label, delivery.script);
      }) {
  BridgeDispatcher& dispatcher = bridge_.dispatcher();
  dispatcher.set_application_handler(application_commands());
  dispatcher.add_group("opener", opener_commands());
  dispatcher.add_group("clipboard", clipboard_.handler());
  dispatcher.add_group("bookmarks", bookmark_commands(bookmarks_, [writes = writes_](auto work, Responder respond) {
                         // Counted before the work is handed over, so finish_writes cannot see
                         // zero while it is still queued. The lambdas share ownership of the count
                         // instead of reaching it through `this`, so it stays valid for a late
                         // reply. It is a plain int, so both changes belong on the thread that
                         // runs finish_writes.
                         ++*writes;
                         run_off_main_thread(std::move(work),
                                             [writes, respond = std::move(respond)](BridgeReply reply) {
                                               --*writes;
                                               respond(std::move(reply));
                                             });
                       }));
  dispatcher.add_group("event", event_commands(events_, [this](const std::vector<EventDelivery>& deliveries) {
                         for (const auto& delivery : deliveries)
                           bridge_.run_script(delivery.webview_label, delivery.script);
                       }));
  // A page that goes away takes its event listeners with it.
  bridge_.on_page_gone([this](std::string_view webview_label) {
    events_.forget_webview(webview_label);
    clipboard_.forget_webview(webview_label);
  });
}

void AppBridge::set_context(const AppContext* context) {
  BridgeDispatcher& dispatcher = bridge_.dispatcher();
  dispatcher.set_permissions(&context->permissions);
  dispatcher.add_group("app", app_commands(app_identity(context->package, context->manifest)));
  const SecuritySettings& security = context->manifest.security;
  PageScriptSettings settings;
  settings.pattern = security.pattern;
  settings.freeze_prototype = security.freeze_prototype;
  // With the global page API off, both script fields stay as PageScriptSettings initialises them.
  if (context->manifest.global_page_api) {
    settings.page_api = context->page_api_script;
    settings.opener_page_api = context->opener_page_api_script;
  }
  bridge_.set_page_settings(settings);
}

void AppBridge::finish_writes(std::chrono::milliseconds longest) {
  // The monotonic clock counts microseconds: a `longest` of 2000 ms adds 2,000,000.
  const gint64 deadline = g_get_monotonic_time() + std::chrono::microseconds(longest).count();
  // Wakes the loop now and then, should a write never end.
  const guint tick = g_timeout_add(
      50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (*writes_ > 0 && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
}

void AppBridge::attach(WebKitWebView* view, WebKitUserContentManager* content, std::string window_label,
                       std::string webview_label) {
  bridge_.attach(view, content, std::move(window_label), std::move(webview_label));
}

}  // namespace velmora
