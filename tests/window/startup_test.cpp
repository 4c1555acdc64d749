// Starts the real executable the way a user does and watches it from outside:
// its window through the window manager, its end through the exit status.

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "desktop_tools.h"
#include "engine_processes.h"

namespace {

using namespace std::chrono_literals;
using velmora::testing::output_of;

// Also goes unescaped into the pattern of app_windows(), so it must stay free of characters that
// are special in a regular expression.
constexpr const char* kTitle = "Velmora Voyage - History 2025";

// How the program ended: its exit status, or -1 if a signal ended it, and all that it wrote to
// standard error.
struct Finished {
  int status;
  std::string err;
};

// One run of the executable, with its scratch folder and error file. Its lifetime bounds the
// process: the destructor kills a program that still runs, so a failed assertion leaves no window
// behind for the next test.
class App {
 public:
  explicit App(std::vector<const char*> extra_args = {}, bool with_display = true) {
    g_autoptr(GSubprocessLauncher) launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
    if (!with_display) {
      // Taken out of the child's environment only; this process keeps its display.
      g_subprocess_launcher_unsetenv(launcher, "DISPLAY");
      g_subprocess_launcher_unsetenv(launcher, "WAYLAND_DISPLAY");
    }
    // The reader's files (bookmarks, the reading position) in a scratch
    // folder, never in the account's own.
    data_home_ = g_dir_make_tmp("velmora-startup-data-XXXXXX", nullptr);
    g_subprocess_launcher_setenv(launcher, "XDG_DATA_HOME", data_home_, TRUE);
    // A file rather than a pipe: nobody has to drain it while the program runs.
    err_path_ = g_build_filename(g_get_tmp_dir(), "velmora-startup-XXXXXX", nullptr);
    // g_mkstemp fills in the name in place and creates the file. Only the name is needed, so the
    // descriptor is closed at once.
    g_close(g_mkstemp(err_path_), nullptr);
    g_subprocess_launcher_set_stderr_file_path(launcher, err_path_);
    std::vector<const char*> argv{VELMORA_EXECUTABLE};
    argv.insert(argv.end(), extra_args.begin(), extra_args.end());
    // The spawn call finds the end of the arguments by this null.
    argv.push_back(nullptr);
    process_ = g_subprocess_launcher_spawnv(launcher, argv.data(), nullptr);
  }
  ~App() {
    // The identifier is null once the process has been reaped, and then there is nothing left to
    // kill.
    if (process_ != nullptr && g_subprocess_get_identifier(process_) != nullptr) g_subprocess_force_exit(process_);
    g_clear_object(&process_);
    g_unlink(err_path_);
    g_free(err_path_);
    if (data_home_ != nullptr) std::filesystem::remove_all(data_home_);
    g_free(data_home_);
  }

  pid_t pid() const {
    const char* id = g_subprocess_get_identifier(process_);
    // 0 stands for a process that has already ended.
    return id != nullptr ? static_cast<pid_t>(std::stol(id)) : 0;
  }

  // Waits for the end; nothing on time-out.
  std::optional<Finished> wait(std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The identifier goes away once GLib has reaped the process.
    while (g_subprocess_get_identifier(process_) != nullptr) {
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(20ms);
    }
    // Returns at once, since the process is already reaped; the exit status may be read after it.
    g_subprocess_wait(process_, nullptr, nullptr);
    g_autofree char* err = nullptr;
    g_file_get_contents(err_path_, &err, nullptr, nullptr);
    // An exit status exists only after a normal exit. A crash gives -1, which no test takes for
    // success.
    const int status = g_subprocess_get_if_exited(process_) ? g_subprocess_get_exit_status(process_) : -1;
    return Finished{status, err ? err : ""};
  }

 private:
  GSubprocess* process_ = nullptr;
  char* err_path_ = nullptr;
  char* data_home_ = nullptr;
};

// X ids of the windows titled `kTitle`, as the window manager lists them.
std::vector<std::string> app_windows() {
  std::vector<std::string> ids;
  const std::string listing = output_of({"wmctrl", "-l"});
  // wmctrl prints id, desktop, host and title on each line. The group captures the id, `.*` skips
  // to the title, and `multiline` makes ^ and $ match at each line rather than only at the ends of
  // the listing.
  std::regex line("^(0x[0-9a-f]+) .*" + std::string(kTitle) + "$", std::regex::multiline);
  for (std::sregex_iterator it(listing.begin(), listing.end(), line), end; it != end; ++it) ids.push_back((*it)[1]);
  return ids;
}

// Asks for the exact number, so it serves for windows that open as well as for windows that close.
bool wait_for_windows(std::size_t count, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (app_windows().size() == count) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// Asks the window manager to close the window, as its close button does; the program ends by
// itself and its exit status can be checked.
void close_window(const std::string& id) { output_of({"wmctrl", "-i", "-c", id.c_str()}); }

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    if (g_getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (scripts/with-display)";
    // Windows are found by title across the whole display, so a leftover one would be counted as
    // this test's.
    ASSERT_TRUE(app_windows().empty()) << "a window of an earlier test is still open";
  }
};

// Not part of the Startup fixture, which skips its tests when there is no display.
TEST(StartupWithoutDisplay, EndsWith101AndTheToolkitError) {
  App app({}, false);
  const auto end = app.wait(30s);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, 101);
  EXPECT_NE(end->err.find("Failed to initialize gtk backend!: "), std::string::npos) << end->err;
  // Something must follow the fixed prefix: the toolkit's own account of the error.
  EXPECT_GT(end->err.size(), std::string("Failed to initialize gtk backend!: \n").size()) << end->err;
}

TEST_F(Startup, OpensTheWindowAtItsSizeAndEndsWithZeroWhenClosed) {
  // Toolkit options on the command line are not read: this one would break the start.
  App app({"--display=:999", "--g-fatal-warnings", "anything"});
  ASSERT_TRUE(wait_for_windows(1, 30s));
  const std::string id = app_windows().front();
  const std::string info = output_of({"xwininfo", "-id", id.c_str()});
  // 1024 by 768 is also the size that F11 must give back in the test further down.
  EXPECT_NE(info.find("Width: 1024"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 768"), std::string::npos) << info;
  const std::string state = output_of({"xprop", "-id", id.c_str(), "_NET_WM_STATE", "WM_CLASS"});
  EXPECT_EQ(state.find("_NET_WM_STATE_MAXIMIZED"), std::string::npos) << state;
  EXPECT_EQ(state.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << state;
  const std::string icon = output_of({"xprop", "-id", id.c_str(), "_NET_WM_ICON"});
  EXPECT_NE(icon.find("Icon (32 x 32)"), std::string::npos) << icon.substr(0, 200);

  close_window(id);
  const auto end = app.wait(30s);
  ASSERT_TRUE(end) << "the process did not end when its window closed";
  EXPECT_EQ(end->status, 0) << end->err;
}

TEST_F(Startup, TwoStartsRunTwoIndependentWindows) {
  App first;
  ASSERT_TRUE(wait_for_windows(1, 30s));
  App second;
  ASSERT_TRUE(wait_for_windows(2, 30s));
  // Either program may own the first window in the list; the checks hold whichever of the two ends
  // first.
  close_window(app_windows().front());
  ASSERT_TRUE(wait_for_windows(1, 30s));
  // One process has ended with 0; the other keeps its window.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(app_windows().size(), 1u);
  close_window(app_windows().front());
  const auto a = first.wait(30s), b = second.wait(30s);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->status, 0);
  EXPECT_EQ(b->status, 0);
}

// The window is closed as soon as it is listed, with none of the pauses that other tests make for
// the page to load.
TEST_F(Startup, ClosingWhileThePageStillLoadsEndsWithZero) {
  App app;
  ASSERT_TRUE(wait_for_windows(1, 30s));
  close_window(app_windows().front());
  const auto end = app.wait(30s);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, 0) << end->err;
}

// Presses `keys` (xdotool's names) in window `id`, focused as a user's click focuses it.
void press_in(const std::string& id, const char* keys) {
  // --sync returns only once the window is active, so the keys that follow do not go to another
  // window.
  output_of({"xdotool", "windowactivate", "--sync", id.c_str()});
  output_of({"xdotool", "key", "--clearmodifiers", keys});
}

TEST_F(Startup, CtrlQAndCtrlWEndTheProgramWithZero) {
  for (const char* keys : {"ctrl+q", "ctrl+w"}) {
    // A fresh program for each shortcut, since the one before has ended.
    App app;
    ASSERT_TRUE(wait_for_windows(1, 30s)) << keys;
    std::this_thread::sleep_for(2s);  // the page loaded: the keys work wherever the focus is
    press_in(app_windows().front(), keys);
    const auto end = app.wait(30s);
    ASSERT_TRUE(end) << keys << ": the process did not end";
    EXPECT_EQ(end->status, 0) << keys << end->err;
    EXPECT_TRUE(app_windows().empty()) << keys;
  }
}

using Size = std::pair<std::string, std::string>;

// Width and height as xwininfo prints them ("Width: 1024").
Size size_in(const std::string& info) {
  std::smatch width;
  std::smatch height;
  std::regex_search(info, width, std::regex("Width: ([0-9]+)"));
  std::regex_search(info, height, std::regex("Height: ([0-9]+)"));
  // Without a match these are empty strings, so a window that is gone gives a pair that equals no
  // real size.
  return {width[1], height[1]};
}

Size window_size(const std::string& id) { return size_in(output_of({"xwininfo", "-id", id.c_str()})); }

// The window manager resizes in its own time, so the size is polled for up to ten seconds.
bool wait_for_size(const std::string& id, const Size& size) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (window_size(id) == size) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

TEST_F(Startup, F11CoversTheScreenAndF11AgainRestoresTheWindow) {
  App app;
  ASSERT_TRUE(wait_for_windows(1, 30s));
  const std::string id = app_windows().front();
  std::this_thread::sleep_for(2s);
  // The root window is as large as the screen, which makes the test independent of the display's
  // resolution.
  const Size screen = size_in(output_of({"xwininfo", "-root"}));
  ASSERT_FALSE(screen.first.empty());
  press_in(id, "F11");
  EXPECT_TRUE(wait_for_size(id, screen)) << window_size(id).first << "x" << window_size(id).second;
  EXPECT_NE(output_of({"xprop", "-id", id.c_str(), "_NET_WM_STATE"}).find("_NET_WM_STATE_FULLSCREEN"),
            std::string::npos);
  press_in(id, "F11");
  EXPECT_TRUE(wait_for_size(id, {"1024", "768"})) << window_size(id).first << "x" << window_size(id).second;
  close_window(id);
  const auto end = app.wait(30s);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, 0) << end->err;
}

// The engine's helper process `name` of `app`, once it runs.
pid_t engine_process(const App& app, std::string_view name) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto found = velmora::testing::descendants_named(app.pid(), name);
    // Waits for exactly one. Right after a kill there may be none yet, or more than one for a
    // moment.
    if (found.size() == 1) return found.front();
    std::this_thread::sleep_for(50ms);
  }
  // Callers must check for 0 before using it, as kill() with 0 would signal the test's own process
  // group.
  return 0;
}

TEST_F(Startup, AfterItsEngineProcessesEndTheWindowStillClosesWithZero) {
  using velmora::testing::kNetworkProcess;
  using velmora::testing::kPageProcess;
  // Which processes to kill, in order, and what the program must have said by the end.
  struct Case {
    const char* what;
    std::vector<std::string_view> ended;
    const char* said;  // standard error, line by line
  };
  const std::vector<Case> cases = {
      {"the page process, once",
       {kPageProcess},
       "velmora: the page's process ended (it crashed); loading the page again\n"},
      {"the page process, twice in a row",
       {kPageProcess, kPageProcess},
       "velmora: the page's process ended (it crashed); loading the page again\n"
       "velmora: the page's process ended (it crashed); not loading it again by itself\n"},
      {"the network process", {kNetworkProcess}, ""},
  };
  for (const auto& c : cases) {
    App app;
    ASSERT_TRUE(wait_for_windows(1, 30s)) << c.what;
    for (auto name : c.ended) {
      // Before a second kill this also gives the page time to be loaded again.
      std::this_thread::sleep_for(3s);  // the page and its data loaded
      const pid_t pid = engine_process(app, name);
      ASSERT_NE(pid, 0) << c.what;
      // SIGKILL cannot be caught, so the process ends without any chance to clean up, as in a
      // crash.
      kill(pid, SIGKILL);
    }
    std::this_thread::sleep_for(2s);
    close_window(app_windows().front());
    const auto end = app.wait(30s);
    ASSERT_TRUE(end) << c.what;
    EXPECT_EQ(end->status, 0) << c.what;
    // The program's own lines; a sanitizer build adds its report after them.
    EXPECT_TRUE(end->err.starts_with(c.said)) << c.what << end->err;
    // The search starts just behind the expected text, so one message too many fails: after a
    // single crash, a second "velmora:" line would be found here.
    EXPECT_EQ(end->err.find("velmora:", std::string_view(c.said).size()), std::string::npos) << c.what << end->err;
  }
}

}  // namespace
