#pragma once
// What the shell asks of the viewer page: the one place that names the
// page's entry points (`velmora_shell`, page/shell_entries.js) or writes
// script text for the page. Each call is typed here; what the page answers
// comes back on the main thread. The bridge (bridge/) is the other road
// between the two, for the page's own calls into the shell.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

#include "base/result.h"

namespace velmora {

// The view's title and the file name offered for it (without extension),
// and, where the page built it, the count of its messages.
struct ViewName {
  std::string title;
  std::string name;
  long count = 0;
};

// A part of the printed copy in the page: `next` is the first message of
// the part after it, `count` the view's.
struct PrintedPart {
  long next = 0;
  long count = 0;
};

// A part of what the page built: `text` is "" past its end; `next` is where
// the part after it starts, in UTF-16 code units.
struct BuiltPart {
  std::string text;
  long next = 0;
};

// The page shows the view that `address` names (the address fragment's form,
// "view=15&player=176"; "" for the view shown) and builds the whole of it as
// `form`: "text", "html", or "print" (the printed copy put into the page,
// which stays there until end_print). `done` gets the view's name, or the
// page's own words of what failed. `cancellable` stops the asking.
void build_view(WebKitWebView* view, std::string_view form, const std::string& address, GCancellable* cancellable,
                std::function<void(Result<ViewName>)> done);

// The page puts the printed copy of the view that build_view("print")
// holds into the page, from its `from`th message, `count` at most, in
// place of the part before.
void build_print_part(WebKitWebView* view, long from, long count, GCancellable* cancellable,
                      std::function<void(Result<PrintedPart>)> done);

// The part of the last built text or web page from `start`, at most `units`
// UTF-16 code units, never half a character.
void take_built_part(WebKitWebView* view, long start, int units, GCancellable* cancellable,
                     std::function<void(Result<BuiltPart>)> done);

// The name of the view shown; empty texts before the page's first draw.
void ask_view_name(WebKitWebView* view, std::function<void(ViewName)> done);

// Ends a build under way and takes the printed copy out of the page.
void end_print(WebKitWebView* view);

// Shows the block of the last reader's menu in its conversation, as its
// clock link does.
void show_menu_block_in_conversation(WebKitWebView* view);

// Bookmarks the block of the last reader's menu.
void bookmark_menu_block(WebKitWebView* view);

// Switches the reader's "Readable colours".
void toggle_readable_colours(WebKitWebView* view);

// Reads the scene of the block of the last reader's menu on its own.
void read_menu_block_scene(WebKitWebView* view);

// Opens the page about the speaker of the block of the last reader's menu.
void show_menu_block_character(WebKitWebView* view);

struct UserScriptUnref {
  void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
};
using UserScriptPtr = std::unique_ptr<WebKitUserScript, UserScriptUnref>;

// Whether the desktop asks for more contrast, on the page's root element
// (data-contrast="more", or no attribute): the script that tells every page
// of the view at its start, before its first frame, and the same told to
// the page shown now.
UserScriptPtr contrast_at_start(bool more);
void tell_contrast(WebKitWebView* view, bool more);

}  // namespace velmora
