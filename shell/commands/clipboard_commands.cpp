/*
 * Collects clipboard text in parts, kept separately for each web view label, and hands the joined
 * text to the callback given at construction. Appends only store bytes; a write takes the stored
 * part, adds its own bytes, checks the whole and then delivers it.
 */
#include "commands/clipboard_commands.h"

#include <utility>

#include "http/utf8.h"

namespace velmora {

namespace {

// The result refers into the invocation's payload and is valid only as long as that is.
const Bytes& text_bytes(const Invocation& invocation) {
  const auto* bytes = std::get_if<Bytes>(&invocation.call.payload);
  if (bytes == nullptr) throw CommandError(invocation.name + " takes the text as raw bytes");
  return *bytes;
}

}  // namespace

CommandHandler ClipboardCommands::handler() {
  return sync_commands({
      {"append_text", [this](const Invocation& invocation) { return append_text(invocation); }},
      {"write_text", [this](const Invocation& invocation) { return write_text(invocation); }},
  });
}

void ClipboardCommands::forget_webview(std::string_view webview_label) {
  if (const auto kept = kept_.find(webview_label); kept != kept_.end()) kept_.erase(kept);
}

Payload ClipboardCommands::append_text(const Invocation& invocation) {
  const Bytes& bytes = text_bytes(invocation);
  std::string& kept = kept_[invocation.call.webview_label];
  // Exactly 64 MiB still passes; one byte more discards all the parts, so the next append starts a
  // new text.
  if (kept.size() + bytes.size() > kMostClipboardText) {
    forget_webview(invocation.call.webview_label);
    throw CommandError("the text is too long for the clipboard");
  }
  kept.append(bytes.begin(), bytes.end());
  return nlohmann::json();
}

Payload ClipboardCommands::write_text(const Invocation& invocation) {
  const Bytes& bytes = text_bytes(invocation);
  std::string text;
  if (const auto kept = kept_.find(invocation.call.webview_label); kept != kept_.end()) {
    text = std::move(kept->second);
    // The parts are removed before the checks, so a refused write also clears them and cannot
    // spoil the next text.
    kept_.erase(kept);
  }
  if (text.size() + bytes.size() > kMostClipboardText) throw CommandError("the text is too long for the clipboard");
  text.append(bytes.begin(), bytes.end());
  // Parts may cut a character in two: the whole is what must be UTF-8.
  if (!is_valid_utf8(text)) throw CommandError("the text is not UTF-8");
  put_(text);
  return nlohmann::json();
}

}  // namespace velmora
