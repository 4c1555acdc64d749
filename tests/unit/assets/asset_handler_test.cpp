/*
 * Checks how a URL becomes a response: its path is cut and decoded, looked up through a chain of
 * keys that ends at the entry page, and answered with a body, a media type and the origin header.
 * Short URLs are run against an AssetHandler over a FixtureStore, which compresses its files with
 * Brotli when it is built. The store must outlive the table and the handler that read from it. The
 * last tests use the embedded store instead and hold it against a fixed list of keys and types.
 */
#include "assets/asset_handler.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "assets/asset_table.h"
#include "assets/decoded_ahead.h"
#include "http/page_origin.h"

namespace velmora {
namespace {

using namespace std::string_literals;

std::string text(const Bytes& body) { return {body.begin(), body.end()}; }
std::string url(std::string_view rest) { return std::string(kPageOrigin) + std::string(rest); }

HttpRequest request(std::string full_url, std::string method = "GET", HeaderList headers = {}, Bytes body = {}) {
  HttpRequest r;
  r.url = std::move(full_url);
  r.method = std::move(method);
  r.headers = std::move(headers);
  r.body = std::move(body);
  return r;
}

HttpRequest get(std::string_view rest) { return request(url(rest)); }

// The allowed origin is the one the handler was built with, not the one that the request names in
// its URL or Origin header.
HeaderList found_headers(std::string_view type, std::string_view origin = kPageOrigin) {
  return {{"access-control-allow-origin", std::string(origin)}, {"content-type", std::string(type)}};
}

HeaderList not_found_headers() {
  return {{"content-type", "text/plain"}, {"access-control-allow-origin", std::string(kPageOrigin)}};
}

Bytes brotli(std::string_view data) {
  Bytes out(BrotliEncoderMaxCompressedSize(data.size()) + 16);
  std::size_t size = out.size();
  const bool ok = BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, data.size(),
                                        reinterpret_cast<const std::uint8_t*>(data.data()), &size, out.data());
  EXPECT_TRUE(ok);
  out.resize(size);
  return out;
}

// kCutShort keeps the first half of the compressed bytes, while the entry still states the full
// decoded size, so the loss shows when the stream is decoded.
enum class Stream { kWhole, kCutShort };

struct FixtureFile {
  std::string key;
  std::string content;
  Stream stream = Stream::kWhole;
};

// A small store compressed on the spot. The table refers to the keys and
// streams held here, so the store stays put.
class FixtureStore {
 public:
  // files_ is filled before the body runs, and entries are made in a second loop once streams_ has
  // stopped growing. An entry taken while either vector could still grow might refer to an element
  // that has since moved.
  explicit FixtureStore(std::vector<FixtureFile> files) : files_(std::move(files)) {
    streams_.reserve(files_.size());
    for (const FixtureFile& file : files_) {
      Bytes stream = brotli(file.content);
      if (file.stream == Stream::kCutShort) stream.resize(stream.size() / 2);
      streams_.push_back(std::move(stream));
    }
    std::vector<AssetEntry> entries;
    for (std::size_t i = 0; i < files_.size(); ++i) {
      entries.push_back({files_[i].key, streams_[i], files_[i].content.size()});
    }
    table_.emplace(entries);
  }
  // Declaring the copy operations also removes the implicit moves. A copied table would go on
  // referring to the keys and streams of the first store.
  FixtureStore(const FixtureStore&) = delete;
  FixtureStore& operator=(const FixtureStore&) = delete;

  const AssetTable& table() const { return *table_; }

 private:
  std::vector<FixtureFile> files_;
  std::vector<Bytes> streams_;
  // Declared last, so it is destroyed before the keys and streams that it refers to. It is
  // optional because the streams it needs do not exist until the constructor's body has run.
  std::optional<AssetTable> table_;
};

const std::string kEntryPage = "<!DOCTYPE html>\n<html><head><title>Velmora</title></head><body></body></html>\n";
const std::string kHistory = "[{\"id\":\"1\",\"message\":\"caf\xC3\xA9\"}]";
// The s suffix keeps the zero bytes: built from a plain literal, the string would end at the first
// one.
const std::string kPng = "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s;

// Files for the lookup and fallback cases, with a name per file for the tables.
const std::map<std::string, FixtureFile> kFiles = {
    {"entry", {"/index.html", kEntryPage}},
    {"about", {"/about.html", "<p>about</p>"}},
    {"docs", {"/docs/index.html", "<h1>docs</h1>"}},
    {"guide page", {"/guide.html", "<p>guide page</p>"}},
    {"guide folder", {"/guide/index.html", "<p>guide folder</p>"}},
    {"notes", {"/notes", "notes without extension"}},
    {"notes page", {"/notes.html", "<p>notes page</p>"}},
    {"style", {"/css/index.css", "body { color: red; }"}},
    {"history", {"/json/history.json", kHistory}},
    {"translate", {"/json/translate.json", "{\"day\":\"Day\"}"}},
    {"logo", {"/images/logo.svg", "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>"}},
    {"dot", {"/images/dot.png", kPng}},
    {"icon", {"/favicon.ico", "\0\0\x01\0\x01\0\x10\x10\0\0"s}},
    {"font", {"/fonts/Gothic.ttf", "\0\x01\0\0\0\x0F\0\x80"s}},
    {"percent", {"/100%.txt", "one hundred percent"}},
    {"accented", {"/caf\xC3\xA9.txt", "accented name"}},
    {"replaced", {"/caf\xEF\xBF\xBD.txt", "name with a replacement character"}},
    {"blob", {"/blob.bin", "\xE9\xFF\0raw"s}},
    {"broken page", {"/broken.html", "<p>caf\xE9 \xED\xA0\x80</p>"}},
    {"noisy page", {"/track.html", "\xFF\xFB\x90\x64<p>x</p>"s}},
    {"corrupt data", {"/json/corrupt.json", "{\"cut\":true}", Stream::kCutShort}},
};

std::vector<FixtureFile> all_files() {
  std::vector<FixtureFile> files;
  for (const auto& [name, file] : kFiles) files.push_back(file);
  return files;
}

class AssetHandlerTest : public ::testing::Test {
 protected:
  // store_ has to come before handler_, which is built from its table. Both are made anew for each
  // test.
  FixtureStore store_{all_files()};
  AssetHandler handler_{store_.table(), std::string(kPageOrigin)};
};

struct ServedCase {
  std::string_view url;   // appended to the page origin unless it holds "://"
  std::string_view file;  // name in kFiles
  std::string_view type;
};

// Compares the body with the file as stored, so a page with invalid UTF-8 cannot be listed here;
// PagesAreRepairedToValidUtf8 covers those.
void expect_served(AssetHandler& handler, std::initializer_list<ServedCase> cases) {
  for (const auto& [rest, file, type] : cases) {
    // "://" marks a full URL, used for other origins; the empty string gives the bare page origin
    // without a slash.
    const std::string full = rest.find("://") == std::string_view::npos ? url(rest) : std::string(rest);
    SCOPED_TRACE(full);
    const HttpResponse response = handler.handle(request(full));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.headers, found_headers(type));
    EXPECT_EQ(text(response.body), kFiles.at(std::string(file)).content);
  }
}

TEST_F(AssetHandlerTest, EntryPageForTheOriginItself) {
  expect_served(handler_, {
                              {"", "entry", "text/html"},
                              {"/", "entry", "text/html"},
                              {"/index.html", "entry", "text/html"},
                              {"/?lang=en#top", "entry", "text/html"},
                          });
}

// The path is tried as it stands, then with ".html", then with "/index.html", and last comes the
// entry page. /docs misses as docs and docs.html and is found as docs/index.html. /notes has no
// signature and no known extension, so its type is the default text/html.
TEST_F(AssetHandlerTest, FallbackChainTakesTheFirstFileFound) {
  expect_served(handler_, {
                              {"/index", "entry", "text/html"},
                              {"/about", "about", "text/html"},  // + ".html"
                              {"/docs", "docs", "text/html"},    // + "/index.html"
                              {"/docs/", "docs", "text/html"},
                              {"/guide", "guide page", "text/html"},  // ".html" before "/index.html"
                              {"/notes", "notes", "text/html"},       // the path itself first
                              {"/css/", "entry", "text/html"},        // css, css.html, css/index.html all missing
                              {"/css", "entry", "text/html"},
                              {"/images/game/local_chat.png", "entry", "text/html"},
                              {"/Index.html", "entry", "text/html"},
                              {"/json/corrupt.json", "entry", "text/html"},  // a stream that fails reads as missing
                          });
}

// In /100%.txt the percent sign is not followed by two hex digits and stays, so it names the same
// key as /100%25.txt. The lone byte E9 turns into EF BF BD, which leads to the key of "replaced",
// not of "accented".
TEST_F(AssetHandlerTest, PathIsCutAndDecodedBeforeTheLookup) {
  expect_served(handler_, {
                              {"/json/translate.json", "translate", "application/json"},
                              {"/json/history.json?day=12#chat", "history", "application/json"},
                              {"/json/history.json#chat", "history", "application/json"},
                              {"/json/history%2Ejson", "history", "application/json"},
                              {"/json%2Fhistory.json", "history", "application/json"},
                              {"/css/index.css", "style", "text/css"},
                              {"/100%.txt", "percent", "text/plain"},
                              {"/100%25.txt", "percent", "text/plain"},
                              {"/caf%C3%A9.txt", "accented", "text/plain"},
                              {"/caf%E9.txt", "replaced", "text/plain"},  // invalid UTF-8 became U+FFFD
                          });
}

// The origin is compared byte for byte, so a difference in case alone makes it foreign. Such a URL
// has the empty path, and history.json is not served although the store holds it.
TEST_F(AssetHandlerTest, OtherOriginsGetTheEntryPage) {
  expect_served(handler_, {
                              {"velmora://example.com/json/history.json", "entry", "text/html"},
                              {"https://localhost/json/history.json", "entry", "text/html"},
                              {"VELMORA://localhost/json/history.json", "entry", "text/html"},
                          });
}

// The extension is that of the requested path, not of the file served: missing.svg is answered
// with the entry page's bytes as image/svg+xml. The body for missing.json starts with a doctype,
// and that signature beats the extension.
TEST_F(AssetHandlerTest, MediaTypeBySignatureThenExtension) {
  expect_served(handler_, {
                              {"/images/dot.png", "dot", "image/png"},
                              {"/favicon.ico", "icon", "image/vnd.microsoft.icon"},
                              {"/fonts/Gothic.ttf", "font", "application/font-sfnt"},
                              {"/images/logo.svg", "logo", "image/svg+xml"},      // not text/xml: no sniffing
                              {"/images/missing.svg", "entry", "image/svg+xml"},  // the entry page's bytes
                              {"/missing.json", "entry", "text/html"},            // the entry page sniffs as HTML
                              {"/blob.bin", "blob", "application/octet-stream"},
                          });
}

TEST_F(AssetHandlerTest, PagesAreRepairedToValidUtf8) {
  // E9 followed by a space is one broken sequence and gives one U+FFFD. ED A0 80 encodes a
  // surrogate, which UTF-8 forbids, and gives one for each of its three bytes.
  const std::string repaired = "<p>caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD</p>";
  // FF, FB and 90 are replaced one by one; 64 is the letter d and stays.
  const std::string noisy = "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\x64<p>x</p>";
  struct Case {
    std::string_view url;
    std::string body;
    std::string_view type;
  };
  const Case cases[] = {
      {"/broken.html", repaired, "text/html"},
      {"/broken", repaired, "text/html"},  // served key ends in ".html", the path does not
      // The type is taken from the repaired body: the raw one begins like an MP3 frame.
      {"/track", noisy, "text/html"},
      {"/blob.bin", "\xE9\xFF\0raw"s, "application/octet-stream"},  // other files go out as stored
      {"/json/history.json", kHistory, "application/json"},
  };
  for (const auto& [rest, body, type] : cases) {
    SCOPED_TRACE(rest);
    const HttpResponse response = handler_.handle(get(rest));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(text(response.body), body);
    EXPECT_EQ(response.headers, found_headers(type));
  }
}

// The answer depends on the URL alone. A Range request gets the whole file with 200 rather than
// 206, a conditional one is not answered with 304, and HEAD gets the same body as GET.
TEST_F(AssetHandlerTest, MethodAndHeadersDoNotChangeTheAnswer) {
  struct Variant {
    std::string method;
    HeaderList headers;
    Bytes body;
  };
  const Variant variants[] = {
      {"HEAD", {}, {}},
      {"POST", {{"Content-Type", "text/plain"}}, {'h', 'i'}},
      {"OPTIONS", {}, {}},
      {"", {}, {}},
      {"GET", {{"Range", "bytes=0-3"}}, {}},
      {"GET", {{"range", "bytes=-2"}, {"If-Range", "\"x\""}}, {}},
      {"GET", {{"If-None-Match", "*"}, {"If-Modified-Since", "Wed, 21 Oct 2015 07:28:00 GMT"}}, {}},
      {"GET", {{"Origin", "https://example.com"}, {"Accept", "image/png"}}, {}},
  };
  for (const std::string_view rest : {"/json/history.json", "/images/dot.png", "/missing.svg", ""}) {
    const HttpResponse plain = handler_.handle(get(rest));
    for (const auto& [method, headers, body] : variants) {
      SCOPED_TRACE(url(rest) + " " + method);
      const HttpResponse response = handler_.handle(request(url(rest), method, headers, body));
      EXPECT_EQ(response.status, 200);
      EXPECT_EQ(response.headers, plain.headers);
      EXPECT_EQ(response.body, plain.body);
    }
  }
}

// The status is 500, and the message names the cut and decoded path, not the last key tried: /css/
// gives css, although css.html and css/index.html are missing too. An empty path is named
// index.html.
TEST(AssetHandler, NotFoundWhenEvenTheEntryPageIsMissing) {
  struct Case {
    std::string_view url;
    std::string_view body;
  };
  const Case cases[] = {
      {"", "asset not found: index.html"},
      {"/", "asset not found: index.html"},
      {"/index.html", "asset not found: index.html"},
      {"/css/", "asset not found: css"},
      {"/missing.svg?x=1", "asset not found: missing.svg"},
      {"/caf%E9", "asset not found: caf\xEF\xBF\xBD"},
  };
  const FixtureStore without_entry({{"/json/history.json", kHistory}});
  const FixtureStore cut_entry({{"/index.html", kEntryPage, Stream::kCutShort}});
  const FixtureStore empty(std::vector<FixtureFile>{});
  // If the halved stream still decoded, the second store would have an entry page and the cases
  // below would fail for the wrong reason.
  ASSERT_FALSE(cut_entry.table().fetch("/index.html"));

  for (const FixtureStore* store : {&without_entry, &cut_entry, &empty}) {
    AssetHandler handler(store->table(), std::string(kPageOrigin));
    for (const auto& [rest, body] : cases) {
      SCOPED_TRACE(url(rest));
      const HttpResponse response = handler.handle(get(rest));
      EXPECT_EQ(response.status, 500);
      EXPECT_EQ(response.headers, not_found_headers());
      EXPECT_EQ(text(response.body), body);
    }
  }

  // Files that exist are still served.
  AssetHandler handler(without_entry.table(), std::string(kPageOrigin));
  const HttpResponse response = handler.handle(get("/json/history.json"));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(text(response.body), kHistory);
}

TEST(AssetHandler, ReadsUrlsAgainstTheGivenOrigin) {
  const FixtureStore store({{"/index.html", kEntryPage}, {"/json/history.json", kHistory}});
  const std::string origin = "app://example:8080";
  AssetHandler handler(store.table(), origin);

  const HttpResponse data = handler.handle(request(origin + "/json/history.json"));
  EXPECT_EQ(text(data.body), kHistory);
  EXPECT_EQ(data.headers, found_headers("application/json", origin));

  // get() puts kPageOrigin in front, which is foreign to this handler, so the entry page comes
  // back; the header still names the handler's own origin.
  const HttpResponse elsewhere = handler.handle(get("/json/history.json"));
  EXPECT_EQ(text(elsewhere.body), kEntryPage);
  EXPECT_EQ(elsewhere.headers, found_headers("text/html", origin));
}

TEST_F(AssetHandlerTest, AnswersFromSeveralThreadsAtOnce) {
  const std::vector<std::string> rests = {"", "/json/history.json", "/broken", "/images/missing.svg", "/caf%E9.txt"};
  std::vector<HttpResponse> expected;
  for (const auto& rest : rests) expected.push_back(handler_.handle(get(rest)));
  // One of the threads takes the file decoded ahead, the others decode it again.
  handler_.decode_ahead("/json/history.json");

  // One counter per thread, sized before the threads start: each thread writes its own element, so
  // no lock is needed.
  std::vector<int> mismatches(8, 0);
  {
    // The end of this block destroys the jthreads, and their destructors join, so the counters are
    // read after the last write.
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
      // t is captured by value, since the loop changes it while the thread runs; the other
      // variables outlive the threads and are captured by reference.
      threads.emplace_back([&, t] {
        for (int round = 0; round < 50; ++round) {
          // Each thread starts one URL further on. Threads 1 and 6 both start with history.json,
          // as 6 % 5 is 1, and over 50 rounds each thread asks for each of the five URLs ten
          // times.
          const std::size_t i = (t + static_cast<std::size_t>(round)) % rests.size();
          const HttpResponse response = handler_.handle(get(rests[i]));
          if (response.body != expected[i].body || response.headers != expected[i].headers) ++mismatches[t];
        }
      });
    }
  }
  for (const int count : mismatches) EXPECT_EQ(count, 0);
}

TEST(AssetHandler, AFileDecodedAheadIsAnsweredAsBefore) {
  const FixtureStore store(all_files());
  AssetHandler plain(store.table(), std::string(kPageOrigin));
  // A file, a stream that does not decode, a key with no file.
  for (const std::string key : {"/json/history.json", "/json/corrupt.json", "/json/missing.json"}) {
    SCOPED_TRACE(key);
    // A new handler for each key, since a file decoded ahead is handed out once.
    AssetHandler ahead(store.table(), std::string(kPageOrigin));
    ahead.decode_ahead(key);
    // Another file goes first, then the key twice, so that the first answer may come from the file
    // held ready and the second from a fresh decode. c_str() gives the list one element type,
    // const char*, without which the loop could not deduce it.
    for (const std::string_view rest : {"/json/translate.json", key.c_str(), key.c_str(), "/"}) {
      const HttpResponse expected = plain.handle(get(rest));
      const HttpResponse response = ahead.handle(get(rest));
      EXPECT_EQ(response.status, expected.status) << rest;
      EXPECT_EQ(response.headers, expected.headers) << rest;
      EXPECT_TRUE(response.body == expected.body) << rest;
    }
  }
}

TEST(DecodedAhead, HandsTheFileOutOnceAndOnlyUnderItsKey) {
  const FixtureStore store(all_files());
  DecodedAhead ahead(store.table(), "/json/history.json");
  // Asking under another key does not use the file up: the next call still gets it.
  EXPECT_FALSE(ahead.take("/json/translate.json"));
  const std::optional<Bytes> file = ahead.take("/json/history.json");
  ASSERT_TRUE(file);
  EXPECT_EQ(text(*file), kHistory);
  EXPECT_FALSE(ahead.take("/json/history.json")) << "a second request decodes again and holds nothing here";
}

// --- The store compiled into this executable ---------------------------------

const std::map<std::string_view, std::string_view> kStoredTypes = {
    {"/index.html", "text/html"},
    {"/favicon.ico", "image/vnd.microsoft.icon"},
    {"/styles.css", "text/css"},
    {"/css/index.css", "text/css"},
    {"/css/lib/simplebar.css", "text/css"},
    {"/fonts/CenturyGothic.ttf", "application/font-sfnt"},
    {"/images/background.png", "image/png"},
    {"/images/crew_list.png", "image/png"},
    {"/images/crew_list_border_bottom.png", "image/png"},
    {"/images/crew_list_border_left.png", "image/png"},
    {"/images/crew_list_border_right.png", "image/png"},
    {"/images/crew_list_border_top.png", "image/png"},
    {"/images/crew_list_left.png", "image/png"},
    {"/images/crew_list_right.png", "image/png"},
    {"/images/game/deck_button.png", "image/png"},
    {"/images/game/deck_button_hover.png", "image/png"},
    {"/images/list_bg.png", "image/png"},
    {"/js/main.js", "text/javascript"},
    {"/js/history.js", "text/javascript"},
    {"/js/libs/jquery-3.7.0.min.js", "text/javascript"},
    {"/js/libs/mobile-detect.js", "text/javascript"},
    {"/js/libs/simplebar.min.js", "text/javascript"},
    {"/json/history.json", "application/json"},
    {"/json/locations.json", "application/json"},
    {"/json/translate.json", "application/json"},
};

// Checks both ways: a stored file that the list lacks fails in the first loop, and a listed file
// that the store lacks fails in the second. A new asset therefore needs a line in kStoredTypes.
TEST(EmbeddedAssets, EveryStoredFileIsServedWithItsMediaType) {
  const AssetTable table = AssetTable::embedded();
  AssetHandler handler(table, std::string(kPageOrigin));
  for (const AssetEntry& entry : table.entries()) {
    const std::string key(entry.key);
    SCOPED_TRACE(key);
    const auto expected = kStoredTypes.find(entry.key);
    ASSERT_NE(expected, kStoredTypes.end()) << "a file that the store should not hold";
    const HttpResponse response = handler.handle(get(key));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.headers, found_headers(expected->second));
    // fetch gives the file as stored, so this also requires index.html to be valid UTF-8; a repair
    // would make the two differ.
    const std::optional<Bytes> file = table.fetch(key);
    ASSERT_TRUE(file);
    EXPECT_EQ(response.body.size(), file->size());
    EXPECT_TRUE(response.body == *file);
  }
  for (const auto& [key, type] : kStoredTypes) {
    EXPECT_NE(table.find(key), nullptr) << "missing from the store: " << key;
  }
}

// The .png path gets the type of the HTML it is answered with, while the .svg path keeps its own;
// the body is the entry page in both cases.
TEST(EmbeddedAssets, EntryPageStandsInForMissingPaths) {
  const AssetTable table = AssetTable::embedded();
  AssetHandler handler(table, std::string(kPageOrigin));
  const std::optional<Bytes> entry = table.fetch("/index.html");
  ASSERT_TRUE(entry) << "the store has no entry page";

  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "text/html"},
      {"/", "text/html"},
      {"/index.html", "text/html"},
      {"/index", "text/html"},
      {"/css/", "text/html"},
      {"/images/game/local_chat.png", "text/html"},
      {"/images/game/local_chat.svg", "image/svg+xml"},
      {"velmora://elsewhere/json/history.json", "text/html"},
  };
  for (const auto& [rest, type] : cases) {
    const std::string full = rest.find("://") == std::string_view::npos ? url(rest) : std::string(rest);
    SCOPED_TRACE(full);
    const HttpResponse response = handler.handle(request(full));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.headers, found_headers(type));
    EXPECT_TRUE(response.body == *entry);
  }
}

}  // namespace
}  // namespace velmora
