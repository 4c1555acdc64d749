#pragma once
// The `clipboard` command group: write_text puts a text on the desktop's
// clipboard. The text is the call's raw bytes, UTF-8, so that a copy of
// megabytes crosses without a JSON string's escaping on either side, and
// the page hands it over without waiting for the clipboard.

#include <functional>
#include <string_view>

#include "bridge/bridge_dispatcher.h"

namespace velmora {

// Puts `text`, valid UTF-8, on the clipboard.
using PutOnClipboard = std::function<void(std::string_view text)>;

CommandHandler clipboard_commands(PutOnClipboard put);

}  // namespace velmora
