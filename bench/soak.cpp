/*
 * Turns a fixed random seed into a list of view changes, samples a process tree's memory on a
 * background thread and condenses finished runs into a printed table. soak_changes() builds script
 * strings for the page's probe and runs none of them itself. MemorySampler calls role_memory()
 * once per period and gathers the results until stop(). print_soak() works from the runs' JSON
 * alone and chooses samples by at_ms, so the stamps of samples, first change and final reading
 * must come from one clock.
 */
#include "soak.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

#include "processes.h"
#include "series.h"
#include "voyage_data.h"

namespace velmora::bench {

namespace {

using json = nlohmann::json;

constexpr const char* kColumns[] = {"ui", "web", "network", "total"};

// "total" is no stored key: it sums the four roles, so it includes "other", which has no column,
// and can exceed the three figures beside it.
double mib(const json& memory, const std::string& column) {
  if (column != "total") return memory[column].get<double>() / 1024.0;
  double total = 0;
  for (const char* role : {"ui", "web", "network", "other"}) total += memory[role].get<double>() / 1024.0;
  return total;
}

}  // namespace

// The constant seed makes every run replay the same changes. Adding, removing or reordering a
// roll() shifts every later pick, and new figures then no longer compare with earlier ones.
std::vector<SoakChange> soak_changes(const json& plan, int count) {
  std::mt19937 random(19);
  const auto roll = [&random] { return std::uniform_real_distribution<double>(0.0, 1.0)(random); };
  // The plan's queries but the 200-character paste, and the common word
  // again with a player.
  std::vector<std::string> queries;
  for (const auto& query : plan["search"]["queries"])
    if (query["key"] != "paste" && !query.contains("player")) queries.push_back(query["query"]);

  std::vector<SoakChange> changes;
  // Drops whatever exceeds count, so a query being typed when the list fills up is cut short.
  const auto add = [&](const char* kind, const std::string& script) {
    if (static_cast<int>(changes.size()) < count) changes.push_back({kind, "__velmora_bench." + script});
  };
  // By change, about two in five are day switches, one in seven a list,
  // two in five keystrokes (a query has eight letters on average), one in
  // twenty "All days".
  int day = voyage_data::kLastDay;
  bool location = false;
  bool player = false;
  while (static_cast<int>(changes.size()) < count) {
    // The thresholds share out rolls, not changes, since one search roll adds a change per letter.
    // With 0.62 + 0.22 + 0.56 + 0.04 + 0.09 a roll makes about 1.5 changes, so day switches are
    // 0.62 / 1.5, or two in five.
    const double kind = roll();
    if (kind < 0.62) {
      const int from = day;
      // Rolls again until the day differs, which needs a range of at least two days. roll() stays
      // below 1, so the cast reaches both ends of the range and nothing past them.
      while (day == from)
        day = voyage_data::kFirstDay + static_cast<int>(roll() * (voyage_data::kLastDay - voyage_data::kFirstDay + 1));
      add("day", "clickDay(" + std::to_string(day) + ")");
    } else if (kind < 0.84) {
      const bool by_location = kind < 0.73;
      bool& narrowed = by_location ? location : player;
      const std::string list = by_location ? "'location'" : "'player'";
      add(by_location ? "location" : "player",
          narrowed ? "choose(" + list + ", 0)" : "chooseFromView(" + list + ", " + std::to_string(roll()) + ")");
      narrowed = !narrowed;
    } else if (kind < 0.91) {
      const std::string& query = queries[static_cast<std::size_t>(roll() * static_cast<double>(queries.size()))];
      // Typing "abc" gives searches for "a", "ab" and "abc". The steps go by whole UTF-8
      // characters, because dump(), which quotes and escapes the prefix for the script, throws on
      // a cut one.
      for (const char* end = query.c_str(); *end != '\0';) {
        const char* key = end == query.c_str() ? "search" : "keystroke";
        end = g_utf8_next_char(end);
        add(key, "search(" + json(std::string(query.c_str(), end)).dump() + ")");
      }
      if (roll() < 0.5) add("clear", "click('#search_clear')");
    } else {
      add("all_days", "click('#all_days')");
    }
  }
  return changes;
}

json role_memory(pid_t root) {
  json memory = {{"at_ms", g_get_real_time() / 1000}, {"ui", 0}, {"web", 0}, {"network", 0}, {"other", 0}};
  const auto tree = process_tree_memory(root);
  for (std::size_t i = 0; i < tree.size(); ++i) {
    json& role = memory[role_name(process_role(tree[i].name, i == 0))];
    role = role.get<long>() + tree[i].pss_kib;
  }
  return memory;
}

// thread_ is declared last, so the mutex, the flag and the sample array exist before run() can
// touch them.
MemorySampler::MemorySampler(pid_t root) : thread_([this, root] { run(root); }) {}

MemorySampler::~MemorySampler() { stop(); }

json MemorySampler::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Joined after the lock is released, since run() needs the mutex to finish. A second call, such
  // as the destructor's, finds nothing to join.
  if (thread_.joinable()) thread_.join();
  return samples_;
}

void MemorySampler::run(pid_t root) {
  auto next = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // The process tree is read unlocked, so that stop() can set the flag meanwhile; the sample in
    // progress is still kept.
    lock.unlock();
    json sample = role_memory(root);
    lock.lock();
    samples_.push_back(std::move(sample));
    next += kSoakSamplePeriod;
    wake_.wait_until(lock, next, [this] { return stopping_; });
  }
}

void print_soak(const std::vector<json>& runs, const std::string& load_before, const std::string& load_after) {
  std::map<std::string, Series> f;
  for (const json& run : runs) {
    const json& after = run["after"];
    // From the first change to the reading 10 s after the last, that reading included.
    json window = json::array({after});
    for (const auto& sample : run["samples"])
      if (sample["at_ms"] >= run["first_change_ms"] && sample["at_ms"] <= after["at_ms"]) window.push_back(sample);
    for (const std::string column : kColumns) {
      double peak = 0;
      for (const auto& sample : window) peak = std::max(peak, mib(sample, column));
      const double reference = mib(run["reference"], column);
      f["start." + column].add(mib(run["start"], column));
      f["reference." + column].add(reference);
      f["peak." + column].add(peak);
      f["after." + column].add(mib(after, column));
      // The ratio is taken within each run, so the table shows a median of ratios and not a ratio
      // of medians.
      f["peak_ratio." + column].add(peak / reference);
      f["after_ratio." + column].add(mib(after, column) / reference);
    }
    f["pace.mean"].add(run["pace"]["mean_ms"]);
    f["pace.longest"].add(run["pace"]["longest_ms"]);
    f["duration"].add((run["last_change_ms"].get<double>() - run["first_change_ms"].get<double>()) / 1000.0);
  }
  if (runs.empty()) return;
  const json& kinds = runs.front()["kinds"];
  const auto kind = [&](const char* name) { return kinds.contains(name) ? kinds[name].get<double>() : 0.0; };

  std::printf("\nVelmora Voyage History soak: %zu run%s in the real window under Xvfb.\n", runs.size(),
              runs.size() == 1 ? "" : "s");
  std::printf("Load average (1, 5, 15 min) before: %s, after: %s\n", load_before.c_str(), load_after.c_str());
  // A query's first letter has the kind "search", so three queries of eight letters give 3 + 21 =
  // 24 keystrokes in 3 searches.
  std::printf("%s view changes through the page's controls, at least %lld ms apart, the same in every run:\n"
              "%s day switches, %s list changes, %s keystrokes in %s searches typed, %s clears, %s \"All days\".\n",
              thousands(runs.front()["changes"].get<double>()).c_str(), static_cast<long long>(kSoakPace.count()),
              thousands(kind("day")).c_str(), thousands(kind("location") + kind("player")).c_str(),
              thousands(kind("search") + kind("keystroke")).c_str(), thousands(kind("search")).c_str(),
              thousands(kind("clear")).c_str(), thousands(kind("all_days")).c_str());
  std::printf("PSS in MiB, read every second%s.\n\n", runs.size() > 1 ? "; medians (smallest-largest)" : "");

  std::printf("  %-50s %-20s %-20s %-20s %s\n", "", "UI process", "web process", "network process", "total");
  const auto line = [&](const char* label, const std::string& name, int decimals) {
    std::printf("  %-50s %-20s %-20s %-20s %s\n", label, range(f[name + ".ui"], decimals).c_str(),
                range(f[name + ".web"], decimals).c_str(), range(f[name + ".network"], decimals).c_str(),
                range(f[name + ".total"], decimals).c_str());
  };
  line("start: day 12 shown, 2 s after its draw", "start", 1);
  line("every day visited once, 10 s later (reference)", "reference", 1);
  line("peak, first change to 10 s after the last", "peak", 1);
  line("10 s after the last change", "after", 1);
  line("peak / reference", "peak_ratio", 2);
  line("10 s after / reference", "after_ratio", 2);
  std::printf("\n  The changes took %s s, one every %s ms on average; the longest interval %s ms.\n",
              range(f["duration"], 0).c_str(), range(f["pace.mean"], 0).c_str(), range(f["pace.longest"], 0).c_str());
  std::printf("  Web process from the first change, every 10 s (MiB):\n");
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::printf("    run %zu:", i + 1);
    const json& samples = runs[i]["samples"];
    // The mark moves in steps of 10,000 ms from the first change, not from the sample printed, so
    // a late sample does not push back the next ones.
    long next = runs[i]["first_change_ms"].get<long>();
    for (const auto& sample : samples) {
      if (sample["at_ms"].get<long>() < next) continue;
      std::printf(" %.0f", mib(sample, "web"));
      next += 10000;
    }
    std::printf("\n");
  }
}

}  // namespace velmora::bench
