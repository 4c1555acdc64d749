#pragma once
// The benchmark's processes: starting one and waiting for it, the memory
// of a process and of everything it started (from /proc), what each process
// of the application's tree is, and the machine's load.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace velmora::bench {

// Starts `argv` with its standard output and error going to `log` (or
// nowhere) and waits for it; its exit status, or nothing after `timeout`.
std::optional<int> run_process(const std::vector<std::string>& argv, const std::string& log,
                               std::chrono::seconds timeout);

// Proportional set size of one process, in KiB (Pss of /proc/<pid>/smaps_rollup).
struct ProcessMemory {
  pid_t pid = 0;
  std::string name;  // the process's comm, as the kernel cuts it (15 characters)
  long pss_kib = 0;
};

// `root` and all its descendants, `root` first.
std::vector<ProcessMemory> process_tree_memory(pid_t root);

// What a process of the application's tree is: the root is the UI process;
// the engine's children go by their executables' names (WebKitWebProcess,
// WebKitNetworkProcess), cut by the kernel.
// `name` is the process's comm.
enum class ProcessRole { ui, web, network, other };
ProcessRole process_role(const std::string& name, bool root);
const char* role_name(ProcessRole role);  // "ui", "web", "network", "other"

// The three load averages of /proc/loadavg, as the file writes them.
std::string load_average();

}  // namespace velmora::bench
