#pragma once
// The `bookmarks` command group: the reader's bookmarks and reading
// position, read and written on a worker thread so that neither the main
// loop nor the page waits for the disk.
//   list {}                                     -> {bookmarks, notice}
//   add {record, day, clock, speaker, note?}    -> {bookmarks, notice, added}
//   restore {bookmark}  (one that remove gave)  -> {bookmarks, notice, added}
//   remove {record}                             -> {bookmarks, notice, removed}
//   set_note {record, note}                     -> {bookmarks, notice}
//   position {}                                 -> {view, at} or null
//   keep_position {view, at}                    -> null
// `notice` is null, or a text for the reader (an unreadable file set aside).
// A write that fails is rejected with a text that says what was not saved.

#include <functional>

#include "bridge/bridge_dispatcher.h"
#include "reader_files/bookmark_store.h"

namespace velmora {

// Runs `work` away from the caller's thread and responds with its reply on
// it (run_off_main_thread in the application).
using RunAway = std::function<void(std::function<BridgeReply()> work, Responder respond)>;

// `store` must outlive the handler.
CommandHandler bookmark_commands(const BookmarkStore& store, RunAway run_away);

}  // namespace velmora
