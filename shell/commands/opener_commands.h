#pragma once
// The `opener` command group: open_url, open_path and reveal_item_in_dir.
// Arguments are read on the main thread; the work runs on a worker thread and
// the reply comes back through the main loop.

#include "base/result.h"
#include "bridge/bridge_dispatcher.h"
#include "commands/opener_launch.h"

namespace velmora {

CommandHandler opener_commands();

// Starts a program detached from this process (GLib's intermediate child,
// never a shell), searching PATH. The fault says why it did not start.
Status spawn_detached(const ArgumentVector& argv);

// Opens `url` as the page's open_url without a program does: under `scopes`,
// with the desktop's default handler, on a worker thread. `respond` gets the
// outcome on the main thread.
void open_url_outside(std::string url, std::vector<const CommandScope*> scopes, Responder respond);

}  // namespace velmora
