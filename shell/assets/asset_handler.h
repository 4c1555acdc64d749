#pragma once
// Answers requests of the asset scheme from the asset store: the request URL
// becomes a path, the path a stored file (or the entry page in its stead), and
// the file a complete answer with its media type.

#include <memory>
#include <optional>
#include <string>

#include "assets/asset_table.h"
#include "assets/decoded_ahead.h"
#include "http/http_types.h"

namespace velmora {

class AssetHandler {
 public:
  // `table` must outlive the handler. `page_origin` ("velmora://localhost") is
  // both the prefix that request URLs are read against and the value of
  // access-control-allow-origin.
  AssetHandler(const AssetTable& table, std::string page_origin);

  // Only the URL is consulted: every method, Range and conditional header gets
  // the whole file. The same request always gets the same answer; safe to
  // call from any thread. Not const: the first request for the file decoded
  // ahead takes it from the handler.
  HttpResponse handle(const HttpRequest& request);

  // Starts decoding the file under `key` now, for the first request that
  // finds it. Call it before the first request.
  void decode_ahead(std::string key);
  // The same for the store's largest file.
  void decode_largest_ahead();

 private:
  std::optional<Bytes> fetch(const std::string& key);

  const AssetTable& table_;
  std::string page_origin_;
  std::unique_ptr<DecodedAhead> ahead_;
};

}  // namespace velmora
