#pragma once
// The bar above the page that tells what printing or saving is doing: a
// line with Cancel while the work runs, and what went wrong when it failed.

#include <functional>
#include <string>

#include <webkit2/webkit2.h>

namespace velmora {

// `cancel` is null where the work cannot be cancelled.
void show_save_progress(WebKitWebView* view, const std::string& text, std::function<void()> cancel);
void show_save_fault(WebKitWebView* view, const std::string& text);
void hide_save_bar(WebKitWebView* view);
// Whether work that the bar tells of runs now.
bool save_running(WebKitWebView* view);

}  // namespace velmora
