/*
 * Starts the save when the view's page has finished loading and reports the result as an exit
 * status through `end`. The request, the callback and the save's handle stay together in one
 * record attached to the view.
 */
#include "app/command_line_save.h"

#include <cstdio>
#include <memory>

#include "app/command_line.h"
#include "base/gobject_ref.h"
#include "context/identity.h"

namespace velmora {

namespace {

struct Waiting {
  SaveRequest request;
  std::function<void(int)> end;
  std::shared_ptr<SaveHandle> handle;
};

constexpr RecordKey<Waiting> kWaitingKey{"velmora-command-line-save"};

void save_now(WebKitWebView* view, Waiting& waiting) {
  // The callback holds `waiting` by reference, so it relies on the record outliving the save.
  waiting.handle = save_view(view, waiting.request, [&waiting](const Status& status) {
    if (status) return waiting.end(0);
    std::fprintf(stderr, "%s: %s\n", kExecutableName, status.fault().message.c_str());
    std::fflush(stderr);
    waiting.end(kExitUsage);
  });
}

// The page's handle exists once its document has loaded.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  // Disconnected before the save starts, so that a later load in the same view cannot begin a
  // second one.
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed), data);
  save_now(view, *static_cast<Waiting*>(data));
}

}  // namespace

void save_from_command_line(WebKitWebView* view, SaveRequest request, std::function<void(int status)> end) {
  // Lives as long as the view, past the handler that starts the save.
  auto* waiting = attach_record(view, kWaitingKey, Waiting{std::move(request), std::move(end), nullptr});
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), waiting);
}

}  // namespace velmora
