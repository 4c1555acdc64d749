#pragma once
// `--save FILE [--view VIEW]`: the page loads in a window that is never
// shown, shows the view, and the file is written; then the program ends,
// silently with status 0, or with one line on standard error and status 2.

#include <functional>

#include <webkit2/webkit2.h>

#include "saving/view_saver.h"

namespace velmora {

// `end(status)` runs once, when the file is written or has failed.
void save_from_command_line(WebKitWebView* view, SaveRequest request, std::function<void(int status)> end);

}  // namespace velmora
