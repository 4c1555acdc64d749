#include "processes.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace velmora::bench {

namespace {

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
    if (line.starts_with("Pss:")) {
      memory.pss_kib = std::strtol(line.c_str() + 4, nullptr, 10);
      break;
    }
  }
  return memory;
}

}  // namespace

std::vector<ProcessMemory> process_tree_memory(pid_t root) {
  const auto parent_of = parents();
  std::vector<pid_t> tree{root};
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
