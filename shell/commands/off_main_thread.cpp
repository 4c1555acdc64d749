#include "commands/off_main_thread.h"

#include <memory>
#include <optional>

#include "base/worker_task.h"

namespace velmora {

void run_off_main_thread(std::function<BridgeReply()> work, Responder respond) {
  // Written by the worker, read on the main context once the work is done.
  auto reply = std::make_shared<std::optional<BridgeReply>>();
  run_on_worker(
      [work = std::move(work), reply] {
        try {
          *reply = work();
        } catch (const std::exception& error) {
          *reply = BridgeReply::failure(error.what());
        }
      },
      [respond = std::move(respond), reply] {
        respond(*reply ? std::move(**reply) : BridgeReply::failure("the command ended without a reply"));
      });
}

}  // namespace velmora
