// The `bookmarks` group as the page calls it: arguments checked before any
// file is touched, replies that carry the list, and a write that fails
// rejected with what was not saved.

#include "commands/bookmark_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "http/page_origin.h"

namespace velmora {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The dispatcher is built with this key and send() puts the same one in each call, so no case here
// is turned away over a differing key.
constexpr std::string_view kKey = "0123456789abcdefghij";

// Drives the commands through a real dispatcher and a real store in a temporary folder. The store
// is pointed at a "reader" subfolder that SetUp does not create, so a test can tell from its
// presence whether a command reached the disk.
class BookmarkCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/bookmark-commands-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // The fixed clock makes the "created" field predictable: 1799016067 seconds after the epoch is
    // 2027-01-03 22:41:07 UTC.
    store_.emplace((root_ / "reader").string(), [] { return std::time_t{1799016067}; });
    dispatcher_.set_permissions(&tables_);
    // Run where called: the test waits for nothing.
    dispatcher_.add_group("bookmarks", bookmark_commands(*store_, [this](auto work, const Responder& respond) {
                            // Counts the work handed over to be run, so a test can show that a
                            // rejected command never got this far.
                            ++ran_away_;
                            respond(work());
                          }));
  }
  void TearDown() override { fs::remove_all(root_); }

  // Sends one call as the main window's page would and returns its reply. The reply has to arrive
  // before dispatch() returns, which holds because the runner given in SetUp works inline. A
  // missing reply fails the test but still yields a failure value, so the caller can go on.
  BridgeReply send(const std::string& command, json payload) {
    BridgeCall call;
    call.command = "plugin:bookmarks|" + command;
    call.payload = std::move(payload);
    call.key = std::string(kKey);
    call.page_url = std::string(kPageOrigin) + "/";
    call.window_label = call.webview_label = "main";
    std::optional<BridgeReply> reply;
    dispatcher_.dispatch(std::move(call), [&](BridgeReply r) { reply = std::move(r); });
    EXPECT_TRUE(reply) << command;
    return reply.value_or(BridgeReply::failure("<no reply>"));
  }

  // A success yields a marker text instead of its body, because reading an object body as a string
  // would throw. A command that wrongly succeeds then shows up as a plain mismatch.
  static std::string failure(const BridgeReply& reply) {
    return reply.ok ? "<success>" : std::get<json>(reply.body).get<std::string>();
  }

  fs::path root_;
  PermissionTables tables_ = PermissionTables::compiled_in();
  // Optional because the folder's path is known only once SetUp has made it.
  std::optional<BookmarkStore> store_;
  BridgeDispatcher dispatcher_{std::string(kKey)};
  int ran_away_ = 0;
};

// Valid arguments for `add`, without the optional note; the rejection cases each spoil one field
// of a copy.
const json kMessage = {{"record", 12345U}, {"day", 15}, {"clock", "14:02:31"}, {"speaker", "Matthew Lowe"}};

TEST_F(BookmarkCommandsTest, BadArgumentsAreRejectedBeforeAnyFileIsTouched) {
  // A null value removes the key, which gives the missing-argument case; any other value replaces
  // or adds it.
  auto with = [](const char* key, json value) {
    json payload = kMessage;
    if (value.is_null()) {
      payload.erase(key);
    } else {
      payload[key] = std::move(value);
    }
    return payload;
  };
  struct Case {
    const char* command;
    json payload;
    const char* rejection;
  };
  const Case cases[] = {
      {"add", with("record", json()),
       "invalid args `record` for command `add`: command add missing required key record"},
      {"add", with("record", -1), "invalid args `record` for command `add`: expected an unsigned 32-bit number"},
      {"add", with("day", 9), "invalid args `bookmark` for command `add`: its \"day\" is not a day from 12 to 21"},
      {"add", with("clock", "2:02"),
       "invalid args `bookmark` for command `add`: its \"clock\" is not a clock (HH:MM:SS)"},
      {"add", with("speaker", 3), "invalid args `speaker` for command `add`: "},
      {"add", with("note", std::string(kMostNoteBytes + 1, 'n')),
       "invalid args `bookmark` for command `add`: its note is too long"},
      {"restore",
       {{"bookmark", kMessage}},
       "invalid args `bookmark` for command `restore`: its \"note\" is not a text"},
      {"set_note",
       {{"record", 1U}},
       "invalid args `note` for command `set_note`: command set_note missing required key note"},
      {"keep_position", {{"view", std::string(kMostViewBytes + 1, 'v')}, {"at", 1U}}, "the view is too long"},
      {"keep_position", {{"view", "view=15"}}, "missing required key at"},
  };
  for (const auto& c : cases) {
    // Cut to 200 characters, since the cases with an overlong note or view would otherwise flood
    // the output.
    SCOPED_TRACE(c.payload.dump().substr(0, 200));
    const std::string text = failure(send(c.command, c.payload));
    // A search rather than an equality, as some cases name only part of the message.
    EXPECT_NE(text.find(c.rejection), std::string::npos) << text;
  }
  EXPECT_EQ(ran_away_, 0);
  EXPECT_FALSE(fs::exists(root_ / "reader"));
}

TEST_F(BookmarkCommandsTest, EachChangeRepliesWithTheListAndRemoveCanBeUndone) {
  BridgeReply added = send("add", kMessage);
  ASSERT_TRUE(added.ok) << failure(added);
  json body = std::get<json>(added.body);
  EXPECT_EQ(body["added"], true);
  EXPECT_TRUE(body["notice"].is_null());
  ASSERT_EQ(body["bookmarks"].size(), 1U);
  EXPECT_EQ(body["bookmarks"][0]["note"], "");
  EXPECT_EQ(body["bookmarks"][0]["created"], "2027-01-03T22:41:07Z");
  // Adding the same record again is no error: the call succeeds and reports that nothing was
  // added.
  EXPECT_EQ(std::get<json>(send("add", kMessage).body)["added"], false);

  ASSERT_TRUE(send("set_note", {{"record", 12345U}, {"note", "the promise"}}).ok);
  body = std::get<json>(send("remove", {{"record", 12345U}}).body);
  EXPECT_TRUE(body["bookmarks"].empty());
  // The removed bookmark goes back to `restore` exactly as it was returned, so the note set before
  // the removal must survive the round trip.
  const json removed = body["removed"];
  EXPECT_EQ(removed["note"], "the promise");
  body = std::get<json>(send("restore", {{"bookmark", removed}}).body);
  EXPECT_EQ(body["bookmarks"], json::array({removed}));
  EXPECT_EQ(std::get<json>(send("list", json::object()).body)["bookmarks"], json::array({removed}));

  EXPECT_TRUE(std::get<json>(send("position", json::object()).body).is_null());
  ASSERT_TRUE(send("keep_position", {{"view", "view=15&location=3"}, {"at", 12345U}}).ok);
  EXPECT_EQ(std::get<json>(send("position", json::object()).body),
            (json{{"view", "view=15&location=3"}, {"at", 12345U}}));
}

TEST_F(BookmarkCommandsTest, AWriteThatFailsIsRejectedWithWhatWasNotSaved) {
  // The reader's folder cannot be made: a file stands where it should be.
  std::ofstream(root_ / "reader") << "in the way";
  // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
  // system's reason after it open.
  EXPECT_EQ(failure(send("add", kMessage)).rfind("The bookmarks could not be saved: ", 0), 0U)
      << failure(send("add", kMessage));
  EXPECT_EQ(failure(send("keep_position", {{"view", "view=15"}, {"at", 1U}}))
                .rfind("The reading position could not be saved: ", 0),
            0U);
}

}  // namespace
}  // namespace velmora
