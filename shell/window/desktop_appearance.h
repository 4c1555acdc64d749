#pragma once
// Follows the desktop's appearance settings, read from the desktop portal
// (org.freedesktop.portal.Settings on the session bus) at start and live:
// the colour scheme through the toolkit's dark preference, which the web
// engine passes to the page as prefers-color-scheme; the contrast through
// an attribute on each page's root; animations through the toolkit's
// setting, which the engine passes on as prefers-reduced-motion, and each
// view's smooth scrolling. Without a portal the toolkit's own settings stand.

#include <webkit2/webkit2.h>

namespace velmora {

// Starts following on the first call; `view` gets the contrast and the
// smooth scrolling for as long as it lives.
void follow_desktop_appearance(WebKitWebView* view);

}  // namespace velmora
