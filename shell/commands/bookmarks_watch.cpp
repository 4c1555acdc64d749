#include "commands/bookmarks_watch.h"

#include <glib.h>

#include "reader_files/bookmark_store.h"

namespace velmora {

BookmarksWatch::BookmarksWatch(const std::string& folder, std::function<void()> changed)
    : changed_(std::move(changed)) {
  g_autofree char* path = g_build_filename(folder.c_str(), kBookmarksFile, nullptr);
  const ObjectPtr<GFile> file(g_file_new_for_path(path));
  // A file monitor follows a file that does not exist yet, and a folder
  // made later: nothing is made on disk for a reader who never bookmarks.
  monitor_.reset(g_file_monitor_file(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr));
  if (monitor_) g_signal_connect(monitor_.get(), "changed", G_CALLBACK(on_changed), this);
}

BookmarksWatch::~BookmarksWatch() {
  if (monitor_) {
    g_signal_handlers_disconnect_by_data(monitor_.get(), this);
    g_file_monitor_cancel(monitor_.get());
  }
}

void BookmarksWatch::on_changed(GFileMonitor* /*monitor*/, GFile* /*file*/, GFile* /*other*/, GFileMonitorEvent event,
                                gpointer self) {
  // A replacement arrives as a move onto the file (or a creation); a write
  // in place, which this application never makes, as changes then a hint.
  switch (event) {
    case G_FILE_MONITOR_EVENT_CREATED:
    case G_FILE_MONITOR_EVENT_DELETED:
    case G_FILE_MONITOR_EVENT_RENAMED:
    case G_FILE_MONITOR_EVENT_MOVED_IN:
    case G_FILE_MONITOR_EVENT_MOVED_OUT:
    case G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT:
      static_cast<BookmarksWatch*>(self)->changed_();
      break;
    default:
      break;
  }
}

}  // namespace velmora
