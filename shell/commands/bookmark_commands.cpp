/*
 * Answers the page's bookmark and reading-position calls in two stages. The handler first reads
 * and checks a call's arguments on the calling thread, where a bad one is answered at once, then
 * packs the store access into a closure that it hands to `run_away` together with the responder.
 * The closures own copies of what they need from the call, because they may run after it has
 * returned; only the store is held by reference. Calls that change bookmarks go through one helper
 * and reply with the whole resulting list.
 */
#include "commands/bookmark_commands.h"

#include <utility>

#include "bridge/command_args.h"

namespace velmora {

namespace {

using nlohmann::json;

json listed(const StoredBookmarks& stored) {
  // Both arms of the conditional must be `json`; the default-constructed one is null, so `notice`
  // is present even when there is nothing to tell.
  return {{"bookmarks", stored.list.bookmarks()}, {"notice", stored.notice ? json(*stored.notice) : json()}};
}

BridgeReply failed(const char* what, const Fault& fault) { return BridgeReply::failure(what + fault.message); }

constexpr const char* kNotSaved = "The bookmarks could not be saved: ";

// The bookmark that `add` describes, or the one `restore` hands back, checked.
json checked(const Invocation& invocation, json entry) {
  // The throw is caught in the handler, which runs this check before any work is queued.
  if (auto fine = check_bookmark(entry); !fine)
    throw CommandError("invalid args `bookmark` for command `" + invocation.name + "`: " + fine.fault().message);
  return entry;
}

json described_bookmark(const CommandArgs& args, const Invocation& invocation, const BookmarkStore& store) {
  return checked(invocation, {{"record", args.required_id("record")},
                              {"day", args.optional_value("day")},
                              {"clock", args.optional_value("clock")},
                              {"speaker", args.required_string("speaker")},
                              {"note", args.optional_string("note").value_or("")},
                              {"created", store.stamp()}});
}

// `edit` returns whether it altered the list. Callers also let it write to their locals by
// reference, which they read once this has returned.
BridgeReply change(const BookmarkStore& store, const BookmarkStore::Change& edit) {
  auto stored = store.change(edit);
  if (!stored) return failed(kNotSaved, stored.fault());
  return BridgeReply::success(listed(*stored));
}

}  // namespace

CommandHandler bookmark_commands(const BookmarkStore& store, RunAway run_away) {
  return [&store, run_away = std::move(run_away)](Invocation& invocation, Responder& respond) {
    const CommandArgs args(invocation);
    std::function<BridgeReply()> work;
    try {
      const std::string& name = invocation.name;
      if (name == "list") {
        work = [&store] {
          auto stored = store.read();
          if (!stored) return failed("The bookmarks could not be read: ", stored.fault());
          return BridgeReply::success(listed(*stored));
        };
      } else if (name == "add" || name == "restore") {
        // `add` stamps `created` here, as the call arrives, not when the worker runs; `restore`
        // keeps the fields of the entry it was given.
        json entry = name == "add" ? described_bookmark(args, invocation, store)
                                   : checked(invocation, args.optional_value("bookmark"));
        work = [&store, entry = std::move(entry)] {
          bool added = false;
          auto reply = change(store, [&](BookmarkList& list) { return added = list.add(entry); });
          // Only a successful reply is sure to hold the JSON object from `listed`, so test `ok`
          // before `std::get`, which throws on another alternative.
          if (reply.ok) std::get<json>(reply.body)["added"] = added;
          return reply;
        };
      } else if (name == "remove") {
        work = [&store, record = args.required_id("record")] {
          // Stays null when no bookmark has this record, and the reply then says `removed: null`.
          json removed;
          auto reply = change(store, [&](BookmarkList& list) {
            auto gone = list.remove(record);
            if (gone) removed = std::move(*gone);
            return gone.has_value();
          });
          if (reply.ok) std::get<json>(reply.body)["removed"] = removed;
          return reply;
        };
      } else if (name == "set_note") {
        const std::uint32_t record = args.required_id("record");
        std::string note = args.required_string("note");
        // The limit counts bytes, not characters: "é" in UTF-8 takes two. A note of exactly
        // `kMostNoteBytes` passes.
        if (note.size() > kMostNoteBytes)
          throw CommandError("invalid args `note` for command `set_note`: the note is too long");
        work = [&store, record, note = std::move(note)] {
          return change(store, [&](BookmarkList& list) { return list.set_note(record, note); });
        };
      } else if (name == "position") {
        work = [&store] {
          const auto position = store.position();
          return BridgeReply::success(position ? json{{"view", position->view}, {"at", position->record}} : json());
        };
      } else if (name == "keep_position") {
        // Braces evaluate left to right, so `view` is read before `at`.
        ReadingPosition position{args.required_string("view"), args.required_id("at")};
        if (position.view.size() > kMostViewBytes)
          throw CommandError("invalid args `view` for command `keep_position`: the view is too long");
        work = [&store, position = std::move(position)] {
          if (auto kept = store.keep_position(position); !kept)
            return failed("The reading position could not be saved: ", kept.fault());
          return BridgeReply::success(json());
        };
      } else {
        // `respond` has been neither called nor moved from at this point.
        return false;
      }
    } catch (const CommandError& error) {
      respond(BridgeReply::failure(error.what()));
      return true;
    }
    // Outside the `try`: an exception thrown by the work itself is left to `run_away`.
    run_away(std::move(work), std::move(respond));
    return true;
  };
}

}  // namespace velmora
