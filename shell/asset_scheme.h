#pragma once
// Serves the asset scheme: every request of the web view for a page, style
// sheet, script, image, font or data file.

#include <functional>
#include <optional>

#include <webkit2/webkit2.h>

#include "asset_handler.h"

namespace velmora {

class AssetScheme {
 public:
  // Lets a caller answer chosen requests itself, at once or later (the window
  // tests use it to make a data file fail or arrive late). Returning false
  // leaves the request to the store; returning true promises one call of
  // `reply` on the main thread.
  using Reply = std::function<void(HttpResponse)>;
  using Override = std::function<bool(const HttpRequest&, Reply reply)>;

  AssetScheme(const AssetTable& assets, std::string page_origin);

  void register_on(WebKitWebContext* context);
  void set_override(Override override_answer) { override_ = std::move(override_answer); }
  const AssetHandler& handler() const { return handler_; }

 private:
  void serve(WebKitURISchemeRequest* request);

  AssetHandler handler_;
  Override override_;
};

}  // namespace velmora
