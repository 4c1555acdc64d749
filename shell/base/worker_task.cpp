/*
 * Bundles the two closures into one heap record that a GTask owns: the worker thread runs the
 * first, and the task's completion callback runs the second.
 */
#include "base/worker_task.h"

#include <gio/gio.h>

#include <memory>

namespace velmora {

namespace {

struct WorkerJob {
  std::function<void()> work;
  std::function<void()> done;
};

void work_in_thread(GTask* task, gpointer, gpointer data, GCancellable*) {
  static_cast<WorkerJob*>(data)->work();
  // Returning the result is what schedules work_done, so it must follow the work.
  g_task_return_boolean(task, TRUE);
}

void work_done(GObject*, GAsyncResult* result, gpointer) {
  static_cast<WorkerJob*>(g_task_get_task_data(G_TASK(result)))->done();
}

}  // namespace

void run_on_worker(std::function<void()> work, std::function<void()> done) {
  auto job = std::make_unique<WorkerJob>(WorkerJob{std::move(work), std::move(done)});
  g_autoptr(GTask) task = g_task_new(nullptr, nullptr, work_done, nullptr);
  // The task takes ownership here and deletes the record when it is finalized.
  g_task_set_task_data(task, job.release(), [](gpointer data) { delete static_cast<WorkerJob*>(data); });
  g_task_run_in_thread(task, work_in_thread);
}

}  // namespace velmora
