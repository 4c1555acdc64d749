#include "commands/off_main_thread.h"

#include <gio/gio.h>

#include <memory>
#include <optional>

namespace velmora {

namespace {

struct Job {
  std::function<BridgeReply()> work;
  Responder respond;
  std::optional<BridgeReply> reply;  // written by the worker, read on the main context
};

void work_in_thread(GTask*, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<Job*>(data);
  try {
    job->reply = job->work();
  } catch (const std::exception& error) {
    job->reply = BridgeReply::failure(error.what());
  }
}

void work_done(GObject*, GAsyncResult* result, gpointer) {
  auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
  job->respond(job->reply ? std::move(*job->reply) : BridgeReply::failure("the command ended without a reply"));
}

}  // namespace

void run_off_main_thread(std::function<BridgeReply()> work, Responder respond) {
  auto job = std::make_unique<Job>(Job{std::move(work), std::move(respond), std::nullopt});
  g_autoptr(GTask) task = g_task_new(nullptr, nullptr, work_done, nullptr);
  g_task_set_task_data(task, job.release(), [](gpointer data) { delete static_cast<Job*>(data); });
  g_task_run_in_thread(task, work_in_thread);
}

}  // namespace velmora
