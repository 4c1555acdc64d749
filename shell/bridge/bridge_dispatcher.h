#pragma once
// Judges and routes every bridge call, on the main thread: the key, the
// caller's origin, the access check for group commands, then the handler.

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/bridge_call.h"
#include "bridge/permission_tables.h"

namespace velmora {

struct Invocation {
  BridgeCall call;
  std::string name;                         // "greet", or "open_url" of "plugin:opener|open_url"
  bool local_origin = false;                // the page has the application's own origin
  std::vector<const CommandScope*> scopes;  // of the matching allowed entries; group commands only
};

// Sends the reply of one call; called exactly once, on the main thread.
using Responder = std::function<void(BridgeReply)>;

// Handles a call and responds now or later. Returns false, leaving both
// arguments untouched, for a command it does not know.
using CommandHandler = std::function<bool(Invocation& invocation, Responder& respond)>;

// A failure whose message is the rejection text.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A handler for commands that answer at once: each function returns the reply
// body or throws CommandError.
using SyncCommand = std::function<Payload(const Invocation&)>;
CommandHandler sync_commands(std::map<std::string, SyncCommand, std::less<>> commands);

class BridgeDispatcher {
 public:
  using Log = std::function<void(std::string_view line)>;

  explicit BridgeDispatcher(std::string key, Log log = {});

  // Until the tables arrive every group command is refused.
  void set_permissions(const PermissionTables* permissions) { permissions_ = permissions; }
  void set_application_handler(CommandHandler handler) { application_ = std::move(handler); }
  void add_group(std::string group, CommandHandler handler);

  // False when the call carried a wrong key: it is dropped, `respond` is never
  // called and one line goes to the log.
  bool dispatch(BridgeCall call, Responder respond) const;

  // Whether `key` is the bridge key (compared in constant time), for a channel
  // that reads no more of a call that will be dropped.
  bool key_matches(std::string_view key) const;

 private:
  void route(Invocation invocation, Responder respond) const;

  std::string key_;
  Log log_;
  const PermissionTables* permissions_ = nullptr;
  CommandHandler application_;
  std::map<std::string, CommandHandler, std::less<>> groups_;
};

}  // namespace velmora
