#pragma once
// The bar over the top of the page that tells what printing or saving is
// doing: a line with Cancel while the work runs, where a saved file went
// (with "Open folder"), and what went wrong when it failed. It lies over
// the page, in the overlay that holds the web view, and moves nothing.

#include <functional>
#include <string>

#include <webkit2/webkit2.h>

namespace velmora {

// `cancel` is null where the work cannot be cancelled.
void show_save_progress(WebKitWebView* view, const std::string& text, std::function<void()> cancel);
// A new line for the work under way, unless it is being cancelled.
void update_save_progress(WebKitWebView* view, const std::string& text);
void show_save_fault(WebKitWebView* view, const std::string& text);
// `open_folder` runs on "Open folder"; the bar stays until closed.
void show_save_done(WebKitWebView* view, const std::string& text, std::function<void()> open_folder);
void hide_save_bar(WebKitWebView* view);
// Whether work that the bar tells of runs now.
bool save_running(WebKitWebView* view);

}  // namespace velmora
