#include "commands/clipboard_commands.h"

#include <utility>

#include "http/utf8.h"

namespace velmora {

CommandHandler clipboard_commands(PutOnClipboard put) {
  auto write_text = [put = std::move(put)](const Invocation& invocation) -> Payload {
    const auto* bytes = std::get_if<Bytes>(&invocation.call.payload);
    if (bytes == nullptr) throw CommandError("write_text takes the text as raw bytes");
    if (!is_valid_utf8(*bytes)) throw CommandError("the text is not UTF-8");
    put(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return nlohmann::json();
  };
  return sync_commands({{"write_text", std::move(write_text)}});
}

}  // namespace velmora
