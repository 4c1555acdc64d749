// The asset scheme's request path and fallback chain: any URL gets a complete
// answer, from the right candidate, with the media type that the rule gives.
//
// Input: one byte that chooses the URL's form (odd: the page origin followed
// by the rest; even: the rest as it stands), then the rest. The store is a
// small table of its own, Brotli-compressed here, so that every candidate of
// the chain (the path, .html, /index.html, the entry page) can be hit; a
// second handler over an empty table gives the failure answer.

#include <brotli/encode.h>

#include <map>
#include <string>

#include "assets/asset_handler.h"
#include "assets/asset_request_path.h"
#include "assets/media_type.h"
#include "fuzz_check.h"
#include "http/utf8.h"

namespace {

using velmora::Bytes;

constexpr std::string_view kOrigin = "velmora://localhost";

// Key and file: an entry page, a page reached without ".html", a folder with
// an index, a PNG, an SVG and a style sheet, and a page that is not UTF-8.
const std::map<std::string, std::string, std::less<>> kFiles = {
    {"/index.html", "<!DOCTYPE html><title>entry</title>"},
    {"/about.html", "<p>about</p>"},
    {"/docs/index.html", "<html>docs</html>"},
    {"/img/a.png", std::string("\x89PNG\r\n\x1a\n", 8) + "rest"},
    {"/img/b.svg", "<?xml version=\"1.0\"?><svg/>"},
    {"/css/site.css", "body { color: red; }"},
    {"/bad.html", "caf\xE9 \xF0\x9F\x98"},
    {"/json/\xC3\xA9t\xC3\xA9.json", "{\"a\": 1}"},
};

Bytes compress(const std::string& file) {
  Bytes out(BrotliEncoderMaxCompressedSize(file.size()));
  std::size_t size = out.size();
  FUZZ_CHECK(BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, file.size(),
                                   reinterpret_cast<const std::uint8_t*>(file.data()), &size, out.data()));
  out.resize(size);
  return out;
}

struct Store {
  std::map<std::string, Bytes> streams;
  std::vector<velmora::AssetEntry> entries;
  velmora::AssetTable table{std::span<const velmora::AssetEntry>()};
  velmora::AssetTable empty{std::span<const velmora::AssetEntry>()};

  Store() {
    for (const auto& [key, file] : kFiles) streams[key] = compress(file);
    for (const auto& [key, stream] : streams) entries.push_back({key, stream, kFiles.at(key).size()});
    table = velmora::AssetTable(entries);
  }
};

const Store& store() {
  static const Store instance;
  return instance;
}

// The first candidate of the chain that the table holds.
const std::string* served_key(const std::string& path) {
  for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("index.html")}) {
    const std::string key = velmora::asset_key(candidate);
    if (const auto it = kFiles.find(key); it != kFiles.end()) return &it->first;
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest = velmora::fuzz::as_text(data + 1, size - 1);
  const std::string url = data[0] % 2 == 1 ? std::string(kOrigin) + std::string(rest) : std::string(rest);

  // The path: valid UTF-8; the entry page for another origin; untouched by
  // a query and fragment added behind it.
  const std::string path = velmora::asset_request_path(url, kOrigin);
  FUZZ_CHECK(velmora::is_valid_utf8(path));
  const auto query = url.find_first_of("?#");
  if (!std::string_view(url).substr(0, query).starts_with(kOrigin)) FUZZ_CHECK(path == "index.html");
  if (query == std::string::npos) FUZZ_CHECK(velmora::asset_request_path(url + "?q=1#f", kOrigin) == path);
  // Percent-decoding of plain text changes nothing.
  if (velmora::is_valid_utf8(rest) && rest.find('%') == std::string_view::npos)
    FUZZ_CHECK(velmora::percent_decode(rest) == rest);

  velmora::HttpRequest request;
  request.url = url;
  const velmora::HttpResponse answer = velmora::AssetHandler(store().table, std::string(kOrigin)).handle(request);
  const std::string* key = served_key(path);
  FUZZ_CHECK(key != nullptr);  // the entry page is always there
  FUZZ_CHECK(answer.status == 200);
  const std::string& file = kFiles.at(*key);
  const Bytes expected =
      key->ends_with(".html") ? velmora::repair_utf8(Bytes(file.begin(), file.end())) : Bytes(file.begin(), file.end());
  FUZZ_CHECK(answer.body == expected);
  FUZZ_CHECK(answer.headers.size() == 2);
  FUZZ_CHECK(answer.headers[0].first == "access-control-allow-origin" && answer.headers[0].second == kOrigin);
  FUZZ_CHECK(answer.headers[1].first == "content-type" &&
             answer.headers[1].second == velmora::media_type(path, answer.body));

  const velmora::HttpResponse failure = velmora::AssetHandler(store().empty, std::string(kOrigin)).handle(request);
  FUZZ_CHECK(failure.status == 500);
  const std::string body(failure.body.begin(), failure.body.end());
  FUZZ_CHECK(body == "asset not found: " + path);
  return 0;
}
