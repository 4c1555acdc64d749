// The desktop's appearance settings in the real window: a stand-in desktop
// portal on a private session bus of the test's own answers the colour
// scheme, the contrast and the animations as GNOME's and KDE's do, and
// announces changes; the page's ground (its computed style and the pixels
// of a snapshot of the view) must follow, live and in place.

#include <cairo.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "harness.h"
#include "stand_in_portal.h"
#include "view_snapshot.h"

namespace velmora::testing {
namespace {

using json = nlohmann::json;

// Counts the message blocks on the page. The tests wait for it to exceed zero, which shows that
// the history has been filled in.
constexpr const char* kBlocks = "document.querySelectorAll('#history_chat .chat_group > .chat_message').length";

// The page's ground and what reads on it.
constexpr const char* kLook = R"(
  const ground = document.querySelector('.players_list');
  const coloured = document.querySelector('#history_chat .chat_message[style]');
  const view = velmora_page.scroller().getBoundingClientRect();
  const top = document.elementFromPoint(view.left + 30, view.top + 2).closest('.chat_group > .chat_message');
  return {
    dark: matchMedia('(prefers-color-scheme: dark)').matches,
    reduced_motion: matchMedia('(prefers-reduced-motion: reduce)').matches,
    contrast: document.documentElement.getAttribute('data-contrast'),
    dark_ground: getComputedStyle(document.documentElement).getPropertyValue('--dark-ground').trim(),
    ground_colour: getComputedStyle(ground).backgroundColor,
    ground_image: getComputedStyle(ground).backgroundImage !== 'none',
    colour: getComputedStyle(coloured).color,
    colours: ['color', '--dark-colour', '--contrast-light-colour', '--contrast-dark-colour']
      .map((name) => coloured.style.getPropertyValue(name).trim()),
    top_block: top.textContent,
    // a point of the ground beside the panel, in the view's pixels
    ground_point: [Math.round(ground.getBoundingClientRect().left + 2), Math.round(view.top + view.height / 2)],
    loads: performance.getEntriesByType('navigation').length,
    kept: window.appearance_test_mark === true,
  };)";

// "rgb(30, 28, 24)" for "#1e1c18".
std::string css_rgb(const std::string& hex) {
  // A missing custom property arrives as an empty string. Returning a text makes the comparison
  // fail with the bad value in view, where std::stoi would throw.
  if (!g_regex_match_simple("^#[0-9a-f]{6}$", hex.c_str(), G_REGEX_CASELESS, G_REGEX_MATCH_DEFAULT))
    return "not a colour: \"" + hex + "\"";
  // For "#1e1c18" the pairs at 1, 3 and 5 are 1e, 1c and 18, which give 30, 28 and 24.
  const auto channel = [&](int at) { return std::to_string(std::stoi(hex.substr(at, 2), nullptr, 16)); };
  return "rgb(" + channel(1) + ", " + channel(3) + ", " + channel(5) + ")";
}

// The pixel at a point of the view as the X server shows it in the window.
std::string window_pixel(WindowHarness& harness, const json& point) {
  GtkWidget* view = GTK_WIDGET(harness.view());
  int x = 0;
  int y = 0;
  // The point is relative to the web view, but the pixel is read from the top-level window, so
  // anything placed above or beside the view has to be added.
  gtk_widget_translate_coordinates(view, GTK_WIDGET(harness.window()), point[0].get<int>(), point[1].get<int>(), &x,
                                   &y);
  g_autoptr(GdkPixbuf) shown =
      gdk_pixbuf_get_from_window(gtk_widget_get_window(GTK_WIDGET(harness.window())), x, y, 1, 1);
  if (shown == nullptr) return "no pixel";
  // A pixbuf stores red, green and blue as separate bytes in that order, so no shifting is needed
  // here, unlike in pixel().
  const guchar* rgb = gdk_pixbuf_read_pixels(shown);
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return hex;
}

// The plain mean of the three channels, scaled to 0 to 1, without weights for the eye. "#ffffff"
// gives 1, and "#1e1c18" gives 82 / 765, about 0.11.
double luminance(const std::string& hex) {
  double sum = 0;
  for (int at : {1, 3, 5}) sum += std::stoi(hex.substr(at, 2), nullptr, 16);
  return sum / (3 * 255);
}

class DesktopAppearance : public ::testing::Test {
 protected:
  void SetUp() override { bus_.emplace(); }
  void TearDown() override {
    harness_.reset();
    portal_.reset();
    bus_.reset();
  }

  void open_day(int day) {
    ASSERT_TRUE(harness().wait_for_page(std::string(kBlocks) + " > 0", 30s));
    harness().eval("document.querySelector('.deck_button[data-day=\"" + std::to_string(day) + "\"]').click();");
    ASSERT_TRUE(harness().wait_for_page("velmora_page.ready() && !velmora_page.busy()", 30s));
    // The scene in view is named in the frame after the scenes are made.
    harness().eval("await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));");
  }
  json look() { return harness().eval(kLook); }
  // Whether the window's pixel at a point of the view comes to pass `test`
  // within `timeout`; the last pixel read is reported when not.
  bool shows(const json& point, const std::function<bool(const std::string&)>& test,
             std::chrono::milliseconds timeout) {
    std::string pixel;
    const bool shown = harness().wait_until([&] { return test(pixel = window_pixel(harness(), point)); }, timeout);
    if (!shown) ADD_FAILURE() << "the window shows " << pixel;
    return shown;
  }

  WindowHarness& harness() {
    // Built on first use and not in SetUp, so that a test can place its portal or set the
    // environment before the application starts.
    if (!harness_) harness_.emplace();
    return *harness_;
  }

  std::optional<PrivateSessionBus> bus_;
  // Empty when a test wants a desktop without a settings portal.
  std::optional<StandInPortal> portal_;
  std::optional<WindowHarness> harness_;
};

TEST_F(DesktopAppearance, APortalThatPrefersDarkGivesTheDarkStyleAndNoPreferenceTurnsItLightInPlace) {
  portal_.emplace(std::map<Setting, GVariant*>{{kColorScheme, g_variant_new_uint32(1)}});
  open_day(21);
  ASSERT_TRUE(harness().wait_for_page("matchMedia('(prefers-color-scheme: dark)').matches", 5s));
  harness().eval(R"(
    const scroller = velmora_page.scroller();
    scroller.scrollTop = scroller.scrollHeight / 2;
    window.appearance_test_mark = true;)");
  harness().pump(300ms);
  const json dark = look();
  EXPECT_EQ(dark["ground_colour"], css_rgb(dark["dark_ground"]));
  EXPECT_FALSE(dark["ground_image"].get<bool>()) << "the parchment gives way to the dark ground";
  EXPECT_EQ(dark["colour"], css_rgb(dark["colours"][1])) << "a message shows its colour for the dark ground";
  EXPECT_NE(dark["colour"], dark["colours"][0]) << "the message needs a lighter colour on the dark ground";
  EXPECT_TRUE(shows(
      dark["ground_point"], [&](const std::string& pixel) { return pixel == dark["dark_ground"].get<std::string>(); },
      3s));

  // The desktop turns to no preference: the toolkit's own choice, light here.
  portal_->change(kColorScheme, g_variant_new_uint32(0));
  // Live, without a reload; the limit is generous for slow (sanitizer) builds.
  ASSERT_TRUE(harness().wait_for_page("!matchMedia('(prefers-color-scheme: dark)').matches", 10s));
  harness().pump(100ms);
  const json light = look();
  EXPECT_TRUE(light["ground_image"].get<bool>());
  EXPECT_EQ(light["colour"], light["colours"][0]);
  EXPECT_TRUE(light["kept"].get<bool>()) << "the page was not loaded again";
  EXPECT_EQ(light["top_block"], dark["top_block"]) << "the reader's place";
  // The window's pixels follow at its next frame.
  EXPECT_TRUE(shows(
      light["ground_point"], [](const std::string& pixel) { return luminance(pixel) > 0.6; }, 10s));
}

TEST_F(DesktopAppearance, ContrastAndAnimationsFromThePortalAtStartAndLive) {
  // All three settings differ from their neutral values before the window opens, which tests the
  // reading at start. The signals are tested further down.
  portal_.emplace(std::map<Setting, GVariant*>{{kColorScheme, g_variant_new_uint32(2)},
                                               {kContrast, g_variant_new_uint32(1)},
                                               {kAnimations, g_variant_new_boolean(FALSE)}});
  open_day(12);
  ASSERT_TRUE(harness().wait_for_page("matchMedia('(prefers-reduced-motion: reduce)').matches", 5s));
  json more = look();
  EXPECT_EQ(more["contrast"], "more");
  EXPECT_FALSE(more["dark"].get<bool>());
  // High contrast on a light scheme replaces the ground with pure white.
  EXPECT_EQ(more["ground_colour"], "rgb(255, 255, 255)");
  // Index 2 is --contrast-light-colour, the variant for more contrast on a light ground.
  EXPECT_EQ(more["colour"], css_rgb(more["colours"][2]));
  // Reduced motion must reach the web view's own scrolling as well, which no style rule controls.
  EXPECT_FALSE(webkit_settings_get_enable_smooth_scrolling(webkit_web_view_get_settings(harness().view())));
  // Looks at what the rules really yield: the scrollbar's fade takes no time and messages have no
  // entry animation.
  EXPECT_EQ(harness().eval(R"(
    const scrollbar = document.querySelector('.simplebar-scrollbar');
    return [getComputedStyle(scrollbar, '::before').transitionDuration,
            getComputedStyle(document.querySelector('.chat_message')).animationName];)"),
            json({"0s", "none"}));

  // A page loaded again gets the contrast before its first frame, from the start.
  harness().reload();
  ASSERT_TRUE(harness().wait_for_page(std::string(kBlocks) + " > 0", 30s));
  // Read as soon as messages exist, with no separate wait for the attribute, so it must already be
  // set by then.
  EXPECT_EQ(look()["contrast"], "more");

  // Each change sends its own signal, so the two effects are awaited separately and may arrive in
  // either order.
  portal_->change(kContrast, g_variant_new_uint32(0));
  portal_->change(kAnimations, g_variant_new_boolean(TRUE));
  ASSERT_TRUE(harness().wait_for_page("!document.documentElement.hasAttribute('data-contrast')", 10s));
  ASSERT_TRUE(harness().wait_for_page("!matchMedia('(prefers-reduced-motion: reduce)').matches", 10s));
  const json plain = look();
  // The scheme is still 2, so with the contrast gone the page returns to its ordinary light ground
  // with the image.
  EXPECT_TRUE(plain["ground_image"].get<bool>());
  EXPECT_EQ(plain["colour"], plain["colours"][0]);
  // The native scrolling setting has to come back too, and not just be switched off once.
  EXPECT_TRUE(webkit_settings_get_enable_smooth_scrolling(webkit_web_view_get_settings(harness().view())));
}

// No portal is placed, so the toolkit's theme is the only source of the dark preference.
TEST_F(DesktopAppearance, ADarkThemeOfTheToolkitWithoutAPortalGivesTheDarkStyle) {
  // Set before open_day because GTK takes the theme from the environment when it starts up.
  g_setenv("GTK_THEME", "Adwaita:dark", TRUE);
  open_day(12);
  ASSERT_TRUE(harness().wait_for_page("matchMedia('(prefers-color-scheme: dark)').matches", 5s));
  const json dark = look();
  EXPECT_FALSE(dark["ground_image"].get<bool>());
  EXPECT_EQ(dark["ground_colour"], css_rgb(dark["dark_ground"]));
  EXPECT_EQ(dark["colour"], css_rgb(dark["colours"][1]));
  // The window is checked as in the portal's case, since the dark ground must look the same
  // whichever source asked for it.
  EXPECT_TRUE(shows(
      dark["ground_point"], [&](const std::string& pixel) { return pixel == dark["dark_ground"].get<std::string>(); },
      3s));
}

// With no preference the page is drawn as it was before the desktop's
// choices came in: the same snapshot of day 12 with every rule and custom
// property of the dark, contrast and motion styles taken out of the page.
TEST_F(DesktopAppearance, WithNoPreferenceDayTwelveIsDrawnAsWithoutTheStylesOfThePreferences) {
  open_day(12);
  ASSERT_FALSE(look()["dark"].get<bool>());
  const Surface with_styles = snapshot(harness());
  const json removed = harness().eval(R"(
    const sheet = [...document.styleSheets].find((s) => s.href && s.href.endsWith('/css/index.css'));
    let rules = 0;
    for (let i = sheet.cssRules.length - 1; i >= 0; i--) {
      const rule = sheet.cssRules[i];
      const text = rule.cssText;
      if (/prefers-color-scheme|prefers-reduced-motion|data-contrast|data-colours/.test(text)) {
        sheet.deleteRule(i);
        rules++;
      }
    }
    let properties = 0;
    for (const element of [document.documentElement, ...document.querySelectorAll('[style]')]) {
      for (const name of [...element.style].filter((n) => n.startsWith('--'))) {
        element.style.removeProperty(name);
        properties++;
      }
    }
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    return [rules, properties];)");
  EXPECT_GE(removed[0].get<int>(), 3) << "the rules of the dark, contrast and motion styles";
  EXPECT_GE(removed[1].get<int>(), 3) << "the grounds and the messages' colours of those styles";
  const Surface without = snapshot(harness());
  const int width = cairo_image_surface_get_width(with_styles.get());
  const int height = cairo_image_surface_get_height(with_styles.get());
  ASSERT_EQ(width, cairo_image_surface_get_width(without.get()));
  ASSERT_EQ(height, cairo_image_surface_get_height(without.get()));
  int differing = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (pixel(with_styles.get(), json{x, y}) != pixel(without.get(), json{x, y})) ++differing;
  EXPECT_EQ(differing, 0) << "of " << width * height << " pixels";
}

}  // namespace
}  // namespace velmora::testing
