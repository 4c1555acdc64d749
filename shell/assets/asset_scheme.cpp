#include "assets/asset_scheme.h"

#include <memory>

#include "http/page_origin.h"
#include "http/scheme_registry.h"
#include "http/scheme_response.h"

namespace velmora {

namespace {

AnswerObserver& answer_observer() {
  static AnswerObserver observer;
  return observer;
}

// Decoding the chat log takes tens of milliseconds: it runs on a worker
// thread, and the request is finished back on the main context.
struct AssetJob {
  const AssetHandler* handler;
  HttpRequest request;
  HttpResponse response;
  AnswerTiming timing;  // filled only while an observer is set
};

void answer_on_worker(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<AssetJob*>(data);
  job->response = job->handler->handle(job->request);
  if (job->timing.received != 0) job->timing.ready = g_get_monotonic_time();
  g_task_return_boolean(task, TRUE);
}

void finish_on_main(GObject* source, GAsyncResult* result, gpointer) {
  auto* job = static_cast<AssetJob*>(g_task_get_task_data(G_TASK(result)));
  job->timing.body_size = job->response.body.size();
  finish_with_response(WEBKIT_URI_SCHEME_REQUEST(source), std::move(job->response));
  if (job->timing.received != 0 && answer_observer()) {
    job->timing.handed_over = g_get_monotonic_time();
    job->timing.url = job->request.url;
    answer_observer()(job->timing);
  }
}

}  // namespace

void set_answer_observer(AnswerObserver observer) { answer_observer() = std::move(observer); }

AssetScheme::AssetScheme(const AssetTable& assets, std::string page_origin)
    : handler_(assets, std::move(page_origin)) {}

void AssetScheme::register_on(WebKitWebContext* context) {
  register_scheme_once(context, kAssetScheme, [this](WebKitURISchemeRequest* request) { serve(request); });
}

void AssetScheme::serve(WebKitURISchemeRequest* request) {
  auto read = read_scheme_request(request, false);
  if (read.fault != RequestFault::none) {
    finish_unreadable(request, read.fault);
    return;
  }
  if (override_) {
    std::shared_ptr<WebKitURISchemeRequest> held(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), g_object_unref);
    auto reply = [held](HttpResponse answer) { finish_with_response(held.get(), std::move(answer)); };
    if (override_(read.request, std::move(reply))) return;
  }
  auto* job = new AssetJob{&handler_, std::move(read.request), {}, {}};
  if (answer_observer()) job->timing.received = g_get_monotonic_time();
  g_autoptr(GTask) task = g_task_new(request, nullptr, finish_on_main, nullptr);
  g_task_set_task_data(task, job, [](gpointer data) { delete static_cast<AssetJob*>(data); });
  g_task_run_in_thread(task, answer_on_worker);
}

}  // namespace velmora
