/*
 * Opens URLs and paths in outside programs and reveals files on the desktop. Page calls have their
 * arguments read at once, and the slow part then runs on a worker, which replies through the
 * responder. An open request passes the scope check before any launcher is started, whether it
 * came from a page's command or from open_url_outside.
 */
#include "commands/opener_commands.h"

#include <glib.h>

#include <fstream>
#include <iterator>

#include "bridge/command_args.h"
#include "commands/off_main_thread.h"
#include "commands/opener_scope.h"
#include "commands/reveal_items.h"

namespace velmora {

namespace {

using nlohmann::json;

// If the kernel release file cannot be read, the text stays empty and is judged like any other.
bool running_under_wsl() {
  std::ifstream release("/proc/sys/kernel/osrelease");
  const std::string text((std::istreambuf_iterator<char>(release)), std::istreambuf_iterator<char>());
  return release_mentions_wsl(text);
}

BridgeReply open_with_program(const std::string& target, const std::string& program) {
  const auto plan = named_program_plan(program, target);
  if (!plan) return BridgeReply::failure("unknown program " + program);
  if (const auto spawned = spawn_detached(*plan); !spawned) return BridgeReply::failure(spawned.fault().message);
  return BridgeReply::success(json());
}

// Tries the launch plans in order and stops at the first that starts. If none does, the reply
// carries the last failure, or the initial text when there was no plan at all.
BridgeReply open_with_default_handler(const std::string& target) {
  std::string last_error = "no launcher for the default handler";
  for (const auto& plan : default_handler_plans(target, running_under_wsl())) {
    const auto spawned = spawn_detached(plan);
    // Success means that the process was started; its exit status is not awaited.
    if (spawned) return BridgeReply::success(json());
    last_error = spawned.fault().message;
  }
  return BridgeReply::failure(last_error);
}

struct OpenRequest {
  ScopeField field;
  std::string target;
  std::optional<std::string> program;
  // The vector is copied into the worker's closure, but the scopes it points to are not, so they
  // must outlive the work.
  std::vector<const CommandScope*> scopes;  // owned by the AppContext, immutable
};

BridgeReply open_target(const OpenRequest& request) {
  // Runs on the worker, ahead of both ways of opening, so neither is reached without a match.
  if (!scope_allows(request.scopes, request.field, request.target, request.program))
    return BridgeReply::failure(scope_refusal(request.field, request.target, request.program));
  return request.program ? open_with_program(request.target, *request.program)
                         : open_with_default_handler(request.target);
}

BridgeReply reveal(const std::vector<std::string>& paths) {
  // An empty list is a success with nothing shown, and reveal_target is not asked about it.
  if (paths.empty()) return BridgeReply::success(json());
  const auto target = reveal_target(paths);
  if (!target) return BridgeReply::failure(target.fault().message);
  if (const auto shown = reveal_on_desktop(*target); !shown) return BridgeReply::failure(shown.fault().message);
  return BridgeReply::success(json());
}

// Reads the arguments now; a bad argument is answered at once.
bool handle(Invocation& invocation, Responder& respond) {
  const CommandArgs args(invocation);
  try {
    if (invocation.name == "open_url" || invocation.name == "open_path") {
      const ScopeField field = invocation.name == "open_url" ? ScopeField::url : ScopeField::path;
      OpenRequest request{field, args.required_string(field == ScopeField::url ? "url" : "path"),
                          args.optional_string("with"), invocation.scopes};
      // All arguments are read before respond is moved away, so the catch below still holds a
      // usable responder when one is bad.
      run_off_main_thread([request = std::move(request)] { return open_target(request); }, std::move(respond));
      return true;
    }
    if (invocation.name == "reveal_item_in_dir") {
      std::vector<std::string> paths = args.required_strings("paths");
      run_off_main_thread([paths = std::move(paths)] { return reveal(paths); }, std::move(respond));
      return true;
    }
  } catch (const CommandError& error) {
    respond(BridgeReply::failure(error.what()));
    return true;
  }
  // False leaves respond untouched and tells the caller that this group does not know the command.
  return false;
}

}  // namespace

// Starts the program without waiting for it. The first argument is the program, looked up in PATH,
// so the vector must not be empty.
Status spawn_detached(const ArgumentVector& argv) {
  std::vector<char*> pointers;
  for (const auto& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
  // GLib finds the end of the arguments by this null. The other pointers borrow from argv, which
  // outlives the call.
  pointers.push_back(nullptr);
  g_autoptr(GError) error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib takes care of reaping the child, so no watch is needed
  // here.
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL);
  if (!g_spawn_async(nullptr, pointers.data(), nullptr, flags, nullptr, nullptr, nullptr, &error))
    return Fault{error->message};
  return {};
}

// Takes the same road as open_url, scope check included, but without an invocation; having no
// program named, it uses the default handler.
void open_url_outside(std::string url, std::vector<const CommandScope*> scopes, Responder respond) {
  OpenRequest request{ScopeField::url, std::move(url), std::nullopt, std::move(scopes)};
  run_off_main_thread([request = std::move(request)] { return open_target(request); }, std::move(respond));
}

CommandHandler opener_commands() { return handle; }

}  // namespace velmora
