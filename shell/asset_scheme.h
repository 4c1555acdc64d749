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
  // Lets a caller answer chosen requests itself (the window tests use it to
  // make a data file fail); returning nothing leaves the request to the store.
  using Override = std::function<std::optional<HttpResponse>(const HttpRequest&)>;

  AssetScheme(const AssetTable& assets, std::string page_origin);

  void register_on(WebKitWebContext* context);
  void set_override(Override override_answer) { override_ = std::move(override_answer); }

 private:
  void serve(WebKitURISchemeRequest* request);

  AssetHandler handler_;
  Override override_;
};

}  // namespace velmora
