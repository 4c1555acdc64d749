#pragma once
// bookmarks.json and position.json in the reader's folder. Every change is a
// read-modify-write under the folder's lock, written by replace_file, so that
// two windows or two processes never lose each other's bookmarks and a kill
// leaves the old file or the new one. A bookmarks file that cannot be read is
// moved aside whole (bookmarks.json.unreadable-DATE) and a new list begun,
// with a notice for the reader: nothing is ever dropped in silence.
// Blocking file work: call it off the GTK main loop.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"
#include "reader_files/bookmark_list.h"

namespace velmora {

inline constexpr const char* kBookmarksFile = "bookmarks.json";
inline constexpr const char* kPositionFile = "position.json";

struct StoredBookmarks {
  BookmarkList list;
  // For the reader, when this read set an unreadable file aside.
  std::optional<std::string> notice;
};

// Where the reader was: a view's address ("view=15&location=3") and the
// record id of the first message in view.
struct ReadingPosition {
  std::string view;
  std::uint32_t record = 0;
};

// A view's address of more than this is no reading position.
inline constexpr std::size_t kMostViewBytes = 4096;

class BookmarkStore {
 public:
  using Clock = std::function<std::time_t()>;
  // Changes true when it changed the list.
  using Change = std::function<bool(BookmarkList&)>;

  explicit BookmarkStore(
      std::string folder, Clock clock = [] { return std::time(nullptr); });

  const std::string& folder() const { return folder_; }

  // The bookmarks as the file holds them; an empty list while there is none.
  Result<StoredBookmarks> read() const;
  // Applies `change` to the list as the file holds it now and writes the
  // result; a failed write keeps the old file and is the fault.
  Result<StoredBookmarks> change(const Change& change) const;

  // The clock's moment as "2027-01-03T22:41:07Z", for a bookmark's created.
  std::string stamp() const;

  // The position kept last; nothing when there is none or it is unreadable
  // (it is overwritten by the next one kept).
  std::optional<ReadingPosition> position() const;
  Status keep_position(const ReadingPosition& position) const;

 private:
  // Reads the list under the folder's lock, setting an unreadable file aside.
  Result<StoredBookmarks> read_locked() const;
  Result<std::string> set_aside() const;
  std::string path(const char* name) const { return folder_ + "/" + name; }

  std::string folder_;
  Clock clock_;
};

}  // namespace velmora
