#pragma once
// Drives the application's real window and web view from a test: the window
// is built by the application's own code (same schemes, same injected
// scripts), scripts run in the page and their results come back as JSON.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <nlohmann/json.hpp>

#include "context/app_context.h"
#include "http/http_types.h"

namespace velmora::testing {

using namespace std::chrono_literals;

class WindowHarness {
 public:
  // Opens the manifest's main window and waits until its page has loaded;
  // with `link`, as the command line opens it at a link.
  explicit WindowHarness(const std::string& link = {});
  ~WindowHarness();
  WindowHarness(const WindowHarness&) = delete;
  WindowHarness& operator=(const WindowHarness&) = delete;

  // Answers requests for `path` (as the page asks for it, e.g.
  // "/json/translate.json") with `response` instead of the store's file.
  // Takes effect for requests made after the call; reload() to start over.
  static void override_asset(const std::string& path, HttpResponse response);
  // Answers each request whose path matches through `answer`, or leaves it to
  // the store when it returns nothing.
  static void override_assets(std::function<std::optional<HttpResponse>(const std::string& path)> answer);
  // Keeps requests for `path` waiting until release_held() answers them from the store.
  static void hold_asset(const std::string& path);
  static std::size_t held_count();
  static void release_held();
  static void clear_overrides();
  // Paths that the asset scheme was asked for since the harness opened, in order.
  static const std::vector<std::string>& requested_paths();

  // Runs `body` as the body of an async function in the page and returns its
  // result (awaited) through JSON. Throws on a script error or time-out.
  nlohmann::json eval(const std::string& body, std::chrono::milliseconds timeout = 10s);

  // Spins the main loop until `condition` holds; false on time-out.
  bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);
  // Polls a page expression until it is truthy; false on time-out.
  bool wait_for_page(const std::string& expression, std::chrono::milliseconds timeout = 20s);
  // Spins the main loop for a while.
  void pump(std::chrono::milliseconds duration);

  // Loads `url` in the web view as the shell's own choice, which its navigation
  // policy lets through (the page origin when empty), and waits for the load.
  void load(const std::string& url = {});
  void reload();

  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }
  static const AppContext& context();
  // The reader's data folder of this test process: a fresh scratch folder
  // (XDG_DATA_HOME), so that no test reads what another wrote, nor the
  // bookmarks of the account that runs them.
  static std::string reader_folder();

 private:
  bool wait_for_load(std::chrono::milliseconds timeout);

  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool loaded_ = false;
};

}  // namespace velmora::testing
