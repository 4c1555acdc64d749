#pragma once
// What the desktop's appearance settings ask of the window, read from the
// values that the desktop portal's Settings interface gives under
// "org.freedesktop.appearance" (and GNOME's interface settings where the
// desktop publishes them there).

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

inline constexpr std::string_view kAppearanceNamespace = "org.freedesktop.appearance";
inline constexpr std::string_view kColorSchemeKey = "color-scheme";
inline constexpr std::string_view kContrastKey = "contrast";
inline constexpr std::string_view kGnomeInterfaceNamespace = "org.gnome.desktop.interface";
inline constexpr std::string_view kEnableAnimationsKey = "enable-animations";

// "color-scheme": 1 prefers dark, 2 prefers light; 0 (no preference) and
// any value the portal may add later leave the toolkit's own choice.
std::optional<bool> prefers_dark(std::uint32_t color_scheme);

// "contrast": 1 asks for more contrast, 0 for none.
bool wants_more_contrast(std::uint32_t contrast);

}  // namespace velmora
