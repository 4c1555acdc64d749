#pragma once
// Keeps the window's page in its web view: every navigation, new window and
// drop is judged by navigation_policy; a link that a user follows to the web
// or to mail goes to the link opener under the opener's scope.

#include <string>

#include <webkit2/webkit2.h>

#include "app/app_context.h"

namespace velmora {

// The policy lives as long as the view.
void keep_page_in_view(WebKitWebView* view, const AppContext& context, const WindowSettings& settings);

// Loads `url` as the shell's own choice: the policy lets this one load through
// whatever its origin (a page the shell itself decided to show).
void load_chosen_page(WebKitWebView* view, const std::string& url);

}  // namespace velmora
