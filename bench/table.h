#pragma once
// The figures that the sessions' JSON holds, gathered over the runs, and the
// table of their medians with the goals.

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run.h"
#include "series.h"

namespace velmora::bench {

// The data files, in the order in which the page asks for them.
inline constexpr const char* kDataFiles[] = {"/json/translate.json", "/json/locations.json", "/json/history.json"};

// Every figure of every run under a dotted name ("days.21.painted").
class Figures {
 public:
  void add(const std::string& name, double value) { series_[name].add(value); }
  const Series& operator[](const std::string& name) const {
    static const Series none;
    const auto it = series_.find(name);
    return it == series_.end() ? none : it->second;
  }
  double median(const std::string& name) const { return (*this)[name].median(); }

 private:
  std::map<std::string, Series> series_;
};

// A viewer session's output (session.cpp, viewer_scenario), and a blank
// page's (blank_scenario), added to `figures`.
void read_viewer(Figures& figures, const nlohmann::json& run);
void read_blank(Figures& figures, const nlohmann::json& run);

// The reader's bookmarks of a "bookmarked" session.
inline constexpr std::size_t kBenchBookmarks = 1000;
// A "bookmarked" session's output (session.cpp, bookmarks_scenario).
void read_bookmarked(Figures& figures, const nlohmann::json& run);

// The table: `plan` as make_plan() made it, `files` as the driver timed the
// decoding of the data files.
void print_table(const Figures& f, const nlohmann::json& plan, const nlohmann::json& files,
                 const DriverOptions& options, const std::string& load_before, const std::string& load_after);

// The start-up sessions' (--startup) longest holds of the GTK main thread,
// one line each, and how many went over the goal's 30 ms.
void print_startup(const std::vector<nlohmann::json>& runs, const std::string& load_before,
                   const std::string& load_after);

}  // namespace velmora::bench
