#include "assets/asset_scheme.h"

#include <memory>

#include "base/gobject_ref.h"
#include "base/worker_task.h"
#include "http/page_origin.h"
#include "http/scheme_registry.h"
#include "http/scheme_response.h"

namespace velmora {

namespace {

AnswerObserver& answer_observer() {
  static AnswerObserver observer;
  return observer;
}

// What one answer took, for the observer.
void report_timing(AnswerTiming timing) {
  if (timing.received == 0 || !answer_observer()) return;
  timing.handed_over = g_get_monotonic_time();
  answer_observer()(timing);
}

}  // namespace

void set_answer_observer(AnswerObserver observer) { answer_observer() = std::move(observer); }

AssetScheme::AssetScheme(const AssetTable& assets, std::string page_origin)
    : handler_(assets, std::move(page_origin)) {}

bool AssetScheme::register_on(WebKitWebContext* context) {
  return register_scheme_once(context, kAssetScheme, [this](WebKitURISchemeRequest* request) { serve(request); });
}

void AssetScheme::serve(WebKitURISchemeRequest* request) {
  auto read = read_scheme_request(request, false);
  if (!read) {
    finish_unreadable(request, read.fault());
    return;
  }
  auto held = share_object(request);
  if (override_) {
    auto reply = [held](HttpResponse answer) { finish_with_response(held.get(), std::move(answer)); };
    if (override_(*read, std::move(reply))) return;
  }
  // Decoding the chat log takes tens of milliseconds: it runs on a worker
  // thread, and the request is finished back on the main context.
  struct Job {
    HttpRequest request;
    HttpResponse response;
    AnswerTiming timing;  // filled only while an observer is set
  };
  auto job = std::make_shared<Job>(Job{std::move(read).value(), {}, {}});
  if (answer_observer()) job->timing.received = g_get_monotonic_time();
  run_on_worker(
      [job, handler = &handler_] {
        job->response = handler->handle(job->request);
        if (job->timing.received != 0) job->timing.ready = g_get_monotonic_time();
      },
      [job, held] {
        job->timing.body_size = job->response.body.size();
        if (job->timing.received != 0) job->timing.url = job->request.url;
        finish_with_response(held.get(), std::move(job->response));
        report_timing(std::move(job->timing));
      });
}

}  // namespace velmora
