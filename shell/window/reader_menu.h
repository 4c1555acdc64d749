#pragma once
// The web view's context menu as a reader's menu: the engine's items that act
// on a selection or a field (and "Inspect Element" where developer tools are
// on), never navigation or opening and saving links and images; over a message
// block "Copy message", "Copy message with day", where its clock is a link
// "Show in its conversation", "About NAME" (the page about its speaker),
// "Bookmark this message" and "Copy link to this message"; and everywhere
// "Copy link to this view", "Print…" and "Save view as…", which take the
// whole view, and the reader's choice "Readable colours". The page names
// the block under the pointer or the caret through the "reader_menu"
// script message.

#include <webkit2/webkit2.h>

namespace velmora {

// What it keeps lives as long as the view.
void add_reader_menu(WebKitWebView* view);

}  // namespace velmora
