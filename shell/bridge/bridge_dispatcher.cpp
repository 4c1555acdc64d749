/*
 * A call enters through dispatch(), which checks its key, records whether the page is local, and
 * passes it to route(). A plain command goes to the application handler; a group command must
 * first match an entry in the permission tables, and then goes to the handler registered for its
 * group. A handler that returns false leaves the responder usable, so route() itself sends the
 * "not found" reply.
 */
#include "bridge/bridge_dispatcher.h"

#include <cstdio>
#include <optional>

#include "bridge/bridge_key.h"
#include "bridge/command_name.h"
#include "http/page_origin.h"

namespace velmora {

namespace {

void log_to_stderr(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace

CommandHandler sync_commands(std::map<std::string, SyncCommand, std::less<>> commands) {
  return [commands = std::move(commands)](Invocation& invocation, Responder& respond) {
    const auto it = commands.find(invocation.name);
    // Returning before the responder is touched lets route() answer for an unknown name.
    if (it == commands.end()) return false;
    try {
      respond(BridgeReply::success(it->second(invocation)));
    } catch (const CommandError& error) {
      respond(BridgeReply::failure(error.what()));
    }
    return true;
  };
}

BridgeDispatcher::BridgeDispatcher(std::string key, Log log)
    : key_(std::move(key)), log_(log ? std::move(log) : Log(log_to_stderr)) {}

void BridgeDispatcher::add_group(std::string group, CommandHandler handler) {
  groups_.insert_or_assign(std::move(group), std::move(handler));
}

bool BridgeDispatcher::key_matches(std::string_view key) const { return keys_equal(key, key_); }

bool BridgeDispatcher::dispatch(BridgeCall call, Responder respond) const {
  if (!key_matches(call.key)) {
    log_("velmora: dropped a bridge call that carried a wrong key");
    return false;
  }
  Invocation invocation;
  // The origin is read before the call is moved into the invocation, which would leave page_url
  // unspecified.
  invocation.local_origin = origin_of(call.page_url) == kPageOrigin;
  invocation.call = std::move(call);
  route(std::move(invocation), std::move(respond));
  return true;
}

void BridgeDispatcher::route(Invocation invocation, Responder respond) const {
  const std::string& command = invocation.call.command;
  const auto group_command = split_group_command(command);
  if (!group_command) {
    invocation.name = command;
    const std::string not_found = "Command " + command + " not found";
    if (!application_ || !application_(invocation, respond)) respond(BridgeReply::failure(not_found));
    return;
  }

  const CallerIdentity caller{invocation.call.window_label, invocation.call.webview_label,
                              origin_of(invocation.call.page_url)};
  // Without tables the list is empty, which the next check treats as a refusal.
  const auto matches = permissions_ ? permissions_->check(command, caller) : std::vector<AccessMatch>{};
  if (matches.empty()) {
    respond(BridgeReply::failure("Command " + command + " not allowed by ACL"));
    return;
  }
  for (const auto& match : matches)
    if (match.scope != nullptr) invocation.scopes.push_back(match.scope);
  invocation.name = std::string(group_command->name);
  // Built before the handler runs, since the handler receives the invocation by mutable reference.
  const std::string not_found = "Command " + invocation.name + " not found";
  const auto group = groups_.find(group_command->group);
  if (group == groups_.end() || !group->second(invocation, respond)) respond(BridgeReply::failure(not_found));
}

}  // namespace velmora
