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
// its conversation, its log record, and its speaker (player id and the
// name shown).
struct MenuBlock {
  std::string text;
  std::string text_with_day;
  bool jump = false;
  long record = -1;
  long player = 0;
  std::string name;
};

// `named` gets each `reader_menu` message of the view's pages: the block, or
// nothing when the menu opens over none. It runs on the main thread, before
// the engine asks for the menu, as long as the view lives.
void on_menu_block(WebKitWebView* view, std::function<void(std::optional<MenuBlock>)> named);

}  // namespace velmora
