/*
 * Takes one snapshot of the process table from /proc, then climbs from each process with a
 * matching name through its parents to see whether it descends from the given root.
 */
#include "engine_processes.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace velmora::testing {

namespace {

struct Process {
  pid_t parent;
  std::string name;
};

// Every process's parent and command name, from /proc/<pid>/stat: the name
// stands in parentheses and may itself hold blanks or parentheses.
std::map<pid_t, Process> all_processes() {
  std::map<pid_t, Process> processes;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string id = entry.path().filename();
    pid_t pid = 0;
    // Entries such as "self" do not begin with a digit and are skipped.
    if (std::from_chars(id.data(), id.data() + id.size(), pid).ec != std::errc{}) continue;
    std::ifstream file(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto open = stat.find('(');
    const auto close = stat.rfind(')');
    // A process may end between the listing and the read; its text is then empty and it is passed
    // over.
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    processes[pid] = {parent, stat.substr(open + 1, close - open - 1)};
  }
  return processes;
}

}  // namespace

std::vector<pid_t> descendants_named(pid_t root, std::string_view name) {
  const auto processes = all_processes();
  std::vector<pid_t> found;
  for (const auto& [pid, process] : processes) {
    if (!process.name.starts_with(name)) continue;
    // Starts at the parent, so the root itself is not a result. The climb ends at pid 1 or at a
    // parent absent from the snapshot.
    for (pid_t up = process.parent; up > 1;) {
      if (up == root) {
        found.push_back(pid);
        break;
      }
      const auto it = processes.find(up);
      if (it == processes.end()) break;
      up = it->second.parent;
    }
  }
  return found;
}

}  // namespace velmora::testing
