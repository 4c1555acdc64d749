#include "assets/asset_request_path.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "http/page_origin.h"

namespace velmora {
namespace {

struct PathCase {
  std::string_view url;
  std::string_view path;
};

std::string origin(std::string_view rest) { return std::string(kPageOrigin) + std::string(rest); }

// With `relative`, each URL is appended to the page origin first.
void expect_paths(std::initializer_list<PathCase> cases, bool relative = true) {
  for (const auto& [url, path] : cases) {
    const std::string full = relative ? origin(url) : std::string(url);
    SCOPED_TRACE(full);
    EXPECT_EQ(asset_request_path(full, kPageOrigin), path);
  }
}

TEST(AssetRequestPath, EntryPageSpellings) {
  expect_paths({
      {"", "index.html"},
      {"/", "index.html"},
      {"/index.html", "index.html"},
      {"?lang=en", "index.html"},
      {"#top", "index.html"},
      {"/?lang=en#top", "index.html"},
  });
}

TEST(AssetRequestPath, OneTrailingAndOneLeadingSlashGo) {
  expect_paths({
      {"/index", "index"},
      {"/css/", "css"},
      {"/css//", "css/"},
      {"//css", "/css"},
      {"//", ""},            // "/" once the trailing slash goes, then nothing
      {"/css/?v=1", "css"},  // the slash before the query is trailing once the query is cut
      {"/json/translate.json", "json/translate.json"},
  });
}

TEST(AssetRequestPath, QueryAndFragmentAreCutAtTheFirstMarker) {
  expect_paths({
      {"/json/history.json?day=12#chat", "json/history.json"},
      {"/json/history.json#chat?day=12", "json/history.json"},
      {"/json/history.json?a=1?b=2", "json/history.json"},
      {"/a%3Fb", "a?b"},  // an escaped marker is decoded only after the cut
      {"/a%23b", "a#b"},
  });
}

TEST(AssetRequestPath, PercentEscapesAreDecoded) {
  expect_paths({
      {"/json/history%2Ejson", "json/history.json"},
      {"/json/history%2ejson", "json/history.json"},
      {"%2Fjson%2Fhistory.json", "json/history.json"},
      {"/css%2F", "css/"},  // an escaped slash is not a trailing slash
      {"/caf%C3%A9", "caf\u00e9"},
      {"/a%20b", "a b"},
  });
}

TEST(AssetRequestPath, PercentWithoutTwoHexDigitsStays) {
  expect_paths({
      {"/100%", "100%"},
      {"/100%25", "100%"},
      {"/a%4", "a%4"},
      {"/a%zz", "a%zz"},
      {"/a%4g1", "a%4g1"},
      {"/a%%41", "a%A"},
      {"/%", "%"},
  });
}

TEST(AssetRequestPath, InvalidUtf8BecomesReplacementCharacters) {
  expect_paths({
      {"/caf%E9", "caf\ufffd"},
      {"/caf\xE9", "caf\ufffd"},  // raw byte in the URL text
      {"/%E2%82", "\ufffd"},      // cut-short sequence: one replacement
      {"/%E2%82x", "\ufffdx"},
      {"/%C0%AF", "\ufffd\ufffd"},                    // overlong form
      {"/%ED%A0%80", "\ufffd\ufffd\ufffd"},           // surrogate
      {"/%F4%90%80%80", "\ufffd\ufffd\ufffd\ufffd"},  // above U+10FFFF
      {"/%F0%9F%9A%A2", "\U0001F6A2"},
  });
}

TEST(AssetRequestPath, OtherOriginsHaveTheEmptyPath) {
  expect_paths(
      {
          {"velmora://example.com/json/history.json", "index.html"},
          {"velmora://127.0.0.1/json/history.json", "index.html"},
          {"https://localhost/json/history.json", "index.html"},
          {"VELMORA://LOCALHOST/json/history.json", "index.html"},  // compared byte for byte
          {"velmora:/localhost/json/history.json", "index.html"},
          {"/json/history.json", "index.html"},
          {"", "index.html"},
      },
      false);
}

TEST(AssetRequestPath, UsesTheGivenOrigin) {
  EXPECT_EQ(asset_request_path("app://example:8080/a/b/", "app://example:8080"), "a/b");
  EXPECT_EQ(asset_request_path(origin("/a/b"), "app://example:8080"), "index.html");
}

}  // namespace
}  // namespace velmora
