#pragma once
// Runs a command's slow work on GLib's worker threads and hands the reply
// back on the main context, where the bridge may touch WebKit.

#include <functional>

#include "bridge/bridge_dispatcher.h"

namespace velmora {

// `work` runs on a worker thread; `respond` runs afterwards on the main
// context (the thread-default context of the caller). An exception thrown by
// `work` becomes a failure carrying its message.
void run_off_main_thread(std::function<BridgeReply()> work, Responder respond);

}  // namespace velmora
