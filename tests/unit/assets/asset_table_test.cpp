/*
 * Checks the lookup table of compressed assets: how a path becomes a key, that a fetch decodes a
 * fresh copy for an exact key, and that a damaged stream gives nothing. SmallTable compresses its
 * streams and damages three of them before the entries refer to them, while the embedded store is
 * compared with the files on disk.
 */
#include "assets/asset_table.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace velmora {
namespace {

Bytes compress(std::string_view text) {
  Bytes out(BrotliEncoderMaxCompressedSize(text.size()) + 64);
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
  out.resize(size);
  return out;
}

std::string text_of(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(AssetKey, PutsOneLeadingSlashAndChangesNothingElse) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"index.html", "/index.html"},
      {"/index.html", "/index.html"},
      {"json/history.json", "/json/history.json"},
      {"//x", "//x"},
      {"a/../b", "/a/../b"},
      {"%2E", "/%2E"},
      {"a\\b", "/a\\b"},
      {"", "/"},
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(asset_key(path), key) << path;
}

class SmallTable : public ::testing::Test {
 protected:
  const Bytes index_ = compress("<!DOCTYPE html><p>entry</p>");
  const Bytes css_ = compress("body{}");
  Bytes truncated_ = compress(std::string(5000, 'x') + "tail");
  Bytes corrupt_ = compress("a file whose stream is damaged in the middle, long enough to matter");
  Bytes trailing_ = compress("data");
  std::vector<AssetEntry> entries_;

  // The damage is done before entries_ is filled, since a resize or push_back afterwards could
  // leave an entry referring to the old buffer or length. The cut stream lacks its end, the
  // corrupt one has all bits of one middle byte flipped, and the trailing one is whole with a byte
  // too many.
  void SetUp() override {
    truncated_.resize(truncated_.size() / 2);
    corrupt_[corrupt_.size() / 2] ^= 0xff;
    trailing_.push_back(0);
    entries_ = {{"/index.html", index_},
                {"/css/index.css", css_},
                {"/cut.txt", truncated_},
                {"/bad.txt", corrupt_},
                {"/trailing.txt", trailing_}};
  }
};

TEST_F(SmallTable, FetchesOnlyExactKeys) {
  const AssetTable table(entries_);
  EXPECT_EQ(text_of(*table.fetch("/index.html")), "<!DOCTYPE html><p>entry</p>");
  for (std::string_view missing : {"/Index.html", "index.html", "/css", "/css/", "/index.html/", "/missing", ""})
    EXPECT_FALSE(table.fetch(missing)) << missing;
}

TEST_F(SmallTable, DamagedStreamsYieldNothingRatherThanPartOfTheFile) {
  const AssetTable table(entries_);
  for (std::string_view key : {"/cut.txt", "/bad.txt", "/trailing.txt"}) EXPECT_FALSE(table.fetch(key)) << key;
}

TEST_F(SmallTable, EveryFetchDecodesAnIndependentBuffer) {
  const AssetTable table(entries_);
  auto first = table.fetch("/css/index.css");
  const auto second = table.fetch("/css/index.css");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, *second);
  (*first)[0] = 'X';
  EXPECT_EQ(text_of(*table.fetch("/css/index.css")), "body{}");
}

TEST(BrotliDecode, WrongSizeHintsStillDecodeWhole) {
  const std::string text(100000, 'v');
  const Bytes stream = compress(text);
  // The hint may be wrong either way: one that is too small must not cut the text off, and one
  // that is too large must not pad it.
  for (std::size_t hint : {std::size_t{0}, std::size_t{1}, text.size(), text.size() * 3})
    EXPECT_EQ(text_of(*brotli_decode(stream, hint)), text) << hint;
}

// The store compiled into the executable holds exactly the assembled page root.
TEST(EmbeddedStore, HoldsEveryFileOfThePageRootByteForByte) {
  namespace fs = std::filesystem;
  const AssetTable table = AssetTable::embedded();
  std::size_t files = 0;
  for (const auto& item : fs::recursive_directory_iterator(VELMORA_PAGE_ROOT)) {
    if (!item.is_regular_file()) continue;
    ++files;
    // generic_string writes forward slashes on every platform, as the keys do.
    const std::string key = "/" + fs::relative(item.path(), VELMORA_PAGE_ROOT).generic_string();
    std::ifstream in(item.path(), std::ios::binary);
    // Binary mode and istreambuf_iterator read the bytes unchanged, with no newline translation
    // and no skipped whitespace.
    const Bytes expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto decoded = table.fetch(key);
    ASSERT_TRUE(decoded) << key;
    EXPECT_EQ(*decoded, expected) << key;
  }
  // With every file found above, an equal count rules out extra entries.
  EXPECT_EQ(table.entries().size(), files);
  for (std::string_view directory : {"/css", "/css/", "/images/game", "/json"}) EXPECT_FALSE(table.fetch(directory));
}

}  // namespace
}  // namespace velmora
