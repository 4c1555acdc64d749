#pragma once
// Tells when bookmarks.json changes under the reader's folder, whoever
// changed it (this process's worker, another window's process), so that
// every page can read the list again: no page goes on showing, and then
// writing over, a list that another has changed.

#include <functional>
#include <string>

#include <gio/gio.h>

#include "base/gobject_ref.h"

namespace velmora {

class BookmarksWatch {
 public:
  // `changed` runs on the main context, for each change seen.
  BookmarksWatch(const std::string& folder, std::function<void()> changed);
  BookmarksWatch(const BookmarksWatch&) = delete;
  BookmarksWatch& operator=(const BookmarksWatch&) = delete;
  ~BookmarksWatch();

 private:
  static void on_changed(GFileMonitor* monitor, GFile* file, GFile* other, GFileMonitorEvent event, gpointer self);

  std::function<void()> changed_;
  ObjectPtr<GFileMonitor> monitor_;
};

}  // namespace velmora
