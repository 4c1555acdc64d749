/*
 * Starts a child process and waits for it within a time limit, and reads from Linux's /proc how
 * much memory a process and its descendants hold. A memory reading takes one snapshot of parent
 * links, walks it down from the root, then reads each process found. Nothing is kept between
 * calls, so a process may end midway and leave blank fields in its entry.
 */
#include "processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

namespace velmora::bench {

namespace {

// A file that can't be opened reads as an empty string, which callers take as no data.
std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Parent of every process, by reading /proc/<pid>/stat: "pid (comm) state ppid ...".
std::map<pid_t, pid_t> parents() {
  std::map<pid_t, pid_t> parent_of;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return parent_of;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0') continue;
    const std::string stat = read_file("/proc/" + std::string(entry->d_name) + "/stat");
    // The command name may itself hold blanks and brackets, so the last bracket ends it: "7 (a) b)
    // S 1" leaves "S 1".
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    long ppid = 0;
    if (rest >> state >> ppid) parent_of[static_cast<pid_t>(pid)] = static_cast<pid_t>(ppid);
  }
  closedir(proc);
  return parent_of;
}

ProcessMemory memory_of(pid_t pid) {
  ProcessMemory memory;
  memory.pid = pid;
  memory.name = read_file("/proc/" + std::to_string(pid) + "/comm");
  while (!memory.name.empty() && memory.name.back() == '\n') memory.name.pop_back();
  std::istringstream rollup(read_file("/proc/" + std::to_string(pid) + "/smaps_rollup"));
  for (std::string line; std::getline(rollup, line);) {
    // The colon keeps out the longer keys such as "Pss_Anon:".
    if (line.starts_with("Pss:")) {
      memory.pss_kib = std::strtol(line.c_str() + 4, nullptr, 10);
      break;
    }
  }
  return memory;
}

}  // namespace

// Gives the exit code only for a normal exit; a failed start, a timeout or death by a signal gives
// nullopt.
std::optional<int> run_process(const std::vector<std::string>& argv, const std::string& log,
                               std::chrono::seconds timeout) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string sink = log.empty() ? "/dev/null" : log;
  posix_spawn_file_actions_addopen(&actions, 1, sink.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the open, so that stderr shares the log's descriptor and file offset.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child, which would otherwise stay a zombie.
      waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

std::vector<ProcessMemory> process_tree_memory(pid_t root) {
  const auto parent_of = parents();
  std::vector<pid_t> tree{root};
  // By index, since the list grows during the walk: with 11 under 10 and 12 under 11, root 10
  // gives 10, 11, 12.
  for (std::size_t i = 0; i < tree.size(); ++i) {
    for (const auto& [pid, parent] : parent_of)
      if (parent == tree[i]) tree.push_back(pid);
  }
  std::vector<ProcessMemory> memory;
  for (pid_t pid : tree) memory.push_back(memory_of(pid));
  return memory;
}

ProcessRole process_role(const std::string& name, bool root) {
  if (root) return ProcessRole::ui;
  // The kernel cuts command names to 15 characters, hence the clipped spellings.
  if (name.starts_with("WebKitWebProces")) return ProcessRole::web;
  if (name.starts_with("WebKitNetworkPr")) return ProcessRole::network;
  return ProcessRole::other;
}

const char* role_name(ProcessRole role) {
  switch (role) {
    case ProcessRole::ui:
      return "ui";
    case ProcessRole::web:
      return "web";
    case ProcessRole::network:
      return "network";
    case ProcessRole::other:
      return "other";
  }
  return "other";
}

std::string load_average() {
  std::istringstream line(read_file("/proc/loadavg"));
  std::string one, five, fifteen;
  line >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace velmora::bench
