#pragma once
// The reader's bookmarks as bookmarks.json holds them:
//   {"format": 1, "bookmarks": [{"record", "day", "clock", "speaker", "note",
//    "created"}, ...]}
// in the order they were made. The document is kept whole, so that fields
// this version does not know (written by a later one, or by hand) survive
// every change made here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace velmora {

inline constexpr int kBookmarksFormat = 1;
// A note longer than this is refused rather than written.
inline constexpr std::size_t kMostNoteBytes = 16 * 1024;

// `entry` as a bookmark: an object with a record id (unsigned 32-bit), a day
// (12 to 21), a clock ("HH:MM:SS"), a speaker, a note and a created stamp,
// the last four strings; other fields are kept as they are. The fault says
// which field is wrong.
Status check_bookmark(const nlohmann::json& entry);

class BookmarkList {
 public:
  // An empty list.
  BookmarkList();

  // The file's bytes; a fault for what cannot be read as such a list: not
  // JSON (bad bytes included), a format newer than this version's, or an
  // entry that is no bookmark.
  static Result<BookmarkList> parse(std::string_view bytes);

  // The file's bytes.
  std::string text() const;

  // The bookmarks, a JSON array, in the order they were made.
  const nlohmann::json& bookmarks() const { return document_.at("bookmarks"); }
  std::size_t size() const { return bookmarks().size(); }

  // Adds a checked bookmark; false, changing nothing, when its record
  // already has one.
  bool add(nlohmann::json entry);
  // The bookmark removed, or nothing when the record had none.
  std::optional<nlohmann::json> remove(std::uint32_t record);
  // False when the record has no bookmark.
  bool set_note(std::uint32_t record, const std::string& note);

 private:
  explicit BookmarkList(nlohmann::json document) : document_(std::move(document)) {}
  nlohmann::json* find(std::uint32_t record);

  nlohmann::json document_;
};

}  // namespace velmora
