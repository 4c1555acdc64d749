/*
 * Starts child processes through GSubprocess, waits for them to finish and hands back what they
 * printed as strings. The window lookup builds on this: it runs wmctrl afresh on each pass and
 * scans the listing until a line names the wanted process. The calls block the calling thread.
 */
#include "desktop_tools.h"

#include <gio/gio.h>

#include <regex>
#include <sstream>
#include <thread>

namespace velmora::testing {

std::string output_of(std::vector<const char*> argv) {
  argv.push_back(nullptr);
  g_autoptr(GSubprocess) process = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, nullptr);
  if (process == nullptr) return {};
  g_autofree char* out = nullptr;
  g_subprocess_communicate_utf8(process, nullptr, nullptr, &out, nullptr, nullptr);
  return out ? out : "";
}

ProgramRun run_argv(std::vector<const char*> argv, const std::vector<std::string>& args) {
  for (const auto& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GSubprocess) process = g_subprocess_newv(
      argv.data(), static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE),
      &error);
  if (process == nullptr) return {-1, "", error->message};
  g_autofree char* out = nullptr;
  g_autofree char* err = nullptr;
  g_subprocess_communicate_utf8(process, nullptr, nullptr, &out, &err, nullptr);
  return {g_subprocess_get_exit_status(process), out ? out : "", err ? err : ""};
}

std::string window_of_process(const std::string& pid, std::chrono::milliseconds timeout) {
  // The spaces on both sides of the pid rule out partial matches: for pid 412 the line "0x03a00007
  // 0 412 host title" yields 0x03a00007, while a line for 4123 is passed over. The desktop number
  // may be negative, hence the optional minus.
  const std::regex line("^(0x[0-9a-f]+) +-?[0-9]+ +" + pid + " ");
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::istringstream lines(output_of({"wmctrl", "-lp"}));
    for (std::string text; std::getline(lines, text);) {
      std::smatch match;
      if (std::regex_search(text, match, line)) return match[1];
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

}  // namespace velmora::testing
