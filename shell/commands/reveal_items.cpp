#include "commands/reveal_items.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include "bridge/bridge_dispatcher.h"

namespace velmora {

namespace {

struct FreeDeleter {
  void operator()(char* text) const { std::free(text); }
};

std::string resolved_path(const std::string& path) {
  const std::unique_ptr<char, FreeDeleter> resolved(realpath(path.c_str(), nullptr));
  if (!resolved) throw CommandError(path + ": " + g_strerror(errno));
  return resolved.get();
}

std::string file_url(const std::string& path) {
  g_autoptr(GError) error = nullptr;
  g_autofree char* url = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (url == nullptr) throw CommandError("Failed to convert path to file:// url");
  return url;
}

std::optional<std::string> show_items(GDBusConnection* bus, const RevealTarget& target) {
  GVariantBuilder urls;
  g_variant_builder_init(&urls, G_VARIANT_TYPE("as"));
  for (const auto& url : target.file_urls) g_variant_builder_add(&urls, "s", url.c_str());
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(ass)", &urls, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (reply == nullptr) return std::string(error->message);
  return std::nullopt;
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
};

// The portal opens the directory that holds the file behind the descriptor.
std::optional<std::string> open_directory(GDBusConnection* bus, const RevealTarget& target) {
  const FdCloser item{open(target.first_item.c_str(), O_PATH | O_CLOEXEC)};
  if (item.fd < 0) return target.first_item + ": " + g_strerror(errno);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GUnixFDList) fds = g_unix_fd_list_new();
  const int index = g_unix_fd_list_append(fds, item.fd, &error);  // duplicates the descriptor
  if (index < 0) return std::string(error->message);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_autoptr(GVariant) reply = g_dbus_connection_call_with_unix_fd_list_sync(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.OpenURI",
      "OpenDirectory", g_variant_new("(sha{sv})", "", index, &options), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, fds,
      nullptr, nullptr, &error);
  if (reply == nullptr) return std::string(error->message);
  return std::nullopt;
}

}  // namespace

RevealTarget reveal_target(const std::vector<std::string>& paths) {
  RevealTarget target;
  for (const auto& path : paths) {
    const std::string resolved = resolved_path(path);
    if (resolved == "/") throw CommandError("Path doesn't have a parent: " + path);
    if (target.file_urls.empty()) target.first_item = resolved;
    target.file_urls.push_back(file_url(resolved));
  }
  return target;
}

std::optional<std::string> reveal_on_desktop(const RevealTarget& target) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) return std::string(error->message);
  if (!show_items(bus, target)) return std::nullopt;
  return open_directory(bus, target);
}

}  // namespace velmora
