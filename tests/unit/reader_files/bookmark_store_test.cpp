// The reader's bookmarks and reading position on real files: what a change
// writes, what survives a kill, two writers at once, a file that cannot be
// read, and a disk that is full.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "reader_files/bookmark_store.h"
#include "reader_files/reader_folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A complete entry in which only the record and note vary, so tests can compare whole entries for
// equality.
nlohmann::json bookmark(std::uint32_t record, std::string note = "") {
  return {{"record", record},          {"day", 15},    {"clock", "14:02:31"},
          {"speaker", "Matthew Lowe"}, {"note", note}, {"created", "2027-01-03T22:41:07Z"}};
}

// Reads the raw bytes without going through the store. A file that cannot be opened gives an empty
// string, not an error.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces any existing content. The temporary stream is closed at the end of the statement, so
// the bytes are in the file before the next step looks at it.
void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Runs `work` in a child process and returns its exit status.
template <typename Work>
pid_t start_child(Work work) {
  const pid_t child = fork();
  // The child leaves through _exit, so it neither runs the test framework's remaining code nor
  // flushes output buffers copied from the parent. The parent gets the process id at once and has
  // to collect the child with wait_exit().
  if (child == 0) _exit(work());
  return child;
}

// Blocks until the child ends and folds both kinds of ending into one number, as a shell does:
// exit status 1 gives 1, death by SIGKILL (9) gives 137.
int wait_exit(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Gives each test its own temporary root. The reader's folder below it is named but not made, so a
// test chooses whether the store finds it there or has to create it.
class BookmarkStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/bookmark-store-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    folder_ = root_ / "velmora-voyage-history";
  }
  void TearDown() override { fs::remove_all(root_); }

  // Builds a fresh store on the same folder each time, so what a test reads back does not depend
  // on the object that wrote it.
  BookmarkStore store() const { return BookmarkStore(folder_); }

  // Sorted because directory iteration has no set order. Hidden files are listed too, which is why
  // ".lock" appears in the expectations, and so would any leftover temporary file.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder_)) out.push_back(entry.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Gives the records in stored order. A failed read marks the test as failed and returns an empty
  // list.
  std::vector<std::uint32_t> records() const {
    auto stored = store().read();
    EXPECT_TRUE(stored) << stored.fault().message;
    std::vector<std::uint32_t> out;
    if (stored)
      for (const auto& entry : stored->list.bookmarks()) out.push_back(entry["record"]);
    return out;
  }

  fs::path root_;
  fs::path folder_;
};

TEST(ReaderFolder, FollowsTheBaseDirectoryRules) {
  struct Case {
    const char* data_home;
    const char* home;
    const char* expected;  // null: no folder
  };
  // An empty or relative data home counts as unset and falls back to the home folder; with no
  // usable home either, there is no folder at all.
  const Case cases[] = {
      {"/data", "/home/ann", "/data/velmora-voyage-history"},
      {nullptr, "/home/ann", "/home/ann/.local/share/velmora-voyage-history"},
      {"", "/home/ann", "/home/ann/.local/share/velmora-voyage-history"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/velmora-voyage-history"},
      {nullptr, nullptr, nullptr},
      {nullptr, "", nullptr},
  };
  for (const auto& c : cases) {
    auto path = reader_folder_path(c.data_home, c.home);
    SCOPED_TRACE(std::string(c.data_home ? c.data_home : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    if (c.expected == nullptr) {
      EXPECT_FALSE(path);
    } else {
      ASSERT_TRUE(path) << path.fault().message;
      EXPECT_EQ(*path, c.expected);
    }
  }
}

TEST(BookmarkList, RefusesWhatIsNoBookmarksFile) {
  const std::string good_entry = bookmark(7).dump();
  struct Case {
    std::string bytes;
    std::string fault;
  };
  // Most cases break one thing in an otherwise good file. Day 22 lies just past the last allowed
  // day, 21, and hour 24 just past 23. The good entry before the stray 3 shows that the message
  // counts bookmarks from 1.
  const Case cases[] = {
      {"", "not JSON"},
      {"{\"format\": 1, \"bookmarks\": [", "not JSON"},
      {"{\"format\": 1, \"bookmarks\": [], \"x\": \"\xff\xfe\"}", "not JSON"},
      {"[]", "not a bookmarks object"},
      {"{\"bookmarks\": []}", "no format version"},
      {"{\"format\": 2, \"bookmarks\": []}", "format 2, newer"},
      {"{\"format\": 1}", "no list of bookmarks"},
      {"{\"format\": 1, \"bookmarks\": {}}", "no list of bookmarks"},
      {"{\"format\": 1, \"bookmarks\": [" + good_entry + ", 3]}", "bookmark 2 is unreadable"},
      {R"({"format": 1, "bookmarks": [{"record": -4, "day": 15, "clock": "14:02:31", "speaker": "", "note": "", "created": ""}]})",
       "\"record\""},
      {R"({"format": 1, "bookmarks": [{"record": 4, "day": 22, "clock": "14:02:31", "speaker": "", "note": "", "created": ""}]})",
       "\"day\""},
      {R"({"format": 1, "bookmarks": [{"record": 4, "day": 15, "clock": "24:02:31", "speaker": "", "note": "", "created": ""}]})",
       "\"clock\""},
      {R"({"format": 1, "bookmarks": [{"record": 4, "day": 15, "clock": "14:02:31", "note": "", "created": ""}]})",
       "\"speaker\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    auto list = BookmarkList::parse(c.bytes);
    ASSERT_FALSE(list);
    EXPECT_NE(list.fault().message.find(c.fault), std::string::npos) << list.fault().message;
  }
}

TEST_F(BookmarkStoreTest, ChangesAreWrittenAndReadBackKeepingUnknownFields) {
  // Written by some later version: fields this one does not know, at the top
  // and in a bookmark.
  nlohmann::json later = bookmark(11, "the lifeboat");
  later["colour"] = "red";
  const nlohmann::json document = {{"format", 1}, {"bookmarks", {later}}, {"sync", {{"peer", "ann"}}}};
  fs::create_directories(folder_);
  write_file(folder_ / "bookmarks.json", document.dump());

  const BookmarkStore bookmarks = store();
  ASSERT_TRUE(bookmarks.change([](BookmarkList& list) { return list.add(bookmark(42)); }));
  ASSERT_TRUE(bookmarks.change([](BookmarkList& list) { return list.set_note(42, "Osborne's promise"); }));
  // Record 42 is already there, so this add must leave the list as it is. The change itself still
  // succeeds, and the note checked below must be the earlier one, not "twice".
  auto again = bookmarks.change([](BookmarkList& list) { return list.add(bookmark(42, "twice")); });
  ASSERT_TRUE(again);
  EXPECT_EQ(again->list.size(), 2U) << "a record has one bookmark";

  // Parsed directly rather than read through the store, so a field dropped on writing would show.
  const nlohmann::json written = nlohmann::json::parse(read_file(folder_ / "bookmarks.json"));
  EXPECT_EQ(written["sync"], document["sync"]);
  EXPECT_EQ(written["bookmarks"][0], later);
  EXPECT_EQ(written["bookmarks"][1]["note"], "Osborne's promise");

  std::optional<nlohmann::json> removed;
  // The assignment inside the callback carries the removed entry out, and has_value() tells
  // change() whether record 11 was found.
  ASSERT_TRUE(bookmarks.change([&](BookmarkList& list) { return (removed = list.remove(11)).has_value(); }));
  ASSERT_TRUE(removed);
  EXPECT_EQ(*removed, later);
  EXPECT_EQ(records(), std::vector<std::uint32_t>{42});
  // Undone: the same bookmark, its unknown field with it, back in the file.
  ASSERT_TRUE(bookmarks.change([&](BookmarkList& list) { return list.add(*removed); }));
  // The restored bookmark is appended: it was at index 0 before the removal and now stands at
  // index 1, after record 42.
  EXPECT_EQ(nlohmann::json::parse(read_file(folder_ / "bookmarks.json"))["bookmarks"][1], later);
  EXPECT_EQ(names(), (std::vector<std::string>{".lock", "bookmarks.json"}));
}

// A folder that does not exist reads as an empty list without a notice and as no position. Neither
// read may create the folder, not even for a lock file.
TEST_F(BookmarkStoreTest, ReadingWithoutAFileMakesNothing) {
  auto stored = store().read();
  ASSERT_TRUE(stored) << stored.fault().message;
  EXPECT_EQ(stored->list.size(), 0U);
  EXPECT_FALSE(stored->notice);
  EXPECT_FALSE(store().position());
  EXPECT_FALSE(fs::exists(folder_));
}

TEST_F(BookmarkStoreTest, AnUnreadableFileIsSetAsideWholeAndANewListBegun) {
  fs::create_directories(folder_);
  const std::string unreadable[] = {
      "{\"format\": 1, \"bookmarks\": [{\"record\": 3,",  // cut short
      "{\"format\": 9, \"bookmarks\": []}",               // from a later version
      std::string("\x00\x9f\xc3 not text", 12),           // bad bytes
  };
  // With the clock standing still, every file set aside asks for the same name, which forces the
  // store to find a free one.
  const BookmarkStore bookmarks(folder_.string(), [] { return std::time_t{1799016067}; });  // 2027-01-03 22:41:07
  std::vector<std::string> kept;
  for (const auto& bytes : unreadable) {
    write_file(folder_ / "bookmarks.json", bytes);
    auto read = bookmarks.read();
    ASSERT_TRUE(read) << read.fault().message;
    EXPECT_EQ(read->list.size(), 0U);
    ASSERT_TRUE(read->notice);
    EXPECT_NE(read->notice->find("could not be read"), std::string::npos) << *read->notice;
    EXPECT_FALSE(fs::exists(folder_ / "bookmarks.json"));
    // The first name has no suffix and the next ones count from 2: with one name kept the suffix
    // is "-2", with two it is "-3". The file set aside by the change below therefore ends in "-4".
    kept.push_back(kept.empty() ? "bookmarks.json.unreadable-20270103-224107"
                                : "bookmarks.json.unreadable-20270103-224107-" + std::to_string(kept.size() + 1));
    EXPECT_NE(read->notice->find(kept.back()), std::string::npos) << *read->notice;
    EXPECT_EQ(read_file(folder_ / kept.back()), bytes);
  }
  // Set aside by a change too, which then writes the new list.
  write_file(folder_ / "bookmarks.json", "not json");
  auto changed = bookmarks.change([](BookmarkList& list) { return list.add(bookmark(5)); });
  ASSERT_TRUE(changed) << changed.fault().message;
  EXPECT_TRUE(changed->notice);
  EXPECT_EQ(read_file(folder_ / "bookmarks.json.unreadable-20270103-224107-4"), "not json");
  EXPECT_EQ(records(), std::vector<std::uint32_t>{5});
}

TEST_F(BookmarkStoreTest, AKillDuringAStreamOfWritesLeavesTheOldOrTheNewFile) {
  // Each write adds the next record with a note long enough that the file
  // takes several write calls: a kill lands inside writes.
  const auto note_of = [](std::uint32_t record) {
    return std::string(200 + record % 7 * 900, static_cast<char>('a' + record % 26));
  };
  // The fixed seed repeats the same series of delays, 0.2 to 30 milliseconds, though where a kill
  // lands still depends on scheduling.
  std::mt19937 random(45);
  std::uniform_int_distribution<int> delay_us(200, 30000);
  std::size_t seen_states = 0;
  for (int round = 0; round < 100; ++round) {
    // The return type is spelled out because the endless loop has no return statement: the type
    // would be deduced as void, which _exit() cannot take.
    const pid_t writer = start_child([&]() -> int {
      const BookmarkStore bookmarks = store();
      for (;;) {
        (void)bookmarks.change([&](BookmarkList& list) {
          // The list's size is the next free record as long as records run from 0 without a gap. A
          // later round thus carries on from whatever the killed writer left, and the file grows
          // from round to round.
          const auto next = static_cast<std::uint32_t>(list.size());
          return list.add(bookmark(next, note_of(next)));
        });
      }
    });
    usleep(static_cast<useconds_t>(delay_us(random)));
    kill(writer, SIGKILL);
    // Shows that the signal ended the writer, and not a crash or an early exit. Waiting also
    // ensures that the writer is gone before the file is examined.
    ASSERT_EQ(wait_exit(writer), 128 + SIGKILL);

    if (!fs::exists(folder_ / "bookmarks.json")) continue;  // killed before the first rename
    const std::string bytes = read_file(folder_ / "bookmarks.json");
    auto list = BookmarkList::parse(bytes);
    ASSERT_TRUE(list) << "round " << round << ": " << list.fault().message << " in " << bytes.size() << " bytes";
    // Records must count up from 0 with their full notes, so a lost, doubled or cut entry is
    // caught even when the file still parses.
    std::uint32_t expected = 0;
    for (const auto& entry : list->bookmarks()) {
      ASSERT_EQ(entry["record"], expected);
      ASSERT_EQ(entry["note"], note_of(expected)) << "round " << round;
      ++expected;
    }
    seen_states += list->size();
  }
  EXPECT_GT(seen_states, 0U) << "no write was ever complete: the kills came too early to show anything";
  // What a killed writer left half-made goes with the next change.
  ASSERT_TRUE(store().change([](BookmarkList&) { return false; }));
  EXPECT_EQ(names(), (std::vector<std::string>{".lock", "bookmarks.json"}));
}

TEST_F(BookmarkStoreTest, TwoProcessesAddingAtOnceLoseNothing) {
  constexpr std::uint32_t kEach = 1000;
  const auto adder = [this](std::uint32_t first) {
    // Captures by value, because the returned function is used after `first` has gone out of
    // scope.
    return [this, first] {
      const BookmarkStore bookmarks = store();
      for (std::uint32_t record = first; record < first + kEach; ++record) {
        // Any failed change ends the child with status 1, which the parent sees through
        // wait_exit().
        if (!bookmarks.change([&](BookmarkList& list) { return list.add(bookmark(record)); })) return 1;
      }
      return 0;
    };
  };
  // The ranges 0 to 999 and 100000 to 100999 do not overlap, so no add is refused as a duplicate
  // and all 2000 records must be found.
  const pid_t one = start_child(adder(0));
  const pid_t two = start_child(adder(100000));
  EXPECT_EQ(wait_exit(one), 0);
  EXPECT_EQ(wait_exit(two), 0);

  std::vector<std::uint32_t> found = records();
  // How the two writers interleave is not fixed, so the order in the file is not part of the
  // check.
  std::sort(found.begin(), found.end());
  std::vector<std::uint32_t> expected;
  for (std::uint32_t record = 0; record < kEach; ++record) expected.push_back(record);
  for (std::uint32_t record = 100000; record < 100000 + kEach; ++record) expected.push_back(record);
  EXPECT_EQ(found, expected);
}

// Writes one bookmark in a child process under a file size limit that the
// new file exceeds; what it prints is the store's fault.
TEST_F(BookmarkStoreTest, AWriteThatDoesNotFitKeepsTheOldFileAndSaysWhy) {
  ASSERT_TRUE(store().change([](BookmarkList& list) { return list.add(bookmark(1, "kept")); }));
  const std::string before = read_file(folder_ / "bookmarks.json");
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const pid_t writer = start_child([&] {
    close(pipe_ends[0]);
    signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead
    // The limit is the old file's size plus 64 bytes, while the new file needs over 4096 more for
    // the note. It is set in the child only, so the test process can go on writing.
    const rlimit limit{before.size() + 64, before.size() + 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    auto changed = store().change([](BookmarkList& list) { return list.add(bookmark(2, std::string(4096, 'n'))); });
    if (changed) return 0;
    const std::string& message = changed.fault().message;
    // Status 1 means the change failed as expected and its message was sent, 2 that the message
    // could not be sent, and 0 above that the change went through.
    return write(pipe_ends[1], message.data(), message.size()) >= 0 ? 1 : 2;
  });
  // While the parent held its own copy of the write end, read() would never see the end of the
  // pipe and would hang if the child sent nothing.
  close(pipe_ends[1]);
  char said[512] = {};
  // One byte of the zeroed buffer is left unread, so the text is always terminated.
  const ssize_t length = read(pipe_ends[0], said, sizeof said - 1);
  close(pipe_ends[0]);
  ASSERT_EQ(wait_exit(writer), 1) << "the write did not fail";
  ASSERT_GT(length, 0);
  EXPECT_NE(std::string(said).find("File too large"), std::string::npos) << said;
  EXPECT_EQ(read_file(folder_ / "bookmarks.json"), before);
  EXPECT_EQ(names(), (std::vector<std::string>{".lock", "bookmarks.json"}));
}

TEST_F(BookmarkStoreTest, AFullDiskKeepsTheOldFileAndSaysWhy) {
  fs::create_directories(folder_);
  if (mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no small disk can be mounted here (needs root): " << std::strerror(errno);
  // Unmounts on every way out of the test, including the early return of a failed ASSERT. It runs
  // before TearDown, which could not remove a folder that is still a mount point.
  struct Unmount {
    fs::path path;
    ~Unmount() { umount(path.c_str()); }
  } unmount{folder_};
  ASSERT_TRUE(store().change([](BookmarkList& list) { return list.add(bookmark(1, "kept")); }));
  const std::string before = read_file(folder_ / "bookmarks.json");
  // The disk holds the old file, and then fills up.
  write_file(folder_ / "filler", std::string(64 * 1024, 'f'));
  auto changed = store().change([](BookmarkList& list) { return list.add(bookmark(2, std::string(8192, 'n'))); });
  ASSERT_FALSE(changed);
  EXPECT_NE(changed.fault().message.find("No space left"), std::string::npos) << changed.fault().message;
  EXPECT_EQ(read_file(folder_ / "bookmarks.json"), before);
  // The old file, the lock and the filler are all that may remain: the failed write must leave no
  // partial file behind.
  EXPECT_EQ(names(), (std::vector<std::string>{".lock", "bookmarks.json", "filler"}));
}

TEST_F(BookmarkStoreTest, TheReadingPositionIsKeptAndAnUnreadableOneIsNone) {
  const BookmarkStore bookmarks = store();
  ASSERT_TRUE(bookmarks.keep_position({"view=15&location=3", 12345}));
  // The second position replaces the first, so only this one is read back.
  ASSERT_TRUE(bookmarks.keep_position({"view=16", 23456}));
  auto position = bookmarks.position();
  ASSERT_TRUE(position);
  EXPECT_EQ(position->view, "view=16");
  EXPECT_EQ(position->record, 23456U);
  // An empty file, a view that is not a text, a negative record and a document that is no object
  // all read as no position.
  for (const char* bytes : {"", "{\"view\": 3, \"at\": 1}", "{\"view\": \"view=1\", \"at\": -1}", "[1]"}) {
    write_file(folder_ / "position.json", bytes);
    EXPECT_FALSE(bookmarks.position()) << bytes;
  }
}

}  // namespace
}  // namespace velmora
