/*
 * Turns the JSON results of the benchmark's runs into the printed report. The read_* functions
 * append one run's numbers to named series in a shared Figures, under dotted names such as
 * "days.21.painted"; print_table looks the same names up, prints their medians and ranges, and
 * then judges goals against fixed limits. Both sides put these names together as plain strings, so
 * a name changed on one side has to be changed on the other. The runs must be read before anything
 * is printed, since medians and ratios are taken over what the series hold by then. print_startup
 * stands apart: it works straight from the runs' JSON and needs no Figures.
 */
#include "table.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

#include "processes.h"
#include "text.h"
#include "voyage_data.h"

namespace velmora::bench {

namespace {

using json = nlohmann::json;
using voyage_data::kFirstDay;
using voyage_data::kLastDay;

// Adds up the PSS of the processes whose role is named `kind`, or of the whole list for "total",
// and converts the sum: 1536 KiB give 1.5. A kind that no process has gives 0, and so does an
// empty list.
double pss_mib(const json& processes, const std::string& kind) {
  long kib = 0;
  for (const auto& process : processes) {
    // The first process of the list is told apart by its address, and process_role() takes that as
    // its second argument. The loop must therefore go by reference: a copy would never have the
    // address of front().
    const ProcessRole role = process_role(process["name"].get<std::string>(), &process == &processes.front());
    if (kind == "total" || kind == role_name(role)) kib += process["pss_kib"].get<long>();
  }
  return static_cast<double>(kib) / 1024.0;
}

// Makes five series of one process list, for example "memory.first_day.web" and
// "memory.first_day.total". The memory table and the memory goals read them back under these
// endings.
void add_memory(Figures& figures, const std::string& name, const json& processes) {
  for (const char* kind : {"ui", "web", "network", "other", "total"})
    figures.add(name + "." + kind, pss_mib(processes, kind));
}

// The series are named by prefix and path with no dot between them, as in
// "answer.viewer/json/history.json.ready"; print_table builds the same name from the entries of
// kDataFiles.
void add_answers(Figures& figures, const std::string& prefix, const json& answers) {
  for (const auto& answer : answers) {
    // The session's paths come without a leading slash and the entries of kDataFiles are compared
    // with one, so it is added before the search.
    const std::string path = "/" + answer["path"].get<std::string>();
    // Answers for other files of the page are left out: the table has rows for the data files
    // alone.
    if (std::ranges::find(kDataFiles, path) == std::end(kDataFiles)) continue;
    figures.add(prefix + path + ".ready", answer["ready_ms"]);
    figures.add(prefix + path + ".handed_over", answer["handed_over_ms"]);
  }
}

// Adds a day switch or a filter change. Four marks go to series of the measure's own, the stall to
// one that the measures share.
void add_measure(Figures& figures, const std::string& name, const json& measure) {
  figures.add(name + ".frame", measure["frame"]);
  figures.add(name + ".painted", measure["painted"]);
  figures.add(name + ".laid_out", measure["laid_out"]);
  figures.add(name + ".handler", measure["handler"]);
  // Day switches and filter changes of the runs are pooled here under one name, so the maximum of
  // "stall.interaction" is the longest stall during any of them.
  figures.add("stall.interaction", measure["stall_ms"]);
}

// A view across days, a jump or Back (measureView in probe.js).
void add_view(Figures& figures, const std::string& name, const json& view) {
  // A mark that is null adds nothing, so a series can hold fewer values than there were runs. The
  // key itself has to be there: operator[] on a const json does not allow for a missing one.
  for (const char* mark : {"handler", "frame", "painted", "laid_out", "matches", "stall_ms", "loop_ms"})
    if (view[mark].is_number()) figures.add(name + "." + mark, view[mark]);
  // Kept as 1 or 0 so that a median can decide between the two words in the table: of 1, 1, 0 it
  // is 1, and print_search writes "end".
  if (view["laid_out_by"].is_string()) figures.add(name + ".laid_out_at_end", view["laid_out_by"] == "end" ? 1 : 0);
  // Views without a target add neither flag. Where there is one, the flags are added as 1 or 0,
  // which lets print_search count the runs by summing the series.
  if (view["target"].is_object()) {
    figures.add(name + ".in_view", view["target"]["in_view"].get<bool>() ? 1 : 0);
    figures.add(name + ".marked", view["target"]["marked"].get<bool>() ? 1 : 0);
  }
}

// Reads the search part of a viewer run: whole queries, the word typed letter by letter, the
// echoes, the scans, the All days views with their jumps, and the naive search that the ratios
// divide by.
void read_search(Figures& figures, const json& run) {
  for (const auto& [key, view] : run["search"].items()) add_view(figures, "search." + key, view);
  // The run's worst value of each mark over its keystrokes. The marks are judged separately, so
  // the three may come from different keystrokes: painted 20, 35, 28 with stalls 9, 4, 6 give 35
  // and 9.
  json worst = {{"painted", 0.0}, {"stall_ms", 0.0}, {"loop_ms", 0.0}};
  for (std::size_t i = 0; i < run["typed"].size(); ++i) {
    const json& keystroke = run["typed"][i];
    add_view(figures, "typed." + std::to_string(i), keystroke);
    // `value` refers into `worst`, so the assignment updates it in place. These three marks must
    // be numbers for each keystroke: get<double>() throws on the null that add_view lets pass.
    for (auto& [mark, value] : worst.items()) value = std::max(value.get<double>(), keystroke[mark].get<double>());
  }
  // Added after the loop, so that a run contributes one value per mark, and a median of
  // "typed.worst.*" is a median over runs, not over keystrokes.
  for (const auto& [mark, value] : worst.items()) figures.add("typed.worst." + mark, value);
  // The echoes are pooled over keystrokes and runs, without an index, so the maximum of
  // "echo.frame" is the slowest echo of the whole benchmark.
  for (const auto& echo : run["echo"]) {
    figures.add("echo.frame", echo["frame"]);
    figures.add("echo.painted", echo["painted"]);
  }
  for (const auto& [key, scan] : run["scan"].items()) figures.add("scan." + key, scan["ms"]);
  // Each of these strings is both the key in the run's JSON and the name of the figures, which
  // print_search uses again for its rows.
  for (const char* view : {"all_days", "jump_all_days", "back_all_days", "jump_search", "back_search",
                           "all_days_narrowed", "all_days_widened", "all_days_location"})
    add_view(figures, view, run[view]);
  // Besides the keys of the plan's queries, print_search expects the key "typed" here, for the
  // word that is typed a letter at a time.
  for (const auto& [key, naive] : run["naive"].items()) {
    figures.add("naive." + key + ".ms", naive["ms"]);
    figures.add("naive." + key + ".found", naive["found"]);
  }
  add_memory(figures, "memory.after_search", run["memory_after_search"]);
}

// ---- The table -------------------------------------------------------------------

void row(const std::string& label, const std::string& value) {
  // The width pads and never cuts: a label of more than 44 characters pushes its value to the
  // right.
  std::printf("  %-44s %s\n", label.c_str(), value.c_str());
}

// `name` is the common start of three series, such as "days.21" for "days.21.frame",
// "days.21.painted" and "days.21.laid_out".
void measure_row(const Figures& f, const std::string& label, const std::string& name) {
  std::printf("  %-30s %-19s %-19s %s\n", label.c_str(), range(f[name + ".frame"]).c_str(),
              range(f[name + ".painted"]).c_str(), range(f[name + ".laid_out"]).c_str());
}

// The title takes 32 columns because the rows of measure_row() have an indent of 2 and a label of
// 30; the widths of the two have to change together.
void measure_header(const std::string& title) {
  std::printf("\n%-32s %-19s %-19s %s\n", title.c_str(), "first frame", "painted", "laid out, scrollable");
}

// Both answers are seven characters long, so the text of the goals starts in the same column
// whatever the outcome.
std::string goal(bool met) { return met ? "met    " : "NOT met"; }

// A view's figures: first frame, painted, laid out (or fully scrollable),
// the longest stalls.
void view_row(const Figures& f, const std::string& label, const std::string& name) {
  // add_view() leaves the series empty when no run gave a number for this mark, and a dash stands
  // for it.
  const std::string laid_out = f[name + ".laid_out"].empty() ? "-" : range(f[name + ".laid_out"]);
  // The indent of 2 and the label's 36 match the 38 columns of the heading that print_search
  // prints above these rows.
  std::printf("  %s %-17s %-19s %-21s %6.0f %9.0f\n", fit(label, 36).c_str(), range(f[name + ".frame"]).c_str(),
              range(f[name + ".painted"]).c_str(), laid_out.c_str(), f.median(name + ".stall_ms"),
              f.median(name + ".loop_ms"));
}

// What the search part of the table says, for the goals.
struct SearchSummary {
  // The highest of the medians of the queries and of the single keystrokes, not the highest value
  // of a single run. It starts at 0, and the label below stays empty until a median exceeds that.
  double worst_painted = 0;
  std::string worst_painted_of;
  // Taken from the medians of the queries' scans; typed keystrokes have no scan of their own in
  // the table.
  double worst_scan = 0;
  std::string worst_scan_of;
  // The two ratios are taken over the table's rows: one for each query and one for the typed
  // word's worst keystroke. Higher is better, so the least one is what the goal tests.
  double ratio_median = 0;
  double ratio_least = 0;
  std::string ratio_least_of;
};

// Prints the search part and gathers the figures for its goals on the way, so that the rows and
// the goals rest on the same numbers. The summary is complete only when the whole part has been
// printed.
SearchSummary print_search(const Figures& f, const json& plan) {
  SearchSummary summary;
  std::vector<double> ratios;
  // Keeps the slowest first paint and its label. The comparison is strict, so of two equal ones
  // the first stays named.
  const auto judge = [&](const std::string& label, double painted) {
    if (painted > summary.worst_painted) {
      summary.worst_painted = painted;
      summary.worst_painted_of = label;
    }
  };
  // Returns the ratio for the row being printed and records it as well: 1200 ms for the naive
  // search against 20 ms here gives 60. It must be called once per row, or the median would count
  // a row twice.
  const auto ratio = [&](const std::string& label, double naive, double painted) {
    const double value = naive / painted;
    // The least ratio starts at 0, which no positive ratio is below. The first call is therefore
    // taken as it is, and the ratio may be appended only after this test.
    if (ratios.empty() || value < summary.ratio_least) {
      summary.ratio_least = value;
      summary.ratio_least_of = label;
    }
    ratios.push_back(value);
    return value;
  };

  std::printf("\nSearch: input event to the results first painted and laid out (\"all\": every block of the view in\n"
              "the panel, layout forced; \"end\": the panel scrolled to its end shows its last block laid out);\n"
              "longest GTK main-thread stall and page event-loop interval meanwhile; the search's scan of the whole\n"
              "voyage alone; the naive search's time\n");
  std::printf("  %s %7s  %-19s %-10s %6s %9s %5s  %-15s %s\n", fit("query", 40).c_str(), "matches", "first painted",
              "laid out", "stall", "page loop", "scan", "naive (found)", "naive/painted");
  for (const auto& query : plan["search"]["queries"]) {
    // The key joins the figures of one query: "search.<key>" for the view, "scan.<key>" for the
    // scan alone and "naive.<key>" for the naive search.
    const std::string key = query["key"];
    const std::string name = "search." + key;
    const std::string label = query["label"].get<std::string>() + ": " + query["query"].get<std::string>();
    const double matches = f.median(name + ".matches");
    const double painted = f.median(name + ".painted");
    // Holds the time with how the layout was established, for example "180 end" or "180 all".
    char laid_out[48];
    std::snprintf(laid_out, sizeof laid_out, "%.0f %s", f.median(name + ".laid_out"),
                  f.median(name + ".laid_out_at_end") > 0.5 ? "end" : "all");
    char naive[48];
    std::snprintf(naive, sizeof naive, "%s (%s)", thousands(f.median("naive." + key + ".ms")).c_str(),
                  thousands(f.median("naive." + key + ".found")).c_str());
    // The goals name a query by its short label; the query's text is added for the row alone.
    judge(query["label"], painted);
    const double scan = f.median("scan." + key);
    if (scan > summary.worst_scan) {
      summary.worst_scan = scan;
      summary.worst_scan_of = query["label"];
    }
    // The call of ratio() among the arguments also records this query's ratio. The order in which
    // arguments are evaluated is unspecified, but no other argument reads what it changes.
    std::printf("  %s %7s  %-19s %-10s %6.0f %9.0f %5.1f  %-15s %5.1fx\n", fit(label, 40).c_str(),
                thousands(matches).c_str(), range(f[name + ".painted"]).c_str(), laid_out, f.median(name + ".stall_ms"),
                f.median(name + ".loop_ms"), scan, naive,
                ratio(query["label"], f.median("naive." + key + ".ms"), painted));
  }
  // The texts of the field after each keystroke, in order: the last is the whole word, and a
  // text's position is the number in "typed.<i>". The list must not be empty, as back() and size()
  // - 1 below rely on it.
  const json& typed = plan["search"]["typed"];
  const std::string word = typed.back();
  const std::string typed_naive =
      thousands(f.median("naive.typed.ms")) + " (" + thousands(f.median("naive.typed.found")) + ")";
  // The matches are those of the last keystroke (with five of them, "typed.4.matches"), while the
  // times are the worst over the keystrokes. The naive time is thus set against the slowest
  // keystroke, the hardest comparison for this page.
  std::printf("  %s %7s  %-19s %-10s %6.0f %9.0f %5s  %-15s %5.1fx\n",
              fit("typed: " + word + ", worst keystroke", 40).c_str(),
              thousands(f.median("typed." + std::to_string(typed.size() - 1) + ".matches")).c_str(),
              range(f["typed.worst.painted"]).c_str(), "-", f.median("typed.worst.stall_ms"),
              f.median("typed.worst.loop_ms"), "-", typed_naive.c_str(),
              ratio("typed, worst keystroke", f.median("naive.typed.ms"), f.median("typed.worst.painted")));
  // Sorted for the median alone; the least ratio and its label were settled as the rows were
  // printed.
  std::ranges::sort(ratios);
  const auto n = ratios.size();
  // The typed word's row has added a ratio even if the plan has no queries, so n is at least 1. An
  // even count takes the mean of the middle two: 12, 15, 20, 40 give 17.5.
  summary.ratio_median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  std::printf("  naive / this page, input to first painted: median %.1fx, least %.1fx (%s)\n", summary.ratio_median,
              summary.ratio_least, summary.ratio_least_of.c_str());

  std::printf("\n  Typed a letter at a time (150 ms after the previous results painted): each keystroke\n");
  std::printf("  %s %7s  %-19s %6s %9s\n", fit("keystroke", 40).c_str(), "matches", "first painted", "stall",
              "page loop");
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const std::string name = "typed." + std::to_string(i);
    const double matches = f.median(name + ".matches");
    // The single keystrokes compete with the queries for the worst first paint. Their medians can
    // lie below the row of the worst keystroke: with runs of 10, 30, 10 for one letter and 30, 10,
    // 10 for another, both medians are 10, but the runs' worst are 30, 30, 10, with a median of
    // 30.
    judge("keystroke " + typed[i].get<std::string>(), f.median(name + ".painted"));
    std::printf("  %s %7s  %-19s %6.0f %9.0f\n", fit(typed[i].get<std::string>(), 40).c_str(),
                thousands(matches).c_str(), range(f[name + ".painted"]).c_str(), f.median(name + ".stall_ms"),
                f.median(name + ".loop_ms"));
  }

  std::printf("\n  Typed a letter every 100 ms, whatever the page does meanwhile (%zu keystrokes a run): from each\n"
              "  keystroke's input event to ...\n",
              typed.size());
  // These two rows come from typing at a fixed rate, apart from the keystrokes above, which waited
  // for the previous results. Their ranges span single keystrokes, not runs.
  row("the first frame after it (the field's new text)", range(f["echo.frame"]));
  row("that frame painted", range(f["echo.painted"]));

  // The heading is fitted to 38 columns for the indent of 2 and the label of 36 in view_row().
  std::printf("\n%s %-17s %-19s %-21s %6s %9s\n", fit("All days, jumps, Back: click to ...", 38).c_str(), "first frame",
              "painted", "fully scrollable", "stall", "page loop");
  view_row(f, "All days, from day 21 (" + thousands(f.median("all_days.matches")) + ")", "all_days");
  view_row(f, "jump from the middle of All days", "jump_all_days");
  view_row(f, "Back to All days", "back_all_days");
  view_row(f, "jump from a search result", "jump_search");
  view_row(f, "Back to the results", "back_search");
  view_row(f, "All days, from day 21 with a player (" + thousands(f.median("all_days_narrowed.matches")) + ")",
           "all_days_narrowed");
  view_row(f, "in All days: player back to - (" + thousands(f.median("all_days_widened.matches")) + ")",
           "all_days_widened");
  view_row(f, "in All days: a location (" + thousands(f.median("all_days_location.matches")) + ")",
           "all_days_location");
  // Sums a series of 1s and 0s: 1, 1, 0 becomes "2 of 3". The second number is the count of
  // recorded flags, so a run whose view had no target is not in it.
  const auto count = [&](const std::string& name) {
    const Series& series = f[name];
    return std::to_string(static_cast<int>(std::accumulate(series.values.begin(), series.values.end(), 0.0))) + " of " +
           std::to_string(series.values.size());
  };
  std::printf("  (jumps: the target in view and marked when painted, in %s and %s runs; Back: the block that was\n"
              "   clicked in view again, in %s and %s runs)\n",
              count("jump_all_days.marked").c_str(), count("jump_search.marked").c_str(),
              count("back_all_days.in_view").c_str(), count("back_search.in_view").c_str());
  return summary;
}

}  // namespace

// Adds one run of the viewer to the figures. Repeated calls with the same Figures lengthen the
// series, which is how the medians and ranges come to span the runs. The run has to hold the parts
// read here without a check, down to the copies, the plan, the cast and the search.
void read_viewer(Figures& figures, const json& run) {
  figures.add("launch.window_shown", run["window_shown_ms"]);
  figures.add("launch.load_event", run["load_event_ms"]);
  figures.add("launch.load_painted", run["load_painted_ms"]);
  figures.add("launch.first_frame", run["first_frame_ms"]);
  figures.add("launch.first_painted", run["first_painted_ms"]);
  // A run gives several samples of the floor and each one counts by itself, so the range covers
  // samples, not runs.
  for (const auto& floor : run["paint_floor"]) {
    figures.add("paint_floor.frame", floor["frame"]);
    figures.add("paint_floor.painted", floor["painted"]);
  }
  figures.add("launch.laid_out", run["laid_out_ms"]);
  // Start-up has a series apart from "stall.interaction" because it is also judged alone, against
  // a lower limit.
  figures.add("stall.startup", run["startup_stall"]["longest_ms"]);
  figures.add("stall.startup_at", run["startup_stall"]["ended_ms"]);
  add_memory(figures, "memory.at_load", run["memory_at_load"]);
  add_memory(figures, "memory.first_day", run["memory_first_day"]);
  figures.add("scenes_made.work_ms", run["scenes_made"]["work_ms"]);
  figures.add("scenes_made.count", run["scenes_made"]["count"]);
  add_memory(figures, "memory.every_day", run["memory_every_day"]);
  add_memory(figures, "memory.after_filters", run["memory_after_filters"]);
  add_memory(figures, "memory.after_copies", run["memory_after_copies"]);
  // The keys are day numbers as text, so day 21 becomes "days.21", the name that the table's loop
  // over the days builds with std::to_string().
  for (const auto& [day, measure] : run["days"].items()) add_measure(figures, "days." + day, measure);
  for (const auto& [change, measure] : run["filters"].items()) add_measure(figures, "filters." + change, measure);
  // Added by hand instead of through add_measure(), which would also put a stall into
  // "stall.interaction" and so charge the reference's redraw to this page in the stall goal.
  for (const auto& [change, measure] : run["reference"].items()) {
    figures.add("reference." + change + ".frame", measure["frame"]);
    figures.add("reference." + change + ".painted", measure["painted"]);
    figures.add("reference." + change + ".laid_out", measure["laid_out"]);
  }
  // The samples of a view share a series, while the counts of messages and slices are properties
  // of the view and are added once a run.
  for (const auto& [view, redraw] : run["strip"].items()) {
    for (const auto& sample : redraw["samples"]) {
      figures.add("strip." + view + ".redraw", sample["redraw"]);
      figures.add("strip." + view + ".make", sample["make"]);
    }
    for (const char* mark : {"counted", "slices"}) figures.add("strip." + view + "." + mark, redraw[mark]);
  }
  // The prefixes carry their own dot and the marks are appended directly, giving
  // "copy.clipboard_ms" and "copy_all.clipboard_ms"; print_table uses the same two prefixes.
  for (const auto& [view, key] : {std::pair{"copy_day_21", "copy."}, std::pair{"copy_all_days", "copy_all."}}) {
    for (const auto& copy : run[view]) {
      for (const char* mark :
           {"handler_ms", "event_ms", "clipboard_ms", "messages", "clipboard_bytes", "stall_ms", "loop_ms"})
        figures.add(std::string(key) + mark, copy[mark]);
    }
  }
  // The key is "on" or "off", and the switches of one direction are pooled over the run.
  for (const auto& [way, switches] : run["reading_mode"].items()) {
    for (const auto& change : switches) {
      for (const char* mark : {"handler", "frame", "painted", "panel_height", "stall_ms"})
        figures.add("reading." + way + "." + mark, change[mark]);
    }
  }
  // Taken as a pair: the plan's memory goal divides the second by the first, so what earlier steps
  // of the session left behind weighs on both sides.
  add_memory(figures, "memory.before_plan", run["memory_before_plan"]);
  add_memory(figures, "memory.plan_open", run["memory_plan_open"]);
  for (const char* way : {"open", "close"}) {
    for (const auto& change : run["plan"][way]) {
      for (const char* mark : {"handler", "frame", "painted", "stall_ms"})
        figures.add(std::string("plan.") + way + "." + mark, change[mark]);
    }
  }
  // A step has a "script" time where the other changes have a "handler"; the table shows it in the
  // handler's column.
  for (const auto& step : run["plan"]["steps"]) {
    for (const char* mark : {"script", "frame", "painted"}) figures.add(std::string("plan.step.") + mark, step[mark]);
  }
  // A pair like the plan's, with the reference read again just for the cast, since the goal is
  // about what the cast adds.
  add_memory(figures, "memory.before_cast", run["memory_before_cast"]);
  add_memory(figures, "memory.cast", run["memory_cast"]);
  figures.add("cast.made", run["cast"]["made"]["ms"]);
  figures.add("cast.characters", run["cast"]["made"]["characters"]);
  for (const char* kind : {"open", "busiest"}) {
    for (const auto& change : run["cast"][kind]) {
      for (const char* mark : {"handler", "frame", "painted"})
        figures.add(std::string("cast.") + kind + "." + mark, change[mark]);
    }
  }
  // The sort orders share one series, and so do the filter's letters. The goal tests the maximum
  // of each, so one slow column or letter is enough to miss it.
  for (const auto& script : run["cast"]["script"]) {
    for (const auto& [order, ms] : script["sort"].items()) figures.add("cast.sort", ms);
    for (const auto& ms : script["filter"]) figures.add("cast.filter", ms);
  }
  // The acts are recorded with both "rows" and "messages"; which of the two is shown for an act is
  // decided in the table.
  for (const auto& [act, changes] : run["scenes_view"].items()) {
    for (const auto& change : changes) {
      for (const char* mark : {"handler", "frame", "painted", "stall_ms", "rows", "made", "messages"})
        figures.add("scenes_view." + act + "." + mark, change[mark]);
    }
  }
  read_search(figures, run);
  // What is measured differs between the ways of keeping a view, so a mark is looked for before it
  // is read. A series left empty this way makes print_table skip the row.
  for (const auto& [kept, figures_of] : run["keep"].items()) {
    for (const char* mark : {"ms", "stall_ms", "loop_ms", "bytes", "peak_web_kib"})
      if (figures_of.contains(mark)) figures.add("keep." + kept + "." + mark, figures_of[mark]);
  }
  add_answers(figures, "answer.viewer", run["answers"]);
  // The name includes the URL, as in "request.json/history.json.sent_ms". A request may lack some
  // of the three times, and the ones it has are still added.
  for (const auto& request : run["requests"]) {
    const std::string name = "request." + request["url"].get<std::string>();
    for (const char* mark : {"sent_ms", "complete_ms", "handled_ms"})
      if (request.contains(mark)) figures.add(name + "." + mark, request[mark]);
  }
}

// Adds a run started with the bookmarks. Its start-up goes under names of its own, away from
// "launch.*", because print_bookmarks() compares the two.
void read_bookmarked(Figures& figures, const json& run) {
  figures.add("bookmarked.first_painted", run["first_painted_ms"]);
  figures.add("bookmarked.laid_out", run["laid_out_ms"]);
  figures.add("stall.bookmarked_startup", run["startup_stall"]["longest_ms"]);
  for (const char* kind : {"added", "note", "view"}) {
    for (const auto& change : run["bookmarks"][kind]) {
      // Takes whatever numbers a change holds under their own names, so a new one written by the
      // session arrives in the figures without a change here. Other values are passed over.
      for (const auto& [mark, value] : change.items())
        if (value.is_number()) figures.add(std::string("bookmarks.") + kind + "." + mark, value);
    }
  }
}

// Adds a run with the blank page, the source of the floors that the viewer's launch is measured
// against and of the memory that its own is compared with.
void read_blank(Figures& figures, const json& run) {
  figures.add("floor.start", run["load_event_ms"]);
  figures.add("floor.transfer", run["transfer"]["transfer"]);
  figures.add("floor.parse", run["transfer"]["parse"]);
  figures.add("floor.transfer_text", run["transfer_text"]["transfer"]);
  // Summed within the run, so that the table has the median of sums. With starts of 100, 110, 150,
  // transfers of 30, 50, 20 and 10 for each parse, the sums are 140, 170, 180 and the median 170;
  // adding the separate medians would give 150.
  figures.add("floor.sum", run["load_event_ms"].get<double>() + run["transfer"]["transfer"].get<double>() +
                               run["transfer"]["parse"].get<double>());
  figures.add("stall.blank_startup", run["startup_stall"]["longest_ms"]);
  add_memory(figures, "memory.blank", run["memory_blank"]);
  add_memory(figures, "memory.blank_with_log", run["memory_blank_with_log"]);
}

namespace {

// The bookmarks' rows and goals: a bookmark added and a note saved hold
// neither the GTK main loop nor the page's for more than a frame; the view
// of 1,000 painted within 50 ms; the start-up with them within noise of the
// start-up without (the spread of the viewer's own first paints).
void print_bookmarks(const Figures& f) {
  // Needs the figures of both the bookmarked and the plain viewer runs, since the last goal sets
  // one start-up against the other.
  std::printf("\nBookmarks (%zu of them, in the reader's data folder)\n", kBenchBookmarks);
  std::printf("  %-40s %s\n", "day 12 painted, with them", range(f["bookmarked.first_painted"]).c_str());
  std::printf("  %-40s %s\n", "day 12 painted, without", range(f["launch.first_painted"]).c_str());
  for (const auto& [label, kind] :
       {std::pair{"a bookmark added (Ctrl+D)", "added"}, std::pair{"a note saved", "note"}}) {
    const std::string name = std::string("bookmarks.") + kind;
    std::printf("  %-40s handler %s, answered %s, page held %s, GTK held %s\n", label,
                range(f[name + ".handler"]).c_str(), range(f[name + ".answered"]).c_str(),
                range(f[name + ".loop_ms"], 1).c_str(), range(f[name + ".stall_ms"], 1).c_str());
  }
  std::printf("  %-40s handler %s, painted %s, GTK held %s\n", "the Bookmarks view opened",
              range(f["bookmarks.view.handler"]).c_str(), range(f["bookmarks.view.painted"]).c_str(),
              range(f["bookmarks.view.stall_ms"]).c_str());
  // Maxima, not medians: a single bookmark or note that held either loop too long, in whichever
  // run, misses the goal.
  const double held = std::max({f["bookmarks.added.loop_ms"].max(), f["bookmarks.added.stall_ms"].max(),
                                f["bookmarks.note.loop_ms"].max(), f["bookmarks.note.stall_ms"].max()});
  std::printf("  %s a bookmark added or a note saved holds the GTK main loop and the page <= 16 ms: longest %.1f\n",
              goal(held <= 16).c_str(), held);
  std::printf("  %s the Bookmarks view of %zu first painted <= 50 ms: %.0f\n",
              goal(f.median("bookmarks.view.painted") <= 50).c_str(), kBenchBookmarks,
              f.median("bookmarks.view.painted"));
  const Series& without = f["launch.first_painted"];
  // Example: first paints without bookmarks from 400 to 430 ms, with a median of 410, allow a
  // difference of 30, so a median of 425 with them meets the goal. With one run the spread is 0
  // and any slowdown misses it.
  const double noise = without.max() - without.min();
  // Signed, so a start-up that was faster with the bookmarks is negative and meets the goal.
  const double difference = f.median("bookmarked.first_painted") - f.median("launch.first_painted");
  std::printf(
      "  %s day 12 painted with %zu bookmarks within noise of none: %+.0f ms (the runs' spread without: %.0f)\n",
      goal(difference <= noise).c_str(), kBenchBookmarks, difference, noise);
}

}  // namespace

// Prints the whole report: the measurements first, then the goals. `figures` must hold the viewer,
// blank and bookmarked runs by now. The plan supplies labels and block counts, `files` the sizes
// and decoding times of the data files, and the options affect the opening lines alone.
void print_table(const Figures& f, const json& plan, const json& files, const DriverOptions& options,
                 const std::string& load_before, const std::string& load_after) {
  const char* painting = options.compositing ? "compositing through OpenGL" : "on the CPU, as the window has it";
  std::printf("\nVelmora Voyage History benchmark: %d runs in the real window under Xvfb, WebKit painting %s.\n",
              options.runs, painting);
  std::printf("Medians, with the smallest and largest value of the runs; milliseconds unless noted.\n");
  std::printf("Load average (1, 5, 15 min) before: %s, after: %s\n", load_before.c_str(), load_after.c_str());

  std::printf("\nLaunch, from the start of the process\n");
  row("window shown (first frame drawn)", range(f["launch.window_shown"]));
  row("page load event", range(f["launch.load_event"]));
  row("the frame after it painted", range(f["launch.load_painted"]));
  for (const char* file : {"json/translate.json", "json/locations.json", "json/history.json"}) {
    const std::string name = std::string("request.") + file;
    // The first time is given with its range, the other two as medians cut to whole milliseconds:
    // the cast drops the fraction, so 12.9 shows as 12.
    row(std::string(file) + ": sent / complete / handled",
        range(f[name + ".sent_ms"]) + " / " + std::to_string(static_cast<int>(f.median(name + ".complete_ms"))) +
            " / " + std::to_string(static_cast<int>(f.median(name + ".handled_ms"))));
  }
  row("day 12: first frame with blocks", range(f["launch.first_frame"]));
  row("day 12: first blocks painted", range(f["launch.first_painted"]));
  row("day 12: laid out and scrollable", range(f["launch.laid_out"]));

  std::printf("\nFloors, measured in the same runs\n");
  row("F_start: launch to a blank page (load event)", range(f["floor.start"]));
  row("F_xfer: chat log through the scheme", range(f["floor.transfer"]));
  row("F_parse: JSON.parse of the chat log", range(f["floor.parse"]));
  row("(the log by XMLHttpRequest, as text, afterwards)", range(f["floor.transfer_text"]));
  row("F_start + F_xfer + F_parse", range(f["floor.sum"]));
  // The denominator for the two rows below and for the launch goal near the end of the report.
  const double floors = f.median("floor.sum");
  // One buffer serves both rows: row() prints at once, so the second snprintf may overwrite the
  // first text.
  char ratio[64];
  std::snprintf(ratio, sizeof ratio, "%.2f x floors", f.median("launch.first_painted") / floors);
  row("day 12 first painted (readable)", ratio);
  std::snprintf(ratio, sizeof ratio, "%.2f x floors", f.median("launch.laid_out") / floors);
  row("day 12 laid out", ratio);

  measure_header("Paint floor: a change, no layout");
  measure_row(f, "outline around the panel", "paint_floor");
  measure_header("Day switch: click to ...");
  // The plan must give a block count for each day from kFirstDay to kLastDay, under the day's
  // number as text.
  for (int day = kFirstDay; day <= kLastDay; ++day) {
    const std::string key = std::to_string(day);
    measure_row(f, "day " + key + " (" + std::to_string(plan["days"][key].get<int>()) + " blocks)", "days." + key);
  }
  std::printf("\nStrip redraw: MakeStrip + DrawStrip called directly, per redraw; each sample 20 back to back in a\n"
              "task after a painted frame, layout clean (forced before the clock starts)\n");
  std::printf("  %-44s %-22s %s\n", "view (messages counted, slices)", "MakeStrip + DrawStrip", "MakeStrip alone");
  // The strip's search row is labelled with the first query of the plan, so the list of queries
  // must not be empty and its first entry has to stay the one whose strip is measured.
  const std::string strip_query = plan["search"]["queries"][0]["query"];
  // A braced list needs pairs of a single type. The third label is a std::string by concatenation,
  // so the first two are made strings as well.
  for (const auto& [label, view] :
       {std::pair{std::string("day 21"), "day_21"}, std::pair{std::string("All days"), "all_days"},
        std::pair{"search: " + strip_query, "search"}}) {
    const std::string name = std::string("strip.") + view;
    row(label + " (" + thousands(f.median(name + ".counted")) + ", " + thousands(f.median(name + ".slices")) + ")",
        fit(range(f[name + ".redraw"], 2), 22) + " " + range(f[name + ".make"], 2));
  }
  std::printf("\n%-32s %-19s %-19s %-8s %-13s %s\n", "Reading mode on day 21: click to", "first frame", "painted",
              "handler", "panel height", "stall");
  for (const auto& [label, way] : {std::pair{"in (Expand)", "on"}, std::pair{"out (Collapse)", "off"}}) {
    const std::string name = std::string("reading.") + way;
    std::printf("  %-30s %-19s %-19s %-8.0f %-13s %.0f\n", label, range(f[name + ".frame"]).c_str(),
                range(f[name + ".painted"]).c_str(), f.median(name + ".handler"),
                (thousands(f.median(name + ".panel_height")) + " px").c_str(), f.median(name + ".stall_ms"));
  }

  std::printf("\n%-32s %-19s %-19s %-8s %s\n", "The ship's plan on day 21: click to", "first frame", "painted",
              "handler", "stall");
  for (const auto& [label, way] : {std::pair{"open (Plan)", "open"}, std::pair{"close", "close"}}) {
    const std::string name = std::string("plan.") + way;
    std::printf("  %-30s %-19s %-19s %-8.1f %.0f\n", label, range(f[name + ".frame"]).c_str(),
                range(f[name + ".painted"]).c_str(), f.median(name + ".handler"), f.median(name + ".stall_ms"));
  }
  // The last column is the step's script time, printed through range() with its spread, where the
  // rows above show the handler's median alone.
  std::printf("  %-30s %-19s %-19s %-8s\n", "a time slider step", range(f["plan.step.frame"]).c_str(),
              range(f["plan.step.painted"]).c_str(), range(f["plan.step.script"], 2).c_str());

  std::printf(
      "\nWho's who on day 21 (the cast of %s characters): click to   first frame         painted             handler\n",
      thousands(f.median("cast.characters")).c_str());
  for (const auto& [label, kind] : {std::pair{"open the cast", "open"}, std::pair{"the busiest's page", "busiest"}}) {
    const std::string name = std::string("cast.") + kind;
    std::printf("  %-30s %-19s %-19s %.1f\n", label, range(f[name + ".frame"]).c_str(),
                range(f[name + ".painted"]).c_str(), f.median(name + ".handler"));
  }
  row("the cast made from the index", range(f["cast.made"], 1));
  row("a sort by a column header (script)", range(f["cast.sort"], 2));
  row("a letter typed into the filter (script)", range(f["cast.filter"], 2));
  std::printf("\n%-32s %-19s %-19s %-8s %s\n", "The Scenes view: click to", "first frame", "painted", "handler",
              "stall");
  // The third member does two jobs: it picks the series, as in "scenes_view.open.rows", and is
  // printed as the unit after the number. Lists are thus described by their rows and a scene by
  // its messages.
  for (const auto& [label, act, count] :
       {std::tuple{"day 21's scenes", "open", "rows"}, std::tuple{"All days' scenes", "all_days", "rows"},
        std::tuple{"a scene read", "scene", "messages"}, std::tuple{"the next scene", "next", "messages"}}) {
    const std::string name = std::string("scenes_view.") + act;
    const std::string shown = thousands(f.median(name + "." + count)) + " " + count;
    std::printf("  %-30s %-19s %-19s %-8.1f %-4.0f %s\n", (std::string(label) + ",").c_str(),
                range(f[name + ".frame"]).c_str(), range(f[name + ".painted"]).c_str(), f.median(name + ".handler"),
                f.median(name + ".stall_ms"), shown.c_str());
  }

  // The prefixes are std::string so that `key + "messages"` below joins text; two string literals
  // cannot be added.
  for (const auto& [view, key] :
       {std::pair{"day 21", std::string("copy.")}, std::pair{"All days", std::string("copy_all.")}}) {
    std::printf("\nCopy of %s (%s messages, %s bytes): the panel selected as by Ctrl+A, then\n", view,
                thousands(f.median(key + "messages")).c_str(), thousands(f.median(key + "clipboard_bytes")).c_str());
    row("copy command to the text on the clipboard", range(f[key + "clipboard_ms"]));
    row("the page's copy event in it", range(f[key + "event_ms"]));
    row("longest hold of the page's event loop meanwhile", range(f[key + "loop_ms"]));
    row("longest GTK main-thread stall meanwhile", range(f[key + "stall_ms"]));
    row("the page's copy handler alone (the text at once)", range(f[key + "handler_ms"]));
  }

  std::printf("\nPrinting and saving the whole view, from the call to the file complete\n");
  for (const auto& [name, label] :
       {std::pair{"all_days_text", "All days as text"}, std::pair{"all_days_html", "All days as a web page"},
        std::pair{"day_21_pdf", "day 21 as a PDF"}, std::pair{"all_days_pdf", "All days as a PDF"}}) {
    const std::string key = std::string("keep.") + name;
    // A way of keeping the view that no run recorded gets no rows, instead of rows without values.
    if (f[key + ".ms"].empty()) continue;
    // Bytes to KiB: 2,097,152 bytes are shown as 2048. The peak PSS in the next row is already in
    // KiB, so the same division gives MiB there.
    row(std::string(label) + " (" + thousands(f.median(key + ".bytes") / 1024) + " KiB)", range(f[key + ".ms"]));
    row("  GTK main thread's longest stall; web process's peak PSS, MiB",
        range(f[key + ".stall_ms"]) + "; " + thousands(f.median(key + ".peak_web_kib") / 1024));
    row("  longest hold of the page's event loop meanwhile", range(f[key + ".loop_ms"]));
  }
  // The cancelled PDF has a time but no finished file to describe, so it is kept out of the loop
  // above and printed as a single row.
  if (!f["keep.all_days_pdf_cancel.ms"].empty())
    row("All days as a PDF cancelled while the engine prints a part: Cancel to the end",
        range(f["keep.all_days_pdf_cancel.ms"]));

  measure_header("Filter change on day 21");
  // dump() writes the value as JSON: a number appears bare and a text in double quotes. The label
  // serves the filter's row and the reference's row alike.
  const std::string location = "location " + plan["location"]["value"].dump();
  const std::string player = "player " + plan["player"]["value"].dump();
  measure_row(f, location + " (" + plan["location"]["blocks"].dump() + " blocks)", "filters.location_on");
  measure_row(f, "location back to -", "filters.location_off");
  measure_row(f, player + " (" + plan["player"]["blocks"].dump() + " blocks)", "filters.player_on");
  measure_row(f, "player back to -", "filters.player_off");

  measure_header("Reference (literal redraw)");
  measure_row(f, "day 20 to day 21", "reference.day_21");
  measure_row(f, location, "reference.location_on");
  measure_row(f, player, "reference.player_on");
  // Reference over this page, so above 1 this page is the faster: 600 ms against 80 ms is 7.5x.
  // Each is a ratio of two medians, not a median of ratios per run, and the goals further down use
  // these same values.
  const double day_ratio = f.median("reference.day_21.laid_out") / f.median("days.21.laid_out");
  const double location_ratio = f.median("reference.location_on.laid_out") / f.median("filters.location_on.laid_out");
  const double player_ratio = f.median("reference.player_on.laid_out") / f.median("filters.player_on.laid_out");
  const double day_paint_ratio = f.median("reference.day_21.painted") / f.median("days.21.painted");
  std::printf("  reference / this page, laid out: day 21 %.1fx (first painted %.1fx), location %.1fx, player %.1fx\n",
              day_ratio, day_paint_ratio, location_ratio, player_ratio);

  std::printf("\nData files: native answer (in the viewer runs) beside the brotli command-line decoder\n");
  std::printf("  %-22s %10s %11s %14s %14s %16s %12s\n", "file", "stored", "decoded", "decode here", "brotli -d",
              "answer ready", "handed over");
  // Entries of kDataFiles begin with a slash. They serve as they are as keys of `files`, and they
  // follow "answer.viewer" without a dot, as add_answers() named them.
  for (const char* file : kDataFiles) {
    const json& sizes = files[file];
    std::printf("  %-22s %10s %11s %14.1f %14.1f %16.1f %12.1f\n", file, sizes["stored"].dump().c_str(),
                sizes["decoded"].dump().c_str(), sizes["decode_ms"].get<double>(), sizes["cli_ms"].get<double>(),
                f.median(std::string("answer.viewer") + file + ".ready"),
                f.median(std::string("answer.viewer") + file + ".handed_over"));
  }
  std::printf("  (decode here: fetch() in the benchmark's process, warm; brotli -d: the command on the same stream,\n"
              "   process start included; answer ready / handed over: from the request's arrival at the scheme to\n"
              "   the decoded file on the worker / to the answer in the engine's hands on the main thread)\n");

  std::printf("\nGTK main thread: longest interval between two ticks of a 5 ms timer\n");
  // The second range tells when the longest hold ended, which helps to find the part of the
  // start-up that caused it.
  row("start-up and load of the viewer (median, max)",
      range(f["stall.startup"]) + ", at " + range(f["stall.startup_at"]) + " ms after launch");
  row("start-up and load of the blank page", range(f["stall.blank_startup"]));
  row("during the day switches and filter changes", range(f["stall.interaction"]));

  std::printf("\nMemory, PSS in MiB       UI process   web process   network process   other   total\n");
  // The columns are medians taken one by one, the total too, so a row's parts need not add up
  // exactly to its total.
  for (const auto& [label, name] :
       {std::pair{"blank page", "memory.blank"}, std::pair{"blank page, log parsed", "memory.blank_with_log"},
        std::pair{"viewer at its load event", "memory.at_load"}, std::pair{"day 12 shown", "memory.first_day"},
        std::pair{"every day visited", "memory.every_day"},
        std::pair{"day 21, after the filters", "memory.after_filters"},
        std::pair{"day 21, after the copies", "memory.after_copies"},
        std::pair{"day 21, before the plan", "memory.before_plan"},
        std::pair{"day 21, the plan open", "memory.plan_open"},
        std::pair{"day 21, before the cast", "memory.before_cast"}, std::pair{"cast and ten pages made", "memory.cast"},
        std::pair{"searches, All days, jumps", "memory.after_search"}}) {
    std::printf("  %-25s %7.1f %13.1f %17.1f %7.1f %7.1f\n", label, f.median(std::string(name) + ".ui"),
                f.median(std::string(name) + ".web"), f.median(std::string(name) + ".network"),
                f.median(std::string(name) + ".other"), f.median(std::string(name) + ".total"));
  }
  // The two ratios form a chain: every day visited against the blank page, then the state after
  // the searches against every day visited. The second goal therefore sees just the growth that
  // the searches, All days and jumps add.
  const double memory_ratio = f.median("memory.every_day.total") / f.median("memory.blank.total");
  const double search_memory_ratio = f.median("memory.after_search.total") / f.median("memory.every_day.total");

  // The longest hold of any run, over the viewer's start-up and its day switches and filter
  // changes. Copying, printing and typing have goals of their own and are not in it.
  const double worst_stall = std::max({f["stall.startup"].max(), f["stall.interaction"].max()});
  // Has to come before the heading of the goals: the call prints the search tables as well as
  // returning what three of the goals need.
  const SearchSummary search = print_search(f, plan);
  std::printf("\nGoals\n");
  std::printf("  %s All days as text and as a web page <= 1 s: %.0f, %.0f\n",
              goal(f.median("keep.all_days_text.ms") <= 1000 && f.median("keep.all_days_html.ms") <= 1000).c_str(),
              f.median("keep.all_days_text.ms"), f.median("keep.all_days_html.ms"));
  std::printf("  %s day 21 as a PDF <= 5 s: %.0f\n", goal(f.median("keep.day_21_pdf.ms") <= 5000).c_str(),
              f.median("keep.day_21_pdf.ms"));
  // The maximum over the runs of the four finished outputs; the cancelled PDF is not counted.
  const double keep_stall = std::max({f["keep.all_days_text.stall_ms"].max(), f["keep.all_days_html.stall_ms"].max(),
                                      f["keep.day_21_pdf.stall_ms"].max(), f["keep.all_days_pdf.stall_ms"].max()});
  std::printf("  %s no GTK main-thread stall over 50 ms while printing or saving: %.0f\n",
              goal(keep_stall <= 50).c_str(), keep_stall);
  const double pdf_hold = f["keep.all_days_pdf.loop_ms"].max();
  std::printf("  %s All days as a PDF: no hold of the page's event loop over 100 ms (past it, the reader's controls\n"
              "       are inert and the bar counts the engine's pages): %.0f\n",
              goal(pdf_hold <= 100).c_str(), pdf_hold);
  // The goals compare the exact value while the text rounds it: a median of 50.3 is printed as 50
  // and is still not met.
  std::printf("  %s day 21: first blocks painted <= 50 ms: %.0f\n", goal(f.median("days.21.painted") <= 50).c_str(),
              f.median("days.21.painted"));
  std::printf("  %s day 21: laid out and scrollable <= 200 ms: %.0f\n",
              goal(f.median("days.21.laid_out") <= 200).c_str(), f.median("days.21.laid_out"));
  std::printf("  %s day 21: >= 6x faster than the reference: %.1fx\n", goal(day_ratio >= 6).c_str(), day_ratio);
  std::printf("  %s filter change: >= 10x faster than the reference: location %.1fx, player %.1fx\n",
              goal(location_ratio >= 10 && player_ratio >= 10).c_str(), location_ratio, player_ratio);
  // The slowest of the three views' medians decides, and the line prints the three so that the one
  // at fault can be seen.
  const double strip_worst =
      std::max({f.median("strip.day_21.redraw"), f.median("strip.all_days.redraw"), f.median("strip.search.redraw")});
  std::printf("  %s strip redraw <= 5 ms: day 21 %.2f, All days %.2f, search %.2f\n", goal(strip_worst <= 5).c_str(),
              f.median("strip.day_21.redraw"), f.median("strip.all_days.redraw"), f.median("strip.search.redraw"));
  const double plan_memory = f.median("memory.plan_open.total") / f.median("memory.before_plan.total");
  std::printf("  %s plan opened and painted <= 100 ms: %.0f\n", goal(f.median("plan.open.painted") <= 100).c_str(),
              f.median("plan.open.painted"));
  // Two conditions must hold: the script's median within 16 ms and the paint's within 34 ms, a
  // limit that the printed text does not give. The longest script time is shown for information
  // and does not count.
  std::printf("  %s plan recoloured for a slider step <= 16 ms of script, painted in the next frame: %.2f ms "
              "(longest %.2f), painted at %.0f ms\n",
              goal(f.median("plan.step.script") <= 16 && f.median("plan.step.painted") <= 34).c_str(),
              f.median("plan.step.script"), f["plan.step.script"].max(), f.median("plan.step.painted"));
  std::printf("  %s memory with the plan open <= 1.05 x without: %.3fx\n", goal(plan_memory <= 1.05).c_str(),
              plan_memory);
  // Medians again: 210 MiB with the cast against 200 without is exactly 1.05, about the most that
  // the goal allows.
  const double cast_memory = f.median("memory.cast.total") / f.median("memory.before_cast.total");
  std::printf("  %s cast made <= 30 ms of page work after the index: %.1f\n", goal(f.median("cast.made") <= 30).c_str(),
              f.median("cast.made"));
  std::printf("  %s cast first painted <= 50 ms: %.0f; the busiest character's page: %.0f\n",
              goal(f.median("cast.open.painted") <= 50 && f.median("cast.busiest.painted") <= 50).c_str(),
              f.median("cast.open.painted"), f.median("cast.busiest.painted"));
  // "Longest" is meant literally: the maxima over the runs are tested, while the cast's paint
  // goals above go by medians.
  std::printf("  %s cast sorted and filtered <= 16 ms of script: longest sort %.2f, filter %.2f\n",
              goal(f["cast.sort"].max() <= 16 && f["cast.filter"].max() <= 16).c_str(), f["cast.sort"].max(),
              f["cast.filter"].max());
  std::printf("  %s memory with the cast and ten pages made <= 1.05 x without: %.3fx\n",
              goal(cast_memory <= 1.05).c_str(), cast_memory);
  // The median decides; the value after "most" is the worst run and does not affect the outcome.
  std::printf("  %s the voyage's scenes (%s) made in <= 50 ms of page work, in slices: %.1f (most %.1f)\n",
              goal(f.median("scenes_made.work_ms") <= 50).c_str(), thousands(f.median("scenes_made.count")).c_str(),
              f.median("scenes_made.work_ms"), f["scenes_made.work_ms"].max());
  // The larger of the two medians gives one verdict for both views, so each has to stay within the
  // limit by itself.
  const double scenes_painted =
      std::max(f.median("scenes_view.open.painted"), f.median("scenes_view.all_days.painted"));
  std::printf("  %s the Scenes view of day 21 and of All days first painted <= 50 ms after the click: %.0f and %.0f\n",
              goal(scenes_painted <= 50).c_str(), f.median("scenes_view.open.painted"),
              f.median("scenes_view.all_days.painted"));
  const double scene_painted = std::max(f.median("scenes_view.scene.painted"), f.median("scenes_view.next.painted"));
  std::printf("  %s a scene opened and the next scene painted <= 50 ms: %.0f and %.0f\n",
              goal(scene_painted <= 50).c_str(), f.median("scenes_view.scene.painted"),
              f.median("scenes_view.next.painted"));
  std::printf("  %s copy of day 21 on the clipboard <= 200 ms: %.0f\n",
              goal(f.median("copy.clipboard_ms") <= 200).c_str(), f.median("copy.clipboard_ms"));
  std::printf("  %s copy of All days on the clipboard <= 500 ms: %.0f\n",
              goal(f.median("copy_all.clipboard_ms") <= 500).c_str(), f.median("copy_all.clipboard_ms"));
  // A promise of "never" is tested with the maximum over the copies of the runs, unlike the
  // clipboard goals just above, which use medians.
  std::printf("  %s copy of All days never holds the page's event loop > 50 ms: longest %.0f ms\n",
              goal(f["copy_all.loop_ms"].max() <= 50).c_str(), f["copy_all.loop_ms"].max());
  // The limit moves with the machine: with floors of 400 ms the launch may take 460. The ratio
  // printed is the one shown among the floors.
  std::printf("  %s launch to day 12 readable <= 1.15 x (F_start + F_xfer + F_parse): %.2fx\n",
              goal(f.median("launch.first_painted") <= 1.15 * floors).c_str(),
              f.median("launch.first_painted") / floors);
  std::printf("  %s GTK main thread never stalls > 50 ms: longest %.0f ms\n", goal(worst_stall <= 50).c_str(),
              worst_stall);
  // The viewer's start-up is tested twice. A hold of 40 ms there meets the goal of 50 above and
  // misses this one of 30.
  std::printf("  %s GTK main thread at the viewer's start-up never holds > 30 ms, in every run: longest %.0f ms\n",
              goal(f["stall.startup"].max() <= 30).c_str(), f["stall.startup"].max());
  std::printf("  %s memory with every day visited <= 1.8 x blank page: %.2fx\n", goal(memory_ratio <= 1.8).c_str(),
              memory_ratio);
  // The worst here may also be a single keystroke of the typed word, in which case its label reads
  // "keystroke" and the text typed so far.
  std::printf("  %s search, every query: results first painted <= 50 ms: worst %.0f (%s)\n",
              goal(search.worst_painted <= 50).c_str(), search.worst_painted, search.worst_painted_of.c_str());
  std::printf("  %s search, every query: the scan of the whole voyage <= 10 ms: worst %.1f (%s)\n",
              goal(search.worst_scan <= 10).c_str(), search.worst_scan, search.worst_scan_of.c_str());
  // The series holds each run's worst keystroke, so its maximum is the longest hold of any
  // keystroke in the benchmark.
  const double keystroke_stall = f["typed.worst.stall_ms"].max();
  const double keystroke_loop = f["typed.worst.loop_ms"].max();
  std::printf("  %s a keystroke never holds the UI loop > 50 ms: GTK main thread %.0f, page event loop %.0f\n",
              goal(keystroke_stall <= 50 && keystroke_loop <= 50).c_str(), keystroke_stall, keystroke_loop);
  // One frame at 60 Hz: a longer wait means that a frame went by without the echo.
  const double echo_frame = f["echo.frame"].max();
  // The limit is 16.67 ms but the value is printed without decimals: 16.6 meets the goal and 16.9
  // does not, and both appear as 17.
  std::printf("  %s typing at 10 characters a second: every keystroke's echo in the next frame, <= 16.7 ms: %.0f\n",
              goal(echo_frame <= 1000.0 / 60).c_str(), echo_frame);
  // The least ratio decides, so one query below 10x misses the goal however high the median is.
  std::printf("  %s search >= 10x faster than the naive search, every query: least %.1fx (%s), median %.1fx\n",
              goal(search.ratio_least >= 10).c_str(), search.ratio_least, search.ratio_least_of.c_str(),
              search.ratio_median);
  // Four ways into or within All days share this verdict; the slowest median counts.
  const double all_days_worst = std::max({f.median("all_days.painted"), f.median("all_days_narrowed.painted"),
                                          f.median("all_days_widened.painted"), f.median("all_days_location.painted")});
  std::printf("  %s All days, with a list or without, and a list changed in it: first painted <= 50 ms: "
              "%.0f, %.0f; %.0f, %.0f\n",
              goal(all_days_worst <= 50).c_str(), f.median("all_days.painted"), f.median("all_days_narrowed.painted"),
              f.median("all_days_widened.painted"), f.median("all_days_location.painted"));
  std::printf("  %s All days: fully scrollable <= 2 s: %.0f\n", goal(f.median("all_days.laid_out") <= 2000).c_str(),
              f.median("all_days.laid_out"));
  // A jump from All days and one from a search result must both be within the limit, so the slower
  // of the two medians is tested.
  const double jump = std::max(f.median("jump_all_days.painted"), f.median("jump_search.painted"));
  std::printf("  %s jump: target day painted <= 100 ms: %.0f from All days, %.0f from a result\n",
              goal(jump <= 100).c_str(), f.median("jump_all_days.painted"), f.median("jump_search.painted"));
  std::printf("  %s memory after searches, All days and jumps <= 1.1 x every day visited: %.2fx\n",
              goal(search_memory_ratio <= 1.1).c_str(), search_memory_ratio);
  // Printed last because it has rows and goals of its own, which stay together.
  print_bookmarks(f);
}

// Prints one line per session instead of medians of many measures, so that a single bad start-up
// stays visible. It reads the run's start-up fields alone, none of the later parts that
// read_viewer() requires.
void print_startup(const std::vector<json>& runs, const std::string& load_before, const std::string& load_after) {
  std::printf("\nVelmora Voyage History start-up: %zu viewer session%s in the real window under Xvfb.\n", runs.size(),
              runs.size() == 1 ? "" : "s");
  std::printf("Load average (1, 5, 15 min) before: %s, after: %s\n", load_before.c_str(), load_after.c_str());
  std::printf("Milliseconds from the start of the process, but the holds' lengths.\n\n");
  std::printf("  %-8s %-14s %-12s %-12s %-18s %s\n", "session", "longest hold", "it ended at", "load event",
              "day 12 painted", "holds over 25 ms");
  // A series made on the spot, so that range() can sum up the holds without a Figures.
  Series longest;
  int over = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const json& run = runs[i];
    const double hold = run["startup_stall"]["longest_ms"];
    longest.add(hold);
    // Strictly above 30, in step with the start-up goal of print_table: a hold of exactly 30 ms
    // passes in both.
    if (hold > 30) ++over;
    // The last column is the length of the session's own list of long gaps; the 25 ms of the
    // heading are not tested here and have to agree with what the session records.
    std::printf("  %-8zu %-14.0f %-12.0f %-12.0f %-18.0f %zu\n", i + 1, hold,
                run["startup_stall"]["ended_ms"].get<double>(), run["load_event_ms"].get<double>(),
                run["first_painted_ms"].get<double>(), run["startup_stall"]["long_gaps"].size());
  }
  std::printf("\n  longest hold: %s\n", range(longest).c_str());
  // One session over the limit is enough to miss the goal, whatever the median printed above it.
  // With no sessions the count is 0 and the line reads as met.
  std::printf("  %s the GTK main thread never held more than 30 ms: %d of %zu sessions over it\n",
              goal(over == 0).c_str(), over, runs.size());
}

}  // namespace velmora::bench
