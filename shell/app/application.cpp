#include "app/application.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include <gtk/gtk.h>

#include "app/command_line_save.h"
#include "assets/asset_scheme.h"
#include "bridge/bridge_key.h"
#include "context/app_bridge.h"
#include "context/app_context.h"
#include "context/context_thread.h"
#include "context/identity.h"
#include "http/page_origin.h"
#include "window/main_window.h"

namespace velmora {

namespace {

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(kExitFatal);
}

// Built on a thread of its own with a fixed 8 MiB stack, so that building the
// context never depends on the stack the main thread was given (ulimit -s, a
// launcher's limits), and so that a fault is reported with the thread's name
// and the place where it was raised.
AppContext build_context_or_die() {
  std::optional<AppContext> context;
  try {
    run_on_thread(kContextThreadName, kContextThreadStack, [&context] { context.emplace(build_app_context()); });
  } catch (const std::system_error& error) {
    fatal(std::string("unable to create thread with 8MiB stack: ") + error.code().message());
  } catch (const ThreadFailed&) {
    fatal("the generated application context failed during its creation");
  }
  return std::move(*context);
}

void init_toolkit_or_die(const char* program) {
  // The toolkit sees the program name alone, so it reads none of its options.
  int argc = 1;
  char* argv_storage[] = {const_cast<char*>(program), nullptr};
  char** argv = argv_storage;
  g_autoptr(GError) error = nullptr;
  if (!gtk_init_with_args(&argc, &argv, nullptr, nullptr, nullptr, &error))
    fatal(std::string("Failed to initialize gtk backend!: ") + (error ? error->message : "unknown error"));
}

// The open windows by label; the loop ends when the set is empty.
class Runtime {
 public:
  Runtime(const AppContext& context, AppBridge& bridge, std::optional<SaveRequest> save, std::string link)
      : context_(context),
        bridge_(bridge),
        assets_(context.assets, std::string(kPageOrigin)),
        save_(std::move(save)),
        link_(std::move(link)) {}

  int run_loop(GtkApplication* app) {
    GMainContext* main_context = g_main_context_default();
    if (!g_main_context_acquire(main_context)) return kExitNoMainContext;
    app_ = app;
    g_signal_connect(app, "activate",
                     G_CALLBACK(+[](GApplication*, gpointer self) { static_cast<Runtime*>(self)->create_windows(); }),
                     this);
    // The first thing the loop does is the ready event: activation.
    g_idle_add_once([](gpointer app) { g_application_activate(G_APPLICATION(app)); }, app);
    while (!exit_code_) g_main_context_iteration(main_context, TRUE);
    g_main_context_release(main_context);
    return *exit_code_;
  }

 private:
  void create_windows() {
    if (save_) return save_without_window();
    for (const auto& settings : context_.manifest.windows) {
      if (!settings.create) continue;
      const WindowParts parts = create_window(app_, context_, settings, assets_, bridge_, WindowRole::reader, link_);
      windows_.emplace(settings.label, parts.window);
      g_signal_connect(parts.window, "destroy", G_CALLBACK(+[](GtkWidget* window, gpointer self) {
                         static_cast<Runtime*>(self)->forget(GTK_WINDOW(window));
                       }),
                       this);
    }
  }

  // The manifest's window, never shown, for the page that builds the view.
  void save_without_window() {
    const auto& settings = context_.manifest.windows.front();
    const WindowParts parts = create_window(app_, context_, settings, assets_, bridge_, WindowRole::offscreen);
    save_from_command_line(parts.view, std::move(*save_), [this](int status) { exit_code_ = status; });
  }

  void forget(GtkWindow* window) {
    std::erase_if(windows_, [window](const auto& entry) { return entry.second == window; });
    if (windows_.empty()) exit_code_ = 0;
  }

  const AppContext& context_;
  AppBridge& bridge_;
  AssetScheme assets_;
  GtkApplication* app_ = nullptr;
  std::map<std::string, GtkWindow*> windows_;
  std::optional<SaveRequest> save_;
  std::string link_;
  std::optional<int> exit_code_;
};

}  // namespace

int run(std::optional<SaveRequest> save, std::string link) {
  AppBridge bridge(make_bridge_key());
  const AppContext context = build_context_or_die();
  bridge.set_context(&context);

  init_toolkit_or_die(kExecutableName);
  // No identifier: the program is not single-instance, a second start opens a second window.
  g_autoptr(GtkApplication) app = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
  g_autoptr(GError) error = nullptr;
  if (!g_application_register(G_APPLICATION(app), nullptr, &error))
    fatal(std::string("error while running the application: ") + error->message);

  Runtime runtime(context, bridge, std::move(save), std::move(link));
  const int status = runtime.run_loop(app);
  bridge.finish_writes(std::chrono::seconds(2));
  // Pending asset answers may still run on worker threads: end here, before
  // the objects on this stack that they use are unwound.
  std::exit(status);
}

}  // namespace velmora
