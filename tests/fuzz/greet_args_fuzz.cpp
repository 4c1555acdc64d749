// greet's argument decoding, through the application's command handler as
// the dispatcher calls it. Input: one byte of mode, then the payload: JSON
// text (mode even) or raw bytes (mode odd). Text that is not JSON is sent as
// a JSON string holding it, so every input reaches the command.

#include <nlohmann/json.hpp>

#include "bridge/bridge_reply.h"
#include "commands/greet_command.h"
#include "fuzz_check.h"

namespace {

using nlohmann::json;

constexpr std::string_view kPrefix = "invalid args `name` for command `greet`: ";

bool is_json_text(const velmora::Bytes& body) {
  return !json::parse(body.begin(), body.end(), nullptr, false).is_discarded();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool raw = data[0] % 2 == 1;
  const std::string_view text = velmora::fuzz::as_text(data + 1, size - 1);

  velmora::Invocation invocation;
  invocation.name = "greet";
  invocation.call.command = "greet";
  if (raw) {
    invocation.call.payload = velmora::Bytes(data + 1, data + size);
  } else {
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) value = json(std::string(text));  // may hold invalid UTF-8
    invocation.call.payload = std::move(value);
  }

  int replies = 0;
  velmora::BridgeReply reply;
  velmora::Responder respond = [&](velmora::BridgeReply r) {
    ++replies;
    reply = std::move(r);
  };
  FUZZ_CHECK(velmora::application_commands()(invocation, respond));
  FUZZ_CHECK(replies == 1);
  FUZZ_CHECK(std::holds_alternative<json>(reply.body));
  const json& body = std::get<json>(reply.body);
  FUZZ_CHECK(body.is_string());

  // What the payload says decides the reply, and nothing else.
  const json* payload = raw ? nullptr : &std::get<json>(invocation.call.payload);
  const json* name =
      payload != nullptr && payload->is_object() && payload->contains("name") ? &(*payload)["name"] : nullptr;
  const std::string said = body.get<std::string>();
  if (name != nullptr && name->is_string()) {
    FUZZ_CHECK(reply.ok);
    FUZZ_CHECK(said == "Hello, " + name->get<std::string>() + "! You've been greeted from C++!");
  } else {
    FUZZ_CHECK(!reply.ok);
    FUZZ_CHECK(said.starts_with(kPrefix));
    const std::string_view detail = std::string_view(said).substr(kPrefix.size());
    if (raw) FUZZ_CHECK(detail == "command greet expected a value for key name but the IPC call used a bytes payload");
    else if (name == nullptr) FUZZ_CHECK(detail == "command greet missing required key name");
    else FUZZ_CHECK(detail.starts_with("[json.exception.type_error.302] type must be string, but is "));
  }

  // Both channels can carry the reply back: the answer is JSON text, the script
  // holds only ASCII.
  const velmora::HttpResponse answer = velmora::reply_response(reply);
  FUZZ_CHECK(answer.status == 200);
  FUZZ_CHECK(is_json_text(answer.body));
  const std::string script = velmora::reply_script(reply, 1, 2);
  for (char c : script) FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
  return 0;
}
