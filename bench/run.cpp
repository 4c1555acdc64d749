/*
 * Runs the benchmark from one parent process: it makes a plan from the embedded data, writes it to
 * a temporary folder and starts this same executable again for each session, one at a time. Parent
 * and session exchange files in that folder: the plan and the reader's data go in, a JSON result
 * and a log come out. The plan must be on disk and the environment set before a session starts.
 * Successful results gather in memory until the last run is over, and the mode then decides which
 * table is printed from them.
 */
#include "run.h"

#include <glib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/asset_table.h"
#include "plan.h"
#include "processes.h"
#include "series.h"
#include "session.h"
#include "soak.h"
#include "table.h"
#include "voyage_data.h"

namespace velmora::bench {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Decoding of the data files in this process, and by the brotli command on
// the same streams written to files.
json time_decoders(const AssetTable& store, const fs::path& folder) {
  json files;
  for (const char* file : kDataFiles) {
    const AssetEntry* entry = store.find(file);
    Series decode;
    Series cli;
    std::size_t decoded = 0;
    for (int i = 0; i < 5; ++i) {
      const auto start = std::chrono::steady_clock::now();
      decoded = store.fetch(file)->size();
      decode.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const fs::path stream = folder / (fs::path(file).filename().string() + ".br");
    std::ofstream(stream, std::ios::binary)
        .write(reinterpret_cast<const char*>(entry->stream.data()), static_cast<std::streamsize>(entry->stream.size()));
    // These times include starting the process, which the ones above do not have.
    for (int i = 0; i < 5; ++i) {
      const auto start = std::chrono::steady_clock::now();
      const auto status = run_process({"brotli", "-d", "-c", stream.string()}, "", std::chrono::seconds(60));
      // An empty status, after a timeout, is unequal to 0 as well. If the first try fails, the
      // series stays empty and cli_ms becomes -1.
      if (status != 0) break;
      cli.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    files[file] = {{"stored", entry->stream.size()},
                   {"decoded", decoded},
                   {"decode_ms", decode.median()},
                   {"cli_ms", cli.empty() ? -1.0 : cli.median()}};
  }
  return files;
}

// The reader's bookmarks for a "bookmarked" session: `count` messages spread
// over the voyage, as the page makes them, in the session's data folder.
void write_bookmarks(const fs::path& data_home, std::size_t count) {
  const auto& records = voyage_data::embedded_voyage().records;
  json bookmarks = json::array();
  for (std::size_t i = 0; i < count; ++i) {
    // Multiplying before dividing spreads the picks evenly and keeps the index below the size: 4
    // out of 10 records gives 0, 2, 5 and 7.
    const auto& record = records[i * records.size() / count];
    bookmarks.push_back({{"record", record.record},
                         {"day", voyage_data::game_day(record.time)},
                         {"clock", voyage_data::game_clock(record.time)},
                         {"speaker", voyage_data::shown_lines(record.message["name"].get<std::string>())},
                         {"note", i % 3 == 0 ? "a note of the reader's" : ""},
                         {"created", "2027-01-03T22:41:07Z"}});
  }
  fs::create_directories(data_home / "velmora-voyage-history");
  std::ofstream(data_home / "velmora-voyage-history" / "bookmarks.json")
      << json{{"format", 1}, {"bookmarks", bookmarks}}.dump(1) << '\n';
}

}  // namespace

int run_driver(const DriverOptions& options) {
  const fs::path folder = fs::temp_directory_path() / ("velmora-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const AssetTable store = AssetTable::embedded();

  std::fprintf(stderr, "Reading the data set ...\n");
  // A data file that cannot be read throws here, before any session has started, and main ends
  // with status 1.
  const json plan = make_plan(store);
  std::ofstream(folder / "plan.json") << plan.dump(1) << '\n';
  const json files = options.soak || options.startup ? json() : time_decoders(store, folder);

  // A session tests only whether this variable is set, not its value, so it stays unset in the
  // default mode.
  if (options.compositing) setenv(kCompositingVariable, "1", 1);
  const std::string load_before = load_average();
  Figures figures;
  std::vector<json> soaks;
  std::vector<json> startups;
  int failures = 0;
  const std::vector<std::string> pages = options.soak      ? std::vector<std::string>{"soak"}
                                         : options.startup ? std::vector<std::string>{"startup"}
                                                           : std::vector<std::string>{"blank", "viewer", "bookmarked"};
  for (int run = 1; run <= options.runs; ++run) {
    for (const std::string& page : pages) {
      std::fprintf(stderr, "Run %d of %d: %s (load %s)\n", run, options.runs, page.c_str(), load_average().c_str());
      const fs::path out = folder / (page + "-" + std::to_string(run) + ".json");
      const fs::path log = folder / (page + "-" + std::to_string(run) + ".log");
      // Each session reads and writes the reader's files in a folder of its
      // own: none but the "bookmarked" sessions' hold any bookmarks.
      const fs::path data_home = folder / ("data-" + page + "-" + std::to_string(run));
      fs::create_directories(data_home);
      if (page == "bookmarked") write_bookmarks(data_home, kBenchBookmarks);
      setenv("XDG_DATA_HOME", data_home.c_str(), 1);
      gint64 spawned = 0;
      // The session gets the moment before its own spawn; it counts from there.
      std::vector<std::string> argv{self, "--session", page, "", (folder / "plan.json").string(), out.string()};
      // The wall clock is used because the session, a different process, subtracts this moment
      // from its own times and from the page's epoch times.
      const auto status = [&] {
        spawned = g_get_real_time();
        argv[3] = std::to_string(spawned);
        // Longer than the 600 seconds after which a session's own timer ends it with status 3, so
        // this limit is left for one whose main loop no longer turns.
        return run_process(argv, log.string(), std::chrono::seconds(700));
      }();
      // Parsing without exceptions turns an absent or cut-off file into a discarded value, so one
      // bad session does not end the whole benchmark.
      json result = json::parse(std::ifstream(out), nullptr, false);
      // The status alone is not enough: a scenario that throws still writes its result, with an
      // "error" member, and closes its window as usual.
      if (status != 0 || result.is_discarded() || result.contains("error")) {
        ++failures;
        std::fprintf(
            stderr, "  the session failed (%s); its log: %s\n",
            result.is_object() && result.contains("error") ? result["error"].get<std::string>().c_str() : "no result",
            log.c_str());
        // A failed session adds nothing to the figures, so a median may rest on fewer values than
        // there were runs.
        continue;
      }
      if (page == "blank") read_blank(figures, result);
      else if (page == "viewer") read_viewer(figures, result);
      else if (page == "bookmarked") read_bookmarked(figures, result);
      else if (page == "startup") startups.push_back(std::move(result));
      else soaks.push_back(std::move(result));
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  }
  if (options.soak) print_soak(soaks, load_before, load_average());
  else if (options.startup) print_startup(startups, load_before, load_average());
  else print_table(figures, plan, files, options, load_before, load_average());
  // One failure keeps the folder even without --keep, since the messages above name logs inside
  // it.
  if (options.keep || failures > 0) std::printf("\nSessions' output and logs: %s\n", folder.c_str());
  else fs::remove_all(folder);
  return failures == 0 ? 0 : 1;
}

}  // namespace velmora::bench
