#pragma once
// Printing and saving the view of a window's page, as Ctrl+P and Ctrl+S and
// the reader's menu ask: the toolkit's print dialog, and the desktop's file
// chooser (through the portal where there is one) with the view's title as
// the name and a filter for each form; the bar over the page tells what
// runs, with Cancel, where a saved file went, and what failed.

#include <functional>
#include <string>

#include <webkit2/webkit2.h>

#include "saving/save_form.h"

namespace velmora {

void print_view(WebKitWebView* view);
void save_view_as(WebKitWebView* view);

// What the file chooser's choice starts: the whole view into `file`, with
// the bar over the page while it runs, and once it is written or has failed.
void save_view_to(WebKitWebView* view, const std::string& title, const std::string& file, SaveForm form);

// What "Open folder" does with a file saved from the view: the window gives
// it the desktop's file manager. Without one, the bar offers no such button.
using FolderOpener = std::function<void(const std::string& file)>;
void set_folder_opener(WebKitWebView* view, FolderOpener open);

}  // namespace velmora
