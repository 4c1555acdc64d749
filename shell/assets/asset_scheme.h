#pragma once
// Serves the asset scheme: every request of the web view for a page, style
// sheet, script, image, font or data file.

#include <functional>
#include <optional>
#include <string>

#include <webkit2/webkit2.h>

#include "assets/asset_handler.h"

namespace velmora {

// What one answer from the store cost (the benchmark in bench/ reads it):
// when the request came in, when the worker had the answer ready (the file
// decoded) and when the answer was in the engine's hands. Microseconds of
// g_get_monotonic_time().
struct AnswerTiming {
  std::string url;
  std::size_t body_size = 0;
  gint64 received = 0;
  gint64 ready = 0;
  gint64 handed_over = 0;
};
using AnswerObserver = std::function<void(const AnswerTiming&)>;
// Called on the main thread after each answer from the store, for every
// AssetScheme of the process; nothing is timed while none is set.
void set_answer_observer(AnswerObserver observer);

class AssetScheme {
 public:
  // Lets a caller answer chosen requests itself, at once or later (the window
  // tests use it to make a data file fail or arrive late). Returning false
  // leaves the request to the store; returning true promises one call of
  // `reply` on the main thread.
  using Reply = std::function<void(HttpResponse)>;
  using Override = std::function<bool(const HttpRequest&, Reply reply)>;

  AssetScheme(const AssetTable& assets, std::string page_origin);

  // False when the context had the scheme already (its earlier handler stays).
  bool register_on(WebKitWebContext* context);
  void set_override(Override override_answer) { override_ = std::move(override_answer); }
  AssetHandler& handler() { return handler_; }
  // See AssetHandler::decode_largest_ahead.
  void decode_largest_ahead() { handler_.decode_largest_ahead(); }

 private:
  void serve(WebKitURISchemeRequest* request);

  AssetHandler handler_;
  Override override_;
};

}  // namespace velmora
