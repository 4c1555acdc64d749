/*
 * Turns file paths into file URLs and asks the desktop over D-Bus to show them. reveal_target()
 * stops at the first path that fails, so the caller gets either the whole target or a fault.
 * reveal_on_desktop() then offers all items to the file manager and falls back to the portal,
 * which gets just the first one.
 */
#include "commands/reveal_items.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

namespace velmora {

namespace {

struct FreeDeleter {
  void operator()(char* text) const { std::free(text); }
};

Result<std::string> resolved_path(const std::string& path) {
  // With a null buffer realpath() allocates the result with malloc, hence FreeDeleter. It fails
  // for a path that does not exist.
  const std::unique_ptr<char, FreeDeleter> resolved(realpath(path.c_str(), nullptr));
  if (!resolved) return Fault{path + ": " + g_strerror(errno)};
  return std::string(resolved.get());
}

Result<std::string> file_url(const std::string& path) {
  g_autoptr(GError) error = nullptr;
  // g_filename_to_uri() needs an absolute path, so the path has to be resolved first.
  g_autofree char* url = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (url == nullptr) return Fault{"Failed to convert path to file:// url"};
  return std::string(url);
}

Status show_items(GDBusConnection* bus, const RevealTarget& target) {
  GVariantBuilder urls;
  g_variant_builder_init(&urls, G_VARIANT_TYPE("as"));
  for (const auto& url : target.file_urls) g_variant_builder_add(&urls, "s", url.c_str());
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems",
      g_variant_new("(ass)", &urls, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (reply == nullptr) return Fault{error->message};
  return {};
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
};

// The portal opens the directory that holds the file behind the descriptor.
Status open_directory(GDBusConnection* bus, const RevealTarget& target) {
  // O_PATH refers to the item without opening it for reading, so no read permission on the item is
  // needed.
  const FdCloser item{open(target.first_item.c_str(), O_PATH | O_CLOEXEC)};
  if (item.fd < 0) return Fault{target.first_item + ": " + g_strerror(errno)};
  g_autoptr(GError) error = nullptr;
  g_autoptr(GUnixFDList) fds = g_unix_fd_list_new();
  const int index = g_unix_fd_list_append(fds, item.fd, &error);  // duplicates the descriptor
  if (index < 0) return Fault{error->message};
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  // The "h" value is a position in the descriptor list, not the descriptor's own number; for this
  // list of one it is 0.
  g_autoptr(GVariant) reply = g_dbus_connection_call_with_unix_fd_list_sync(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.OpenURI",
      "OpenDirectory", g_variant_new("(sha{sv})", "", index, &options), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, fds,
      nullptr, nullptr, &error);
  if (reply == nullptr) return Fault{error->message};
  return {};
}

}  // namespace

Result<RevealTarget> reveal_target(const std::vector<std::string>& paths) {
  RevealTarget target;
  for (const auto& path : paths) {
    const auto resolved = resolved_path(path);
    if (!resolved) return resolved.fault();
    // Tested after resolving, so that "/tmp/.." is caught as well as "/".
    if (*resolved == "/") return Fault{"Path doesn't have a parent: " + path};
    const auto url = file_url(*resolved);
    if (!url) return url.fault();
    // Has to come before the push_back: the list is empty only for the first item.
    if (target.file_urls.empty()) target.first_item = *resolved;
    target.file_urls.push_back(*url);
  }
  return target;
}

Status reveal_on_desktop(const RevealTarget& target) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) return Fault{error->message};
  if (show_items(bus, target)) return {};
  return open_directory(bus, target);
}

}  // namespace velmora
