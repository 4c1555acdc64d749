#include "assets/asset_handler.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "assets/asset_request_path.h"
#include "assets/media_type.h"
#include "http/utf8.h"

namespace velmora {

namespace {

constexpr std::string_view kNotFound = "asset not found: ";

}  // namespace

AssetHandler::AssetHandler(const AssetTable& table, std::string page_origin)
    : table_(table), page_origin_(std::move(page_origin)) {}

HttpResponse AssetHandler::handle(const HttpRequest& request) {
  const std::string path = asset_request_path(request.url, page_origin_);

  // The path itself, then as a page without its ".html", then as a folder with
  // its own index, and at last the entry page: unknown paths show the page.
  const std::array candidates = {path, path + ".html", path + "/index.html", std::string("index.html")};
  for (const std::string& candidate : candidates) {
    const std::string key = asset_key(candidate);
    std::optional<Bytes> file = fetch(key);
    if (!file) continue;

    HttpResponse response;
    response.status = 200;
    response.body = std::move(*file);
    // Pages go to the engine as valid UTF-8; most already are, so check first.
    if (key.ends_with(".html") && !is_valid_utf8(response.body)) response.body = repair_utf8(response.body);
    response.headers = {
        {"access-control-allow-origin", page_origin_},
        {"content-type", std::string(media_type(path, response.body))},
    };
    return response;
  }

  HttpResponse response;
  response.status = 500;
  response.headers = {
      {"content-type", "text/plain"},
      {"access-control-allow-origin", page_origin_},
  };
  response.body.reserve(kNotFound.size() + path.size());
  response.body.insert(response.body.end(), kNotFound.begin(), kNotFound.end());
  response.body.insert(response.body.end(), path.begin(), path.end());
  return response;
}

void AssetHandler::decode_ahead(std::string key) { ahead_ = std::make_unique<DecodedAhead>(table_, std::move(key)); }

void AssetHandler::decode_largest_ahead() {
  const auto entries = table_.entries();
  if (entries.empty()) return;
  decode_ahead(std::string(std::ranges::max_element(entries, {}, &AssetEntry::file_size)->key));
}

std::optional<Bytes> AssetHandler::fetch(const std::string& key) {
  if (ahead_) {
    if (auto file = ahead_->take(key)) return file;
  }
  return table_.fetch(key);
}

}  // namespace velmora
