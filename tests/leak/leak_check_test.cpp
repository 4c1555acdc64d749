// A full run of the real program under LeakSanitizer: start, load the page
// and its three data files, draw day 12, draw day 13 after a click on its
// button, close the window. Built only in the sanitizer build.
//
// The program is driven from outside, as a user would: the day button is
// clicked with the X pointer, the window closed through the window manager.
// Where the button is and what each drawn day looks like is learnt first from
// the same page in a window of this test process (the same window code and
// size), and the program's window is compared with those pictures.

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_tools.h"
#include "harness.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Ran {
  bool exited = false;
  int status = -1;
  std::string out;
  std::string err;
};

Ran run(std::vector<std::string> argv) {
  std::vector<const char*> args;
  for (const auto& a : argv) args.push_back(a.c_str());
  args.push_back(nullptr);
  Ran ran;
  g_autoptr(GSubprocess) process = g_subprocess_newv(
      args.data(), GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE), nullptr);
  if (process == nullptr) return ran;
  g_autofree char* out = nullptr;
  g_autofree char* err = nullptr;
  g_subprocess_communicate_utf8(process, nullptr, nullptr, &out, &err, nullptr);
  ran.exited = g_subprocess_get_if_exited(process);
  ran.status = ran.exited ? g_subprocess_get_exit_status(process) : -1;
  ran.out = out ? out : "";
  ran.err = err ? err : "";
  return ran;
}

struct Rect {
  int x, y, width, height;
  std::string geometry() const {
    return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y);
  }
};

// The chat panel of window `id` as a PNG file.
bool snapshot(const std::string& id, const Rect& panel, const fs::path& file) {
  return run({"import", "-window", id, "-crop", panel.geometry(), "+repage", file.string()}).status == 0;
}

// Same picture: fewer than 0.5% of the pixels differ by more than 10%.
bool same_picture(const fs::path& a, const fs::path& b, const Rect& panel) {
  const Ran compared = run({"compare", "-metric", "AE", "-fuzz", "10%", a.string(), b.string(), "null:"});
  try {
    return std::stod(compared.err) < 0.005 * panel.width * panel.height;
  } catch (const std::exception&) {
    return false;  // no number: the pictures could not be compared (yet)
  }
}

bool wait_for_picture(const std::string& id, const Rect& panel, const fs::path& reference, const fs::path& scratch,
                      std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (snapshot(id, panel, scratch) && same_picture(reference, scratch, panel)) return true;
    std::this_thread::sleep_for(500ms);
  }
  return false;
}

constexpr const char* kBlocks = "document.querySelectorAll('#history_chat .chat_message > .chat_message').length";

// Waits until the panel holds blocks and their number stays put for a second:
// the progressive draw has ended.
void wait_for_drawn_day(WindowHarness& harness) {
  ASSERT_TRUE(harness.wait_for_page(std::string(kBlocks) + " > 0", 60s));
  long last = -1;
  for (int steady = 0; steady < 5;) {
    const long now = harness.eval(std::string("return ") + kBlocks + ";").get<long>();
    steady = now == last ? steady + 1 : 0;
    last = now;
    harness.pump(200ms);
  }
  harness.pump(500ms);  // and the engine has painted it
}

TEST(LeakCheck, AFullRunOfTheRealWindowLeaksNothing) {
  if (g_getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (scripts/with-display)";
  g_autofree char* scratch_dir = g_dir_make_tmp("velmora-leak-XXXXXX", nullptr);
  const fs::path dir = scratch_dir;
  const fs::path day12 = dir / "day12.png", day13 = dir / "day13.png", now = dir / "now.png";

  // 1. The pictures to expect and the button's place, from the same page here.
  Rect panel{};
  int button_x = 0, button_y = 0;
  {
    WindowHarness harness;
    wait_for_drawn_day(harness);
    const auto rect = harness.eval(
        "const p = document.getElementById('history_chat').getBoundingClientRect();"
        "const b = document.querySelector('.deck_button[data-day=\"13\"]').getBoundingClientRect();"
        "return [p.left, p.top, p.width, p.height, b.left + b.width / 2, b.top + b.height / 2].map(Math.round);");
    panel = {rect[0].get<int>(), rect[1].get<int>(), rect[2].get<int>(), rect[3].get<int>()};
    button_x = rect[4].get<int>();
    button_y = rect[5].get<int>();
    ASSERT_GT(panel.width * panel.height, 10000) << rect;
    const std::string id = window_of_process(std::to_string(getpid()), 10s);  // the harness's window
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(snapshot(id, panel, day12));
    harness.eval("document.querySelector('.deck_button[data-day=\"13\"]').click();");
    wait_for_drawn_day(harness);
    ASSERT_TRUE(snapshot(id, panel, day13));
    ASSERT_FALSE(same_picture(day12, day13, panel)) << "days 12 and 13 look alike: the check would prove nothing";
  }

  // 2. The real program, with leak detection at its end (and whole stacks:
  // the toolkit's libraries have no frame pointers to unwind by).
  const fs::path err = dir / "stderr.txt";
  g_autoptr(GSubprocessLauncher) launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
  g_subprocess_launcher_setenv(launcher, "ASAN_OPTIONS",
                               "detect_leaks=1:halt_on_error=1:fast_unwind_on_malloc=0:malloc_context_size=40", TRUE);
  const std::string lsan = std::string("suppressions=") + VELMORA_LSAN_SUPPRESSIONS + ":print_suppressions=1";
  g_subprocess_launcher_setenv(launcher, "LSAN_OPTIONS", lsan.c_str(), TRUE);
  // Without the toolkit's accessibility bridge, as scripts/sanitize says why.
  g_subprocess_launcher_setenv(launcher, "NO_AT_BRIDGE", "1", TRUE);
  // The reader's files in the scratch folder: a reading position kept by an
  // earlier run would offer itself on the status line, and this run's would
  // be left in the account.
  const fs::path data_home = dir / "data";
  g_subprocess_launcher_setenv(launcher, "XDG_DATA_HOME", data_home.c_str(), TRUE);
  g_subprocess_launcher_set_stderr_file_path(launcher, err.c_str());
  const char* argv[] = {VELMORA_EXECUTABLE, nullptr};
  g_autoptr(GSubprocess) app = g_subprocess_launcher_spawnv(launcher, argv, nullptr);
  ASSERT_NE(app, nullptr);
  const std::string window = window_of_process(g_subprocess_get_identifier(app), 60s);
  ASSERT_FALSE(window.empty()) << "no window appeared";

  const bool drew_12 = wait_for_picture(window, panel, day12, now, 180s);
  EXPECT_TRUE(drew_12) << "day 12 was not drawn";
  if (drew_12) {
    run({"xdotool", "mousemove", "--window", window, std::to_string(button_x), std::to_string(button_y), "click", "1"});
    EXPECT_TRUE(wait_for_picture(window, panel, day13, now, 120s)) << "day 13 was not drawn after the click";
  }
  run({"wmctrl", "-i", "-c", window});
  const auto deadline = std::chrono::steady_clock::now() + 180s;  // the leak scan takes a while
  while (g_subprocess_get_identifier(app) != nullptr && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  if (g_subprocess_get_identifier(app) != nullptr) {
    g_subprocess_force_exit(app);
    FAIL() << "the program did not end when its window closed";
  }
  g_autofree char* text = nullptr;
  g_file_get_contents(err.c_str(), &text, nullptr, nullptr);
  const std::string report = text ? text : "";
  ASSERT_TRUE(g_subprocess_get_if_exited(app)) << report;
  EXPECT_EQ(g_subprocess_get_exit_status(app), 0) << report;
  EXPECT_EQ(report.find("ERROR: LeakSanitizer"), std::string::npos) << report;
  EXPECT_EQ(report.find("ERROR: AddressSanitizer"), std::string::npos) << report;
  EXPECT_EQ(report.find("runtime error"), std::string::npos) << report;
  // Which suppressions were used, and how often: for the log of the run.
  std::cout << report.substr(std::min(report.size(), report.find("Suppressions used:"))) << std::endl;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora::testing
