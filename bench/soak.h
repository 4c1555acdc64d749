#pragma once
// The soak: the application read for a while at a human-fast pace (day
// switches, list changes, searches typed, "All days"), the memory of each of
// its processes sampled every second. The session (session.cpp) makes the
// changes; this file plans them, samples and prints the table.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace velmora::bench {

inline constexpr int kSoakChanges = 1000;
// From the start of one change to the start of the next, at least.
inline constexpr std::chrono::milliseconds kSoakPace{150};
// Idle time before the reference and after the last change.
inline constexpr std::chrono::seconds kSoakSettle{10};
inline constexpr std::chrono::milliseconds kSoakSamplePeriod{1000};

// One view change: its kind ("day", "location", "player", "search" for the
// first letter of a query typed, "keystroke" for the next ones, "clear",
// "all_days") and the statement that makes it through the probe
// (bench/page/probe.js).
struct SoakChange {
  std::string kind;
  std::string script;
};

// `count` changes, the same for every run: random days, lists set to what
// the view shows and back to "-", the plan's queries typed a letter at a
// time and sometimes cleared, "All days" now and then. The views start
// from day 21 with both lists on "-".
std::vector<SoakChange> soak_changes(const nlohmann::json& plan, int count);

// The PSS of `root`'s process tree by role, in KiB, and when it was read:
// { "at_ms" (g_get_real_time in ms), "ui", "web", "network", "other" }.
nlohmann::json role_memory(pid_t root);

// role_memory() of a process tree every kSoakSamplePeriod, on a thread of
// its own, from construction until stop().
class MemorySampler {
 public:
  explicit MemorySampler(pid_t root);
  ~MemorySampler();
  MemorySampler(const MemorySampler&) = delete;
  MemorySampler& operator=(const MemorySampler&) = delete;

  // Ends the sampling; the samples in order.
  nlohmann::json stop();

 private:
  void run(pid_t root);

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  nlohmann::json samples_ = nlohmann::json::array();
  std::thread thread_;
};

// The table of the soak runs' outputs (session.cpp, soak_scenario).
void print_soak(const std::vector<nlohmann::json>& runs, const std::string& load_before, const std::string& load_after);

}  // namespace velmora::bench
