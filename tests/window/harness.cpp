/*
 * Runs the application's window inside the test process and turns asynchronous GTK and WebKit work
 * into blocking calls. One lazily built application is shared by the harnesses of a process; its
 * asset override logs each request and then holds it, answers it from the test's overrides or
 * leaves it to the store. Waiting comes down to wait_until, which turns the default main loop
 * until a callback has changed some state. Overrides and the request log belong to the shared
 * application, so the destructor clears the overrides and the constructor empties the log.
 */
#include "harness.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>

#include "assets/asset_request_path.h"
#include "assets/asset_scheme.h"
#include "bridge/bridge_key.h"
#include "context/app_bridge.h"
#include "http/page_origin.h"
#include "window/main_window.h"
#include "window/window_policy.h"

namespace velmora::testing {

namespace {

using Answer = std::function<std::optional<HttpResponse>(const std::string& path)>;

// XDG_DATA_HOME set to a scratch folder before the bridge reads it, and
// removed when the process ends.
struct ScratchDataHome {
  std::string path;
  ScratchDataHome() {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/velmora-window-data-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a scratch data folder");
    path = pattern;
    setenv("XDG_DATA_HOME", path.c_str(), 1);
    // atexit takes a plain function, which cannot capture, so the path travels through a static.
    // The static is constructed before the handler is registered, and therefore still exists when
    // the handler runs.
    static std::string removed;
    removed = path;
    std::atexit([] { std::filesystem::remove_all(removed); });
  }
};

// One application per test process, as in the real program: the schemes
// live on the shared web context and are registered once.
struct TestApplication {
  // Members are initialised in this order: the scratch folder has to be in place before the
  // context and the bridge are built.
  ScratchDataHome data_home;
  AppContext context = build_app_context();
  AppBridge bridge{make_bridge_key()};
  AssetScheme assets{context.assets, std::string(kPageOrigin)};
  GtkApplication* app = nullptr;
  std::map<std::string, HttpResponse> fixed;
  Answer answer;
  std::vector<std::string> requested;
  std::set<std::string> held_paths;
  std::vector<std::pair<std::string, std::function<void()>>> held;  // path, answer from the store

  TestApplication() {
    bridge.set_context(&context);
    int argc = 1;
    char program[] = "window-tests";
    char* argv_storage[] = {program, nullptr};
    char** argv = argv_storage;
    if (!gtk_init_check(&argc, &argv)) throw std::runtime_error("no display: run the window tests under Xvfb");
    // A non-unique application claims no bus name, so test processes running side by side do not
    // hand their activation to one another.
    app = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
    // Registering emits the startup signal, which GTK requires before windows are added to the
    // application.
    g_application_register(G_APPLICATION(app), nullptr, nullptr);
    assets.set_override([this](const HttpRequest& request, AssetScheme::Reply reply) {
      const std::string path = "/" + asset_request_path(request.url, kPageOrigin);
      requested.push_back(path);
      // Holding takes precedence over both kinds of override: a path that is held and also has a
      // fixed response is later answered from the store. The request is copied into the closure
      // because the reference ends with this call.
      if (held_paths.contains(path)) {
        held.emplace_back(path, [this, request, reply = std::move(reply)] { reply(assets.handler().handle(request)); });
        return true;
      }
      std::optional<HttpResponse> response;
      // A fixed response wins over the answer function, and is copied so that it can serve the
      // same path again.
      if (const auto it = fixed.find(path); it != fixed.end()) response = it->second;
      else if (answer) response = answer(path);
      if (!response) return false;
      reply(std::move(*response));
      return true;
    });
  }
};

TestApplication& application() {
  static auto* instance = new TestApplication();  // lives until the process ends, like the real one
  return *instance;
}

// The finished event also follows a failed load, so the flag says that loading ended, not that it
// succeeded.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer loaded) {
  if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(loaded) = true;
}

struct EvalResult {
  bool done = false;
  std::string json;
  std::string error;
};

// The callback owns one reference, so a script that outlives its wait still
// has somewhere to write.
void on_eval_done(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<EvalResult>> owner(static_cast<std::shared_ptr<EvalResult>*>(data));
  EvalResult* out = owner->get();
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value == nullptr) {
    out->error = error ? error->message : "unknown script error";
  } else {
    g_autofree char* text = jsc_value_to_string(value);
    out->json = text ? text : "null";
  }
  out->done = true;
}

}  // namespace

const AppContext& WindowHarness::context() { return application().context; }

std::string WindowHarness::reader_folder() { return application().data_home.path + "/velmora-voyage-history"; }

void WindowHarness::override_asset(const std::string& path, HttpResponse response) {
  application().fixed[path] = std::move(response);
}

void WindowHarness::override_assets(Answer answer) { application().answer = std::move(answer); }

// Held requests are answered here too, so none stays waiting once its rule is gone.
void WindowHarness::clear_overrides() {
  application().fixed.clear();
  application().answer = nullptr;
  application().held_paths.clear();
  release_held();
}

void WindowHarness::hold_asset(const std::string& path) { application().held_paths.insert(path); }

std::size_t WindowHarness::held_count() { return application().held.size(); }

void WindowHarness::release_held() {
  // The list is moved out before any reply runs, so a request held meanwhile joins a new list
  // instead of changing the one being walked.
  auto held = std::move(application().held);
  application().held.clear();
  for (auto& [path, answer] : held) answer();
}

// Refers to the live list: it grows as the main loop turns, and reload() or a new harness empties
// it.
const std::vector<std::string>& WindowHarness::requested_paths() { return application().requested; }

WindowHarness::WindowHarness(const std::string& link) {
  TestApplication& app = application();
  // Emptied before the window exists, so that the log includes the first page's own requests.
  app.requested.clear();
  const WindowSettings* settings = app.context.manifest.window("main");
  if (settings == nullptr) throw std::runtime_error("the manifest has no window \"main\"");
  const WindowParts parts =
      create_window(app.app, app.context, *settings, app.assets, app.bridge, WindowRole::reader, link);
  window_ = parts.window;
  view_ = parts.view;
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), &loaded_);
  if (!wait_for_load(20s)) throw std::runtime_error("the page did not load");
}

WindowHarness::~WindowHarness() {
  // The handler writes to loaded_ in this object, so it is disconnected before the view goes away.
  // The closing pump lets the loop work off what the destruction and the released replies left
  // queued.
  g_signal_handlers_disconnect_by_data(view_, &loaded_);
  gtk_widget_destroy(GTK_WIDGET(window_));
  clear_overrides();
  pump(50ms);
}

bool WindowHarness::wait_for_load(std::chrono::milliseconds timeout) {
  return wait_until([this] { return loaded_; }, timeout);
}

void WindowHarness::load(const std::string& url) {
  // Reset before the load starts; otherwise the flag left by the previous page would end the wait
  // at once. Unlike reload(), this keeps the request log.
  loaded_ = false;
  load_chosen_page(view_, url.empty() ? std::string(kPageOrigin) : url);
  if (!wait_for_load(20s)) throw std::runtime_error("the page did not load: " + url);
}

void WindowHarness::reload() {
  loaded_ = false;
  application().requested.clear();
  webkit_web_view_reload(view_);
  if (!wait_for_load(20s)) throw std::runtime_error("the page did not reload");
}

bool WindowHarness::wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // A periodic wake-up keeps the loop turning while nothing else happens.
  const guint tick = g_timeout_add(
      5, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  // Checked once before the loop, so a condition that already holds succeeds even with a zero
  // timeout. Each iteration may block until an event arrives, so the deadline is only looked at
  // between events.
  bool met = condition();
  while (!met && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    met = condition();
  }
  g_source_remove(tick);
  return met;
}

void WindowHarness::pump(std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  // The limit is a second longer than the duration, so that the condition ends the wait: for 50 ms
  // the limit is 1050 ms.
  wait_until([&] { return std::chrono::steady_clock::now() >= deadline; }, duration + 1s);
}

nlohmann::json WindowHarness::eval(const std::string& body, std::chrono::milliseconds timeout) {
  // The inner async function lets the body use return and await freely. An undefined result is
  // turned into null because JSON.stringify would give no text for it.
  const std::string wrapped = "const value = await (async () => {\n" + body +
                              "\n})();\nreturn JSON.stringify(value === undefined ? null : value);";
  auto result = std::make_shared<EvalResult>();
  // The null world name runs the script in the page's own world, where it sees the page's globals.
  webkit_web_view_call_async_javascript_function(view_, wrapped.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_eval_done, new std::shared_ptr<EvalResult>(result));
  if (!wait_until([&] { return result->done; }, timeout)) throw std::runtime_error("script timed out: " + body);
  if (!result->error.empty()) throw std::runtime_error("script failed: " + result->error + "\n" + body);
  return nlohmann::json::parse(result->json);
}

bool WindowHarness::wait_for_page(const std::string& expression, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // Each evaluation gets the full timeout, so one begun just before the deadline can stretch the
    // wait to nearly twice its length. An expression that throws ends the wait with an exception,
    // not with false.
    if (eval("return Boolean(" + expression + ");", timeout).get<bool>()) return true;
    pump(20ms);
  }
  return false;
}

}  // namespace velmora::testing
