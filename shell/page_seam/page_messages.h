#pragma once
// What the viewer page tells the shell unasked, through the engine's script
// messages: the one place that reads them, so that what the page sends is
// typed before the rest of the shell sees it.

#include <functional>
#include <optional>
#include <string>

#include <webkit2/webkit2.h>

namespace velmora {

// The message block under the reader's menu about to open: its text as
// shown, the same with its day before the clock, whether its clock leads to
// its conversation, its log record, its speaker (player id and the name
// shown), the link to the message, and whether it belongs to a scene that
// can be read on its own.
struct MenuBlock {
  std::string text;
  std::string text_with_day;
  bool jump = false;
  long record = -1;
  long player = 0;
  std::string name;
  std::string message_link;  // velmora-voyage:view=…&at=RECORD
  bool scene = false;
};

// What the menu about to open is over: the block, if any, and the link to
// the view shown ("" where the page gave none); and whether the reader's
// "Readable colours" is on.
struct MenuTarget {
  std::optional<MenuBlock> block;
  std::string view_link;
  bool readable_colours = false;
};

// `named` gets each `reader_menu` message of the view's pages. It runs on
// the main thread, before the engine asks for the menu, as long as the view
// lives.
void on_menu_target(WebKitWebView* view, std::function<void(MenuTarget)> named);

}  // namespace velmora
