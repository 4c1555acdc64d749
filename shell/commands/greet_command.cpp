/*
 * Answers a required name with a greeting: "Ada" gives "Hello, Ada! You've been greeted from C++!"
 */
#include "commands/greet_command.h"

#include "bridge/command_args.h"

namespace velmora {

Payload greet(const Invocation& invocation) {
  const std::string name = CommandArgs(invocation).required_string("name");
  return nlohmann::json("Hello, " + name + "! You've been greeted from " + std::string(kNativeSideName) + "!");
}

CommandHandler application_commands() { return sync_commands({{"greet", greet}}); }

}  // namespace velmora
