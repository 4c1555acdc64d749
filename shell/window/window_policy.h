#pragma once
// Keeps the window's page in its web view: every navigation, new window and
// drop is judged by navigation_policy; a link that a user follows to the web
// or to mail goes to the link opener under the opener's scope.

#include <string>

#include <webkit2/webkit2.h>

#include "context/app_context.h"

namespace velmora {

// The policy lives as long as the view.
void keep_page_in_view(WebKitWebView* view, const AppContext& context, const WindowSettings& settings);

// Loads `url` as the shell's own choice. Until that load commits, the view's
// policy lets every navigation of the view and every main document through,
// whatever their origin (redirects included); a new window is judged as ever.
// A view without the policy just loads.
void load_chosen_page(WebKitWebView* view, const std::string& url);

}  // namespace velmora
