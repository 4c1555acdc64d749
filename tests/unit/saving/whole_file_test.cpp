// A file written whole or not at all, beside its target.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "saving/whole_file.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Each test works in a fresh folder of its own, so `names()` shows exactly what a write left
// there, unfinished files included.
class WholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // `mkdtemp` replaces the X's in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/kept-file-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // A test may have taken write permission off the folder, and without it `remove_all` could not
    // delete entries inside.
    fs::permissions(folder_, fs::perms::owner_all);
    fs::remove_all(folder_);
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder_)) out.push_back(entry.path().filename());
    // Directory order is unspecified; sorting makes the lists comparable.
    std::sort(out.begin(), out.end());
    return out;
  }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder_;
  // Passed as the cancel flag, so false lets a write run to its end.
  std::atomic<bool> go_on = false;
};

TEST_F(WholeFileTest, ReplacesAnExistingFileOnlyWithTheCompleteOne) {
  const std::string target = folder_ / "view.txt";
  std::ofstream(target) << "old";
  const std::string content(3 << 20, 'x');
  auto file = WholeFile::open(target);
  ASSERT_TRUE(file) << file.fault().message;
  ASSERT_TRUE(file->write(content, go_on));
  EXPECT_EQ(read(target), "old") << "untouched until the rename";
  // The old target and the unfinished file beside it; after the commit only the target's name is
  // left.
  EXPECT_EQ(names().size(), 2U);
  ASSERT_TRUE(file->commit());
  EXPECT_EQ(read(target), content);
  EXPECT_EQ(names(), std::vector<std::string>{"view.txt"});
}

TEST_F(WholeFileTest, ACancelOrAFailureLeavesNothingBehind) {
  const std::string target = folder_ / "view.html";
  // Set before the write starts, so the target must never appear, not even in part.
  std::atomic<bool> cancelled = true;
  const Status status = write_whole_file(target, std::string(4 << 20, 'y'), cancelled);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.fault().message, "cancelled");
  EXPECT_TRUE(names().empty());
  // A file given up before its commit.
  { ASSERT_TRUE(WholeFile::open(target)); }
  // The opened file was a temporary, destroyed at the end of its statement without a commit; its
  // destruction alone has to clear the folder.
  EXPECT_TRUE(names().empty());
}

TEST_F(WholeFileTest, AFolderThatCannotBeWrittenIsNamedInTheFault) {
  const std::string missing = (folder_ / "no-such-folder" / "view.txt").string();
  const Status status = write_whole_file(missing, "text", go_on);
  ASSERT_FALSE(status);
  // The fault names the target as the caller gave it, followed by the system's error text.
  EXPECT_EQ(status.fault().message, "cannot write " + missing + ": No such file or directory");
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  // Root passes the permission check whatever the mode bits say, so the denied write cannot be
  // provoked; the missing-folder checks above have already run by then.
  if (access(folder_.c_str(), W_OK) == 0) GTEST_SKIP() << "this user writes into read-only folders (root)";
  const std::string target = folder_ / "view.txt";
  const Status denied = write_whole_file(target, "text", go_on);
  ASSERT_FALSE(denied);
  EXPECT_EQ(denied.fault().message, "cannot write " + target + ": Permission denied");
  EXPECT_TRUE(names().empty());
}

}  // namespace
}  // namespace velmora
