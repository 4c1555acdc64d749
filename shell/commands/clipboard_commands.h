#pragma once
// The `clipboard` command group: a text put on the desktop's clipboard. The
// text is the calls' raw bytes, UTF-8, so that a copy of megabytes crosses
// without a JSON string's escaping on either side; a long one comes in
// parts, each call short for the page that sends it: append_text keeps a
// part, write_text puts the parts kept and its own on the clipboard.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "bridge/bridge_dispatcher.h"

namespace velmora {

// Puts `text`, valid UTF-8, on the clipboard.
using PutOnClipboard = std::function<void(std::string_view text)>;

// The most that the parts of one text may hold.
inline constexpr std::size_t kMostClipboardText = std::size_t{64} << 20;

class ClipboardCommands {
 public:
  explicit ClipboardCommands(PutOnClipboard put) : put_(std::move(put)) {}

  // The group's handler; it refers to this object, which must outlive it.
  CommandHandler handler();

  // Drops the parts that a web view's page kept and can no longer finish.
  void forget_webview(std::string_view webview_label);

 private:
  Payload append_text(const Invocation& invocation);
  Payload write_text(const Invocation& invocation);

  PutOnClipboard put_;
  std::map<std::string, std::string, std::less<>> kept_;  // by web view label
};

}  // namespace velmora
