// A velmora-voyage: link opened the way a browser or a chat program opens it:
// `gio open LINK`, with the application's desktop file installed in the
// test's own data folder as the scheme's handler. The real executable
// starts at the link's message: Ctrl+D, sent to its window through the X
// server, bookmarks the message that the link placed.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop_tools.h"
#include "voyage_data.h"

namespace {

using namespace std::chrono_literals;
using velmora::testing::output_of;
namespace fs = std::filesystem;

constexpr const char* kTitle = "Velmora Voyage - History 2025";

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> app_windows() {
  std::vector<std::string> ids;
  const std::string listing = output_of({"wmctrl", "-l"});
  std::regex line("^(0x[0-9a-f]+) .*" + std::string(kTitle) + "$", std::regex::multiline);
  for (std::sregex_iterator it(listing.begin(), listing.end(), line), end; it != end; ++it) ids.push_back((*it)[1]);
  return ids;
}

template <typename Condition>
bool wait_until(Condition condition, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

class LinkHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    if (g_getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (scripts/with-display)";
    ASSERT_TRUE(app_windows().empty()) << "a window of an earlier test is still open";
    char pattern[] = "/tmp/velmora-link-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "data/applications");
    fs::create_directories(root_ / "config");
    // The packaged desktop file, its program the one just built.
    std::string entry = read_text(VELMORA_DESKTOP_FILE);
    entry = std::regex_replace(entry, std::regex("^Exec=velmora-voyage-history ", std::regex::multiline),
                               std::string("Exec=") + VELMORA_EXECUTABLE + " ");
    std::ofstream(root_ / "data/applications/org.velmora.VoyageHistory.desktop") << entry;
    output_of({"update-desktop-database", (root_ / "data/applications").c_str()});
  }
  void TearDown() override {
    for (const auto& id : app_windows()) output_of({"wmctrl", "-i", "-c", id.c_str()});
    wait_until([] { return app_windows().empty(); }, 30s);
    fs::remove_all(root_);
  }

  // `gio open LINK` with the test's folders; what gio printed. The program
  // it starts keeps gio's output open: a file, which nobody waits on.
  std::string gio_open(const std::string& link) {
    g_autoptr(GSubprocessLauncher) launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDERR_MERGE);
    g_subprocess_launcher_setenv(launcher, "XDG_DATA_HOME", (root_ / "data").c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher, "XDG_CONFIG_HOME", (root_ / "config").c_str(), TRUE);
    const fs::path said = root_ / "gio-said";
    g_subprocess_launcher_set_stdout_file_path(launcher, said.c_str());
    g_autoptr(GSubprocess) gio = g_subprocess_launcher_spawn(launcher, nullptr, "gio", "open", link.c_str(), nullptr);
    if (gio == nullptr) return "gio did not start";
    g_subprocess_wait(gio, nullptr, nullptr);
    return read_text(said);
  }

  fs::path root_;
};

TEST_F(LinkHandler, GioOpenStartsTheApplicationAtTheLinksMessage) {
  const auto& voyage = velmora::voyage_data::embedded_voyage();
  std::vector<std::size_t> day_16;
  for (const auto& record : voyage.records)
    if (velmora::voyage_data::game_day(record.time) == 16) day_16.push_back(record.record);
  const std::size_t record = day_16.at(day_16.size() / 3);

  const std::string said = gio_open("velmora-voyage:view=16&at=" + std::to_string(record));
  ASSERT_TRUE(wait_until([] { return app_windows().size() == 1; }, 30s)) << "no window; gio said: " << said;
  const std::string id = app_windows().front();
  output_of({"xdotool", "windowactivate", "--sync", id.c_str()});

  // Until the page has its log Ctrl+D finds nothing to bookmark; then it
  // takes the message that the link placed.
  const fs::path file = root_ / "data/velmora-voyage-history/bookmarks.json";
  ASSERT_TRUE(wait_until(
      [&] {
        output_of({"xdotool", "key", "--clearmodifiers", "ctrl+d"});
        std::this_thread::sleep_for(300ms);
        return fs::exists(file);
      },
      40s));
  const auto bookmarks = nlohmann::json::parse(read_text(file));
  ASSERT_EQ(bookmarks["bookmarks"].size(), 1U) << bookmarks;
  EXPECT_EQ(bookmarks["bookmarks"][0]["record"], record);
  EXPECT_EQ(bookmarks["bookmarks"][0]["day"], 16);
}

}  // namespace
