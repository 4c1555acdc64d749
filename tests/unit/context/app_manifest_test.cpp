/*
 * Pins the values compiled into the application's manifest, so an accidental change to one of them
 * fails a test. Each test takes its own manifest from compiled_in() and compares it with literals,
 * with a default-constructed WindowSettings or with the package information. The lookups by window
 * label and by plugin name are checked for hits and for near misses, which must give a null
 * pointer.
 */
#include "context/app_manifest.h"

#include <gtest/gtest.h>

#include <regex>

namespace velmora {
namespace {

TEST(AppManifest, HasExactlyOneWindowMainCreatedAtStartUp) {
  const auto manifest = AppManifest::compiled_in();
  ASSERT_EQ(manifest.windows.size(), 1u);
  const WindowSettings* main = manifest.window("main");
  ASSERT_NE(main, nullptr);
  // The lookup returns a pointer into the manifest's own list, not to a copy, so it is good only
  // as long as that manifest lives.
  EXPECT_EQ(main, &manifest.windows.front());
  EXPECT_TRUE(main->create);
  EXPECT_EQ(main->url, "index.html");

  // Labels match whole and by case: a different capital, a longer name and an empty label all find
  // nothing.
  for (const char* label : {"Main", "main2", "", "secondary"}) {
    SCOPED_TRACE(label);
    EXPECT_EQ(manifest.window(label), nullptr);
  }
}

TEST(AppManifest, MainWindowOpensAsTheDesktopShowsIt) {
  const auto manifest = AppManifest::compiled_in();
  const WindowSettings& w = *manifest.window("main");
  EXPECT_EQ(w.title, "Velmora Voyage - History 2025");
  EXPECT_EQ(w.width, 1024.0);
  EXPECT_EQ(w.height, 768.0);
  EXPECT_FALSE(w.x.has_value());
  EXPECT_FALSE(w.y.has_value());

  struct Flag {
    const char* name;
    bool value;
    bool expected;
  };
  // Each flag stands beside its name, so a failure in the loop says which one differs.
  const Flag flags[] = {
      {"resizable", w.resizable, true},
      {"decorations", w.decorations, true},
      {"visible", w.visible, true},
      {"focus", w.focus, true},
      {"center", w.center, false},
      {"maximized", w.maximized, false},
      {"fullscreen", w.fullscreen, false},
      {"skipTaskbar", w.skip_taskbar, false},
      {"alwaysOnTop", w.always_on_top, false},
      {"transparent", w.transparent, false},
      {"incognito", w.incognito, false},
      {"zoomHotkeysEnabled", w.zoom_hotkeys_enabled, false},
      {"useHttpsScheme", w.use_https_scheme, false},
      {"javascriptDisabled", w.javascript_disabled, false},
  };
  for (const auto& f : flags) EXPECT_EQ(f.value, f.expected) << f.name;
}

// The main window is a record with every key absent except its size and
// title; any other key that drifted from its absent-key value would change
// how the window or its web view behaves.
TEST(AppManifest, MainWindowDiffersFromAbsentKeysOnlyInSizeAndTitle) {
  // A copy, because the three fields that may differ are overwritten below.
  WindowSettings main = *AppManifest::compiled_in().window("main");
  const WindowSettings absent;
  // Shows first that the comparison does see a difference; otherwise the equality at the end would
  // prove little.
  EXPECT_NE(main, absent);
  main.width = absent.width;
  main.height = absent.height;
  main.title = absent.title;
  EXPECT_EQ(main, absent);
}

TEST(AppManifest, AbsentKeysTakeTheirDefaults) {
  const WindowSettings absent;
  EXPECT_EQ(absent.label, "main");
  EXPECT_EQ(absent.url, "index.html");
  EXPECT_EQ(absent.width, 800.0);
  EXPECT_EQ(absent.height, 600.0);
  // The default title's wording is left open: it must only be non-empty and not the application's
  // own.
  EXPECT_FALSE(absent.title.empty());
  EXPECT_NE(absent.title, "Velmora Voyage - History 2025");
}

TEST(AppManifest, IdentityMatchesPackageInformation) {
  const auto manifest = AppManifest::compiled_in();
  const auto package = compiled_in_package_info();
  EXPECT_EQ(manifest.product_name, "velmora_voyage_history_offline");
  EXPECT_EQ(manifest.product_name, package.name);
  EXPECT_EQ(package.internal_name, package.name);
  EXPECT_EQ(manifest.version, "0.1.0");
  EXPECT_EQ(manifest.version, package.version);
  EXPECT_FALSE(manifest.main_binary_name.has_value());
  // Asks for a lower-case first part and at least two more parts, each starting with a letter:
  // "org.example.App1" would match, "org.example" would not.
  EXPECT_TRUE(std::regex_match(manifest.identifier, std::regex(R"([a-z]+(\.[A-Za-z][A-Za-z0-9]*){2,})")))
      << manifest.identifier;
  EXPECT_EQ(package.authors, "you");
  EXPECT_EQ(package.description, "History of the Velmora Voyage.");
}

TEST(AppManifest, SwitchesAndSecurityLeaveServedPagesUntouched) {
  const auto m = AppManifest::compiled_in();
  EXPECT_TRUE(m.global_page_api);
  EXPECT_FALSE(m.toolkit_app_id);  // not single-instance
  EXPECT_FALSE(m.tray_icon.has_value());

  const auto& s = m.security;
  EXPECT_FALSE(s.csp.has_value());
  EXPECT_FALSE(s.freeze_prototype);
  EXPECT_FALSE(s.dangerous_disable_asset_csp_modification);
  EXPECT_FALSE(s.file_scheme_enabled);
  EXPECT_TRUE(s.file_scheme_allowed_paths.empty());
  EXPECT_TRUE(s.inline_capabilities.empty());
  EXPECT_TRUE(s.additional_headers.empty());

  EXPECT_EQ(m.build.page_sources, "../src");
  EXPECT_FALSE(m.build.dev_url.has_value());
}

TEST(AppManifest, WindowIconIsTheFirstPackagingIcon) {
  const auto m = AppManifest::compiled_in();
  EXPECT_TRUE(m.packaging.active);
  ASSERT_EQ(m.packaging.icons.size(), 5u);
  EXPECT_EQ(m.packaging.icons.front(), "icons/32x32.png");
}

TEST(AppManifest, PluginLookingUpItsSettingsFindsNone) {
  const auto m = AppManifest::compiled_in();
  EXPECT_TRUE(m.plugins.empty());
  EXPECT_EQ(m.plugin_settings("opener"), nullptr);

  // The settings go into a copy, so the lookup is tried with an entry present while the
  // compiled-in manifest stays empty. The shortened name "opene" then shows that a prefix is not
  // enough.
  AppManifest with_settings = m;
  with_settings.plugins["opener"] = {{"launcher", "xdg-open"}};
  const nlohmann::json* found = with_settings.plugin_settings("opener");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(*found, with_settings.plugins["opener"]);
  EXPECT_EQ(with_settings.plugin_settings("opene"), nullptr);
}

}  // namespace
}  // namespace velmora
