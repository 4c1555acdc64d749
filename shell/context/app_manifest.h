#pragma once
// The application's whole configuration, compiled in as one constant record.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmora {

// One window record. Every member starts at the value a record gets when the
// key is absent; AppManifest::compiled_in() sets this program's values.
struct WindowSettings {
  std::string label = "main";
  bool create = true;
  std::string url = "index.html";
  std::optional<std::string> user_agent;
  // On, and still a drop never navigates: the setting lets the engine take
  // drops into the page (a field may take dropped text); whether a drop may
  // load what it carries is the window's navigation policy, which refuses it
  // (window/window_policy.cpp).
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x, y;
  double width = 800.0;
  double height = 600.0;
  std::optional<double> min_width, min_height, max_width, max_height;
  std::optional<nlohmann::json> prevent_overflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title = "Velmora Voyage";
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> theme;
  bool shadow = true;
  std::optional<nlohmann::json> window_effects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<std::string> proxy_url;
  // Off, and still Ctrl+plus, Ctrl+minus and Ctrl+0 zoom: the setting is the
  // engine's zoom-keys script injected into the page, which stays out; the
  // zoom keys are the window's own actions (window/window_actions.cpp).
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools;
  std::optional<std::string> background_color;
  std::optional<std::string> background_throttling;
  bool javascript_disabled = false;
  // Settings that only other desktop systems honour, at their defaults.
  bool link_preview = true;
  bool title_bar_visible = true;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> window_class_name;
  std::optional<std::string> additional_browser_args;
  bool input_accessory_view = false;

  bool operator==(const WindowSettings&) const = default;
};

struct SecuritySettings {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool freeze_prototype = false;
  bool dangerous_disable_asset_csp_modification = false;
  bool file_scheme_enabled = false;
  std::vector<std::string> file_scheme_allowed_paths;
  std::string pattern = "plain";  // pages talk to the bridge directly, no isolation frame
  std::vector<nlohmann::json> inline_capabilities;
  std::vector<std::pair<std::string, std::string>> additional_headers;
};

struct BuildSettings {
  std::string page_sources = "../src";
  std::optional<std::string> dev_url;
  std::optional<std::string> before_dev_command, before_build_command, before_bundle_command;
  bool remove_unused_commands = false;
  std::vector<std::string> additional_watch_folders;
};

struct PackagingSettings {
  bool active = true;
  std::vector<std::string> icons;
};

struct PackageInfo {
  std::string name;
  std::string version;  // semantic version text
  std::string authors;
  std::string description;
  std::string internal_name;
};

struct AppManifest {
  std::string product_name;
  std::optional<std::string> main_binary_name;
  std::string version;
  std::string identifier;
  std::vector<WindowSettings> windows;
  bool global_page_api = true;
  bool toolkit_app_id = false;
  bool private_window_system_api = false;
  std::optional<nlohmann::json> tray_icon;
  SecuritySettings security;
  BuildSettings build;
  PackagingSettings packaging;
  std::map<std::string, nlohmann::json> plugins;  // empty: every plugin runs on its defaults

  static AppManifest compiled_in();

  const WindowSettings* window(std::string_view label) const;
  const nlohmann::json* plugin_settings(std::string_view plugin) const;
};

PackageInfo compiled_in_package_info();

}  // namespace velmora
