#include "context/app_manifest.h"

#include <algorithm>

#include "context/identity.h"

namespace velmora {

namespace {

WindowSettings main_window() {
  // Every key not set here keeps the value a record gets when the key is
  // absent: created at start-up, resizable, decorated, not centred (the window
  // manager places it), with a task-bar entry, no zoom keys, ordinary storage.
  WindowSettings w;
  w.label = "main";
  w.url = "index.html";
  w.width = 1024.0;
  w.height = 768.0;
  w.title = "Velmora Voyage - History 2025";
  return w;
}

}  // namespace

AppManifest AppManifest::compiled_in() {
  AppManifest m;
  m.product_name = kPackageName;
  m.main_binary_name = std::nullopt;
  m.version = kVersion;
  m.identifier = kIdentifier;
  m.windows = {main_window()};

  m.global_page_api = true;
  m.toolkit_app_id = false;  // no application id: every start is its own instance
  m.private_window_system_api = false;
  m.tray_icon = std::nullopt;

  m.security = SecuritySettings{};  // no policy, no freezing, no file scheme, no extra headers
  m.build = BuildSettings{};        // pages from "../src", compiled into the asset store

  m.packaging.active = true;
  m.packaging.icons = {
      "icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico",
  };

  m.plugins.clear();
  return m;
}

const WindowSettings* AppManifest::window(std::string_view label) const {
  const auto it =
      std::find_if(windows.begin(), windows.end(), [&](const WindowSettings& w) { return w.label == label; });
  return it == windows.end() ? nullptr : &*it;
}

const nlohmann::json* AppManifest::plugin_settings(std::string_view plugin) const {
  const auto it = plugins.find(std::string(plugin));
  return it == plugins.end() ? nullptr : &it->second;
}

PackageInfo compiled_in_package_info() {
  return PackageInfo{
      .name = kPackageName,
      .version = kVersion,
      .authors = "you",
      .description = "History of the Velmora Voyage.",
      .internal_name = kPackageName,
  };
}

}  // namespace velmora
