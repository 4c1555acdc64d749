/*
 * Checks, reads and edits the bookmarks document as JSON in memory. parse lets a document through
 * only after check_bookmark has passed each entry, and the later lookups by record rely on that:
 * they convert `record` without testing its type again. The edits change the one document in
 * place, and text turns it back into bytes; reading and writing the file is left to the caller.
 */
#include "reader_files/bookmark_list.h"

#include <algorithm>
#include <limits>

namespace velmora {

namespace {

constexpr int kFirstDay = 12;
constexpr int kLastDay = 21;

bool is_clock(const nlohmann::json& value) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  for (const std::size_t digit : {0, 1, 3, 4, 6, 7})
    if (text[digit] < '0' || text[digit] > '9') return false;
  // By now these places hold digits only, so comparing text gives the order of the numbers:
  // "23:59:59" passes, "24:00:00" fails as "24" is not below "24".
  return text.substr(0, 2) < "24" && text[3] < '6' && text[6] < '6';
}

// A negative number or a fraction is not unsigned, so it fails before the 64-bit read; 4294967295
// is the highest id accepted.
bool is_record(const nlohmann::json& value) {
  return value.is_number_unsigned() && value.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max();
}

Status field_fault(const char* field, const char* what) {
  return Fault{std::string("its \"") + field + "\" is not " + what};
}

}  // namespace

Status check_bookmark(const nlohmann::json& entry) {
  if (!entry.is_object()) return Fault{"it is not an object"};
  if (!entry.contains("record") || !is_record(entry["record"])) return field_fault("record", "a record id");
  const auto day = entry.find("day");
  if (day == entry.end() || !day->is_number_integer() || *day < kFirstDay || *day > kLastDay)
    return field_fault("day", "a day from 12 to 21");
  if (!entry.contains("clock") || !is_clock(entry["clock"])) return field_fault("clock", "a clock (HH:MM:SS)");
  for (const char* text : {"speaker", "note", "created"})
    if (!entry.contains(text) || !entry[text].is_string()) return field_fault(text, "a text");
  if (entry["note"].get_ref<const std::string&>().size() > kMostNoteBytes) return Fault{"its note is too long"};
  return {};
}

// The array is made explicitly, as an empty `{}` would be null and parse refuses a document whose
// `bookmarks` is no list.
BookmarkList::BookmarkList() : document_({{"format", kBookmarksFormat}, {"bookmarks", nlohmann::json::array()}}) {}

Result<BookmarkList> BookmarkList::parse(std::string_view bytes) {
  // Parsed without exceptions: bad input comes back as a discarded value, tested next.
  nlohmann::json document = nlohmann::json::parse(bytes, nullptr, false);
  if (document.is_discarded()) return Fault{"it is not JSON"};
  if (!document.is_object()) return Fault{"it is not a bookmarks object"};
  const auto format = document.find("format");
  if (format == document.end() || !format->is_number_integer() || *format < 1) return Fault{"it has no format version"};
  if (*format > kBookmarksFormat)
    return Fault{"it is of format " + std::to_string(format->get<long long>()) + ", newer than this version's"};
  const auto list = document.find("bookmarks");
  if (list == document.end() || !list->is_array()) return Fault{"it has no list of bookmarks"};
  for (std::size_t index = 0; index < list->size(); ++index) {
    if (auto checked = check_bookmark((*list)[index]); !checked)
      return Fault{"its bookmark " + std::to_string(index + 1) + " is unreadable: " + checked.fault().message};
  }
  return BookmarkList(std::move(document));
}

std::string BookmarkList::text() const { return document_.dump(1, '\t') + "\n"; }

// The pointer leads into the array, so adding or removing entries can leave it dangling. Where a
// record occurs twice, the first entry is found.
nlohmann::json* BookmarkList::find(std::uint32_t record) {
  auto& list = document_["bookmarks"];
  const auto found = std::find_if(list.begin(), list.end(), [record](const nlohmann::json& entry) {
    return entry["record"].get<std::uint32_t>() == record;
  });
  return found == list.end() ? nullptr : &*found;
}

bool BookmarkList::add(nlohmann::json entry) {
  if (find(entry.at("record").get<std::uint32_t>()) != nullptr) return false;
  document_["bookmarks"].push_back(std::move(entry));
  return true;
}

std::optional<nlohmann::json> BookmarkList::remove(std::uint32_t record) {
  auto& list = document_["bookmarks"];
  for (auto entry = list.begin(); entry != list.end(); ++entry) {
    if ((*entry)["record"].get<std::uint32_t>() != record) continue;
    // Moved out before erase, which destroys the element; returning at once keeps the loop off the
    // invalidated iterator.
    nlohmann::json removed = std::move(*entry);
    list.erase(entry);
    return removed;
  }
  return std::nullopt;
}

bool BookmarkList::set_note(std::uint32_t record, const std::string& note) {
  nlohmann::json* entry = find(record);
  if (entry == nullptr) return false;
  (*entry)["note"] = note;
  return true;
}

}  // namespace velmora
