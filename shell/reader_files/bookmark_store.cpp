/*
 * Reads and changes the bookmarks and the reading position as whole files in one folder. A change
 * makes the folder, takes its lock, clears leftovers, reads the list afresh, lets the caller's
 * function edit it and replaces the file, in that order. Plain reads start without the lock, since
 * a file replaced by a rename is seen either old or new; only an unreadable bookmarks file sends
 * read on to the locked path.
 */
#include "reader_files/bookmark_store.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "reader_files/folder_lock.h"
#include "reader_files/reader_folder.h"
#include "reader_files/replaced_file.h"

namespace velmora {

namespace {

// The time is in UTC. The longest text made here, "2027-01-03T22:41:07Z", takes 20 characters and
// fits the buffer.
std::string formatted_time(std::time_t moment, const char* format) {
  std::tm parts{};
  gmtime_r(&moment, &parts);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, format, &parts);
  return std::string(text, length);
}

std::optional<ReadingPosition> position_from(const std::string& bytes) {
  const nlohmann::json document = nlohmann::json::parse(bytes, nullptr, false);
  if (!document.is_object()) return std::nullopt;
  const auto view = document.find("view");
  const auto record = document.find("at");
  if (view == document.end() || !view->is_string() || record == document.end() || !record->is_number_unsigned())
    return std::nullopt;
  if (view->get_ref<const std::string&>().size() > kMostViewBytes || *record > UINT32_MAX) return std::nullopt;
  return ReadingPosition{view->get<std::string>(), record->get<std::uint32_t>()};
}

}  // namespace

BookmarkStore::BookmarkStore(std::string folder, Clock clock) : folder_(std::move(folder)), clock_(std::move(clock)) {}

std::string BookmarkStore::stamp() const { return formatted_time(clock_(), "%Y-%m-%dT%H:%M:%SZ"); }

Result<StoredBookmarks> BookmarkStore::read() const {
  auto bytes = read_whole_file(path(kBookmarksFile));
  // A failed read is passed on and not treated as unreadable content, so a file that merely could
  // not be opened stays where it is.
  if (!bytes) return bytes.fault();
  if (!bytes->has_value()) return StoredBookmarks{BookmarkList(), std::nullopt};
  if (auto list = BookmarkList::parse(**bytes)) return StoredBookmarks{std::move(*list), std::nullopt};
  // Setting it aside is a change: under the lock, looked at again there, as
  // another writer may have replaced it meanwhile.
  auto lock = FolderLock::take(folder_);
  if (!lock) return lock.fault();
  return read_locked();
}

Result<StoredBookmarks> BookmarkStore::read_locked() const {
  auto bytes = read_whole_file(path(kBookmarksFile));
  if (!bytes) return bytes.fault();
  if (!bytes->has_value()) return StoredBookmarks{BookmarkList(), std::nullopt};
  auto list = BookmarkList::parse(**bytes);
  if (list) return StoredBookmarks{std::move(*list), std::nullopt};
  auto aside = set_aside();
  if (!aside)
    return Fault{"the bookmarks file cannot be read (" + list.fault().message +
                 ") nor set aside: " + aside.fault().message};
  return StoredBookmarks{BookmarkList(), "The bookmarks file could not be read (" + list.fault().message +
                                             "); it was kept as " + *aside + " and a new list begun."};
}

Result<std::string> BookmarkStore::set_aside() const {
  const std::string base = std::string(kBookmarksFile) + ".unreadable-" + formatted_time(clock_(), "%Y%m%d-%H%M%S");
  // A name already taken gets a counter: "...-224107", then "...-224107-2", then "-3". rename
  // would replace an existing file, and the folder's lock, held by the caller, keeps other stores
  // from taking the name in between.
  std::string name = base;
  for (int second = 2; access(path(name.c_str()).c_str(), F_OK) == 0; ++second)
    name = base + "-" + std::to_string(second);
  if (std::rename(path(kBookmarksFile).c_str(), path(name.c_str()).c_str()) != 0) {
    const int error = errno;
    return Fault{std::strerror(error)};
  }
  return name;
}

Result<StoredBookmarks> BookmarkStore::change(const Change& change) const {
  if (auto made = make_folder(folder_); !made) return made.fault();
  auto lock = FolderLock::take(folder_);
  if (!lock) return lock.fault();
  remove_leftovers(folder_, kBookmarksFile);
  // Not read(), which may take the lock again: through a second open file, flock would wait for
  // the lock held here and never return.
  auto stored = read_locked();
  if (!stored) return stored;
  // Nothing is written when the change reports false, but a notice from setting the file aside
  // still goes back.
  if (!change(stored->list)) return stored;
  if (auto written = replace_file(folder_, kBookmarksFile, stored->list.text()); !written) {
    // The unreadable file has already been moved, so the fault carries the notice, or the reader
    // would not learn where it went.
    if (stored->notice) return Fault{*stored->notice + " " + written.fault().message};
    return written.fault();
  }
  return stored;
}

std::optional<ReadingPosition> BookmarkStore::position() const {
  auto bytes = read_whole_file(path(kPositionFile));
  if (!bytes || !bytes->has_value()) return std::nullopt;
  return position_from(**bytes);
}

Status BookmarkStore::keep_position(const ReadingPosition& position) const {
  if (auto made = make_folder(folder_); !made) return made;
  auto lock = FolderLock::take(folder_);
  if (!lock) return lock.fault();
  remove_leftovers(folder_, kPositionFile);
  // The whole document is made anew, so the old position need not be read first.
  const nlohmann::json document = {{"format", 1}, {"view", position.view}, {"at", position.record}};
  return replace_file(folder_, kPositionFile, document.dump() + "\n");
}

}  // namespace velmora
