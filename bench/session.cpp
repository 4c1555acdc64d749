#include "session.h"

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/application.h"
#include "assets/asset_request_path.h"
#include "assets/asset_scheme.h"
#include "base/embedded.h"
#include "http/page_origin.h"
#include "processes.h"
#include "saving/view_saver.h"
#include "soak.h"
#include "voyage_data.h"

VELMORA_DECLARE_EMBEDDED(velmora_bench_probe)
VELMORA_DECLARE_EMBEDDED(velmora_bench_reference)
VELMORA_DECLARE_EMBEDDED(velmora_bench_naive)

namespace velmora::bench {

namespace {

using namespace std::chrono_literals;
using json = nlohmann::json;

constexpr std::string_view kBlankPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>blank</title></head><body></body></html>";

double ms(gint64 microseconds) { return static_cast<double>(microseconds) / 1000.0; }

// The GTK main thread's longest pause: a timer of high priority that should
// tick every 5 ms records the longest interval between two of its ticks.
class StallWatch {
 public:
  void start() { g_timeout_add_full(G_PRIORITY_HIGH, 5, tick, this, nullptr); }
  void reset() {
    longest_ = 0;
    long_gaps_.clear();
    last_ = g_get_monotonic_time();
  }
  json report(gint64 spawned_us) const {
    json long_gaps = json::array();
    for (const auto& [end, gap] : long_gaps_)
      long_gaps.push_back({{"ended_ms", ms(end - spawned_us)}, {"gap_ms", ms(gap)}});
    return {{"longest_ms", ms(longest_)}, {"ended_ms", ms(longest_end_real_ - spawned_us)}, {"long_gaps", long_gaps}};
  }
  double longest_ms() const { return ms(longest_); }

 private:
  static gboolean tick(gpointer data) {
    auto* self = static_cast<StallWatch*>(data);
    const gint64 now = g_get_monotonic_time();
    const gint64 gap = self->last_ == 0 ? 0 : now - self->last_;
    if (gap > self->longest_) {
      self->longest_ = gap;
      self->longest_end_real_ = g_get_real_time();
    }
    if (gap > 25000) self->long_gaps_.emplace_back(g_get_real_time(), gap);
    self->last_ = now;
    return G_SOURCE_CONTINUE;
  }

  gint64 last_ = 0;
  gint64 longest_ = 0;
  gint64 longest_end_real_ = 0;
  std::vector<std::pair<gint64, gint64>> long_gaps_;  // (end, length) of intervals over 25 ms
};

struct EvalResult {
  bool done = false;
  std::string json;
  std::string error;
};

class Session {
 public:
  explicit Session(SessionOptions options) : options_(std::move(options)) {}

  // On the run loop's first turn, before the application creates its window.
  void install() {
    loop_started_us_ = g_get_real_time();
    stalls_.start();
    set_answer_observer([this](const AnswerTiming& timing) {
      answers_.push_back({{"path", asset_request_path(timing.url, kPageOrigin)},
                          {"bytes", timing.body_size},
                          {"ready_ms", ms(timing.ready - timing.received)},
                          {"handed_over_ms", ms(timing.handed_over - timing.received)}});
    });
    g_signal_add_emission_hook(g_signal_lookup("add", GTK_TYPE_CONTAINER), 0, on_container_add, this, nullptr);
    if (options_.page == PageKind::blank) serve_blank_entry_page();
    // A scenario that hangs must not hang the driver.
    g_timeout_add_seconds(
        600,
        [](gpointer) -> gboolean {
          std::fprintf(stderr, "benchmark session timed out\n");
          _exit(3);
        },
        nullptr);
  }

 private:
  // The scheme, registered before the application's own registration (which
  // then leaves it alone), answers the entry page with a blank page and
  // everything else from the store, like the application.
  void serve_blank_entry_page() {
    static const AssetTable store = AssetTable::embedded();
    static AssetScheme scheme(store, std::string(kPageOrigin));
    scheme.set_override([](const HttpRequest& request, const AssetScheme::Reply& reply) {
      if (asset_request_path(request.url, kPageOrigin) != "index.html") return false;
      reply(HttpResponse{200,
                         {{"access-control-allow-origin", std::string(kPageOrigin)}, {"content-type", "text/html"}},
                         Bytes(kBlankPage.begin(), kBlankPage.end())});
      return true;
    });
    scheme.register_on(webkit_web_context_get_default());
  }

  static gboolean on_container_add(GSignalInvocationHint*, guint count, const GValue* values, gpointer data) {
    auto* self = static_cast<Session*>(data);
    if (count < 2 || self->view_ != nullptr) return TRUE;
    auto* container = G_OBJECT(g_value_get_object(&values[0]));
    auto* child = G_OBJECT(g_value_get_object(&values[1]));
    if (!GTK_IS_WINDOW(container) || !GTK_IS_CONTAINER(child)) return TRUE;
    // The window holds the web view in an overlay (for the save bar) in a
    // box, below the bar that tells when the page stopped.
    g_autoptr(GList) parts = gtk_container_get_children(GTK_CONTAINER(child));
    for (GList* part = parts; part != nullptr; part = part->next) {
      GtkWidget* held = GTK_IS_OVERLAY(part->data) ? gtk_bin_get_child(GTK_BIN(part->data)) : GTK_WIDGET(part->data);
      if (WEBKIT_IS_WEB_VIEW(held)) self->on_view(GTK_WINDOW(container), WEBKIT_WEB_VIEW(held));
    }
    return TRUE;
  }

  // GTK calls a widget's draw method directly while no handler is connected,
  // so the window gets one.
  static gboolean on_draw(GtkWidget* window, cairo_t*, gpointer data) {
    auto* self = static_cast<Session*>(data);
    if (self->window_shown_us_ == 0) self->window_shown_us_ = g_get_real_time();
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(on_draw), data);
    return FALSE;
  }

  // The window and its web view exist, the page is not requested yet.
  void on_view(GtkWindow* window, WebKitWebView* view) {
    window_ = window;
    view_ = view;
    view_added_us_ = g_get_real_time();
    if (g_getenv(kCompositingVariable) != nullptr)
      webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                       WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
    g_signal_connect(window, "draw", G_CALLBACK(on_draw), this);
    std::string probe(embedded_text(velmora_bench_probe_begin, velmora_bench_probe_end));
    const std::string blocks =
        options_.page == PageKind::viewer
            ? std::to_string(options_.plan["days"][std::to_string(voyage_data::kFirstDay)].get<int>())
            : "0";
    probe.replace(probe.find("@FIRST_DAY_BLOCKS@"), std::string_view("@FIRST_DAY_BLOCKS@").size(), blocks);
    g_autoptr(WebKitUserScript) script =
        webkit_user_script_new(probe.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                       auto* self = static_cast<Session*>(data);
                       if (event != WEBKIT_LOAD_FINISHED || self->started_) return;
                       self->started_ = true;
                       // The memory of the page as loaded, before its data arrives; read on a
                       // thread of its own, so that the main loop does not wait for /proc.
                       self->memory_at_load_ = std::async(std::launch::async, [] { return memory(); });
                       g_idle_add_once([](gpointer data) { static_cast<Session*>(data)->run_scenario(); }, self);
                     }),
                     this);
  }

  void run_scenario() {
    json out;
    try {
      out = options_.soak ? soak_scenario() : options_.page == PageKind::viewer ? viewer_scenario() : blank_scenario();
    } catch (const std::exception& error) {
      out = {{"error", error.what()}};
    }
    out["page"] = options_.soak                       ? "soak"
                  : options_.startup                  ? "startup"
                  : options_.bookmarked               ? "bookmarked"
                  : options_.page == PageKind::viewer ? "viewer"
                                                      : "blank";
    out["loop_started_ms"] = ms(loop_started_us_ - options_.spawned_us);
    out["view_created_ms"] = ms(view_added_us_ - options_.spawned_us);
    out["window_shown_ms"] = ms(window_shown_us_ - options_.spawned_us);
    out["answers"] = answers_;
    std::ofstream(options_.out_path) << out.dump(1) << '\n';
    gtk_widget_destroy(GTK_WIDGET(window_));  // the application then ends the process
  }

  double since_spawn(const json& epoch_ms) const {
    return epoch_ms.get<double>() - static_cast<double>(options_.spawned_us) / 1000.0;
  }

  static json memory() {
    json processes = json::array();
    for (const auto& process : process_tree_memory(getpid()))
      processes.push_back({{"pid", process.pid}, {"name", process.name}, {"pss_kib", process.pss_kib}});
    return processes;
  }

  json measure(const std::string& action, int expected) {
    pump(400ms);
    stalls_.reset();
    json result = eval("return await __velmora_bench.measure(() => " + action + ", " + std::to_string(expected) + ");");
    result["stall_ms"] = stalls_.longest_ms();
    return result;
  }

  // `action` timed to the view that it asks for (measureView in probe.js),
  // after `pause`; `options` is the script's object of options.
  json measure_view(const std::string& action, const std::string& options, std::chrono::milliseconds pause = 400ms) {
    pump(pause);
    stalls_.reset();
    json result = eval("return await __velmora_bench.measureView(() => " + action + ", " + options + ");");
    result["stall_ms"] = stalls_.longest_ms();
    return result;
  }

  // The strip's redraw on the view shown, a few samples (stripRedraw in
  // probe.js).
  json strip_redraw() {
    pump(400ms);
    return eval("return await __velmora_bench.stripRedraw(5);");
  }

  // A copy of the whole view shown, three times: Ctrl+A's selection made by
  // the page, then the engine's copy command, timed until the text is on
  // the clipboard (which this process owns), with the longest hold of the
  // page's event loop and of the GTK main thread meanwhile; the page's copy
  // event within it, and the page's copy handler timed on its own
  // (copyText in probe.js).
  json copy_view() {
    constexpr const char* kMarker = "before the copy";
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    json out = json::array();
    for (int i = 0; i < 3; ++i) {
      pump(400ms);
      gtk_clipboard_set_text(clipboard, kMarker, -1);
      json result = eval("return __velmora_bench.copyText();");
      eval("__velmora_bench.watchLoop();");
      stalls_.reset();
      const gint64 start = g_get_monotonic_time();
      webkit_web_view_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_COPY);
      const gint64 deadline = start + 10 * G_USEC_PER_SEC;
      std::string text = kMarker;
      while (text == kMarker && g_get_monotonic_time() < deadline) {
        g_main_context_iteration(nullptr, TRUE);
        g_autofree char* now = gtk_clipboard_wait_for_text(clipboard);
        text = now ? now : "";
      }
      if (text == kMarker) throw std::runtime_error("the copy did not reach the clipboard");
      result["clipboard_ms"] = static_cast<double>(g_get_monotonic_time() - start) / 1000.0;
      result["clipboard_bytes"] = text.size();
      result["stall_ms"] = stalls_.longest_ms();
      result["loop_ms"] = eval("return __velmora_bench.loopLongest();");
      result["event_ms"] = eval("return __velmora_bench.copyEventMs;");
      out.push_back(result);
    }
    return out;
  }

  // Reading mode in and out by its link on the view shown, three times each.
  void reading_scenario(json& out) {
    for (int i = 0; i < 3; ++i) {
      for (const bool on : {true, false}) {
        pump(400ms);
        stalls_.reset();
        json result = eval(std::string("return await __velmora_bench.readingMode(") + (on ? "true" : "false") + ");");
        result["stall_ms"] = stalls_.longest_ms();
        out["reading_mode"][on ? "on" : "off"].push_back(result);
      }
    }
  }

  // The ship's plan on day 21: opened and closed three times, memory with it
  // open against just before, and recoloured for slider steps.
  void plan_scenario(json& out) {
    pump(1500ms);
    out["memory_before_plan"] = memory();
    for (int i = 0; i < 3; ++i) {
      for (const bool open : {true, false}) {
        pump(400ms);
        stalls_.reset();
        json result = eval(std::string("return await __velmora_bench.plan(") + (open ? "true" : "false") + ");");
        result["stall_ms"] = stalls_.longest_ms();
        out["plan"][open ? "open" : "close"].push_back(result);
        if (open && i == 2) {
          pump(1500ms);
          out["memory_plan_open"] = memory();
          out["plan"]["steps"] = eval("return await __velmora_bench.planSteps(12);");
        }
      }
    }
  }

  // Who's who on day 21: the cast made alone, then opened and its busiest
  // character's page three times, sorted and filtered; memory with the
  // cast made and the pages of its ten busiest opened, against before.
  void cast_scenario(json& out) {
    pump(1500ms);
    out["memory_before_cast"] = memory();
    out["cast"]["made"] = eval("return __velmora_bench.makeCast();");
    for (int i = 0; i < 3; ++i) {
      pump(400ms);
      out["cast"]["open"].push_back(eval("return await __velmora_bench.cast(true);"));
      out["cast"]["script"].push_back(eval("return __velmora_bench.castSortAndFilter();"));
      pump(400ms);
      out["cast"]["busiest"].push_back(eval("return await __velmora_bench.character(0);"));
      pump(400ms);
      eval("return await __velmora_bench.cast(false);");
    }
    eval("return await __velmora_bench.cast(true);");
    for (int at = 0; at < 10; ++at) {
      eval("return await __velmora_bench.character(" + std::to_string(at) + ");");
      pump(100ms);
      eval("return await __velmora_bench.backToCast();");
    }
    eval("return await __velmora_bench.cast(false);");
    pump(1500ms);
    out["memory_cast"] = memory();
  }

  // The Scenes view on day 21, three times: opened by its control, then All
  // days' scenes, the first scene read and the next one; day 21's messages
  // again by its button.
  void scenes_scenario(json& out) {
    eval("return await __velmora_bench.scenesReady();");
    for (int i = 0; i < 3; ++i) {
      for (const char* act : {"open", "all_days", "scene", "next"}) {
        pump(400ms);
        stalls_.reset();
        json result = eval(std::string("return await __velmora_bench.scenes('") + act + "');");
        result["stall_ms"] = stalls_.longest_ms();
        out["scenes_view"][act].push_back(result);
      }
      measure("__velmora_bench.clickDay(" + std::to_string(voyage_data::kLastDay) + ")",
              options_.plan["days"][std::to_string(voyage_data::kLastDay)].get<int>());
    }
  }

  // Searches, all days, jumps and Back, starting from day 21 with both lists
  // on "-". Each query is typed into the day view (the search before it
  // cleared), and its scan of the whole voyage timed alone; the typed one a
  // letter at a time, at a typist's pace, each keystroke timed on its own.
  void search_scenario(json& out) {
    const json& plan = options_.plan;
    const json& search = plan["search"];
    const std::string player = plan["player"]["value"].dump();
    for (const auto& query : search["queries"]) {
      const bool narrowed = query.contains("player");
      if (narrowed) eval("__velmora_bench.choose('player', " + player + ");");
      const std::string key = query["key"];
      out["search"][key] =
          measure_view("__velmora_bench.search(" + query["query"].dump() + ")", "{ settle: true }", 500ms);
      out["scan"][key] = eval("return __velmora_bench.scan(" + query["query"].dump() + ", 5);");
      eval("__velmora_bench.click('#search_clear');");
      if (narrowed) eval("__velmora_bench.choose('player', 0);");
    }
    pump(500ms);
    for (const auto& prefix : search["typed"])
      out["typed"].push_back(measure_view("__velmora_bench.search(" + prefix.dump() + ")", "{}", 150ms));
    eval("__velmora_bench.click('#search_clear');");
    pump(500ms);
    out["echo"] = eval("return await __velmora_bench.typeAtPace(" + search["typed"].back().dump() + ", 100);");
    eval("__velmora_bench.click('#search_clear');");

    out["all_days"] = measure_view("__velmora_bench.click('#all_days')", "{ settle: true }", 500ms);
    out["strip"]["all_days"] = strip_redraw();
    out["copy_all_days"] = copy_view();
    // A jump from the middle of the voyage, and Back to it.
    eval("__velmora_bench.scrollTo(0.5);");
    const std::string clicked = "{ target: (__velmora_bench.clicked = __velmora_bench.clockInView()).record }";
    const std::string back = "{ target: __velmora_bench.clicked.record }";
    out["jump_all_days"] = measure_view("__velmora_bench.clicked.link.click()", clicked, 600ms);
    out["back_all_days"] = measure_view("__velmora_bench.click('#history_back')", back);
    // The same from the results of the first query.
    measure_view("__velmora_bench.search(" + search["queries"][0]["query"].dump() + ")", "{}");
    out["strip"]["search"] = strip_redraw();
    out["jump_search"] = measure_view("__velmora_bench.clicked.link.click()", clicked, 600ms);
    out["back_search"] = measure_view("__velmora_bench.click('#history_back')", back);

    // All days asked for while a list narrows day 21, then the lists
    // changed inside it: the player's back to "-" (the whole voyage), and
    // a location.
    const std::string last_day = std::to_string(voyage_data::kLastDay);
    measure("__velmora_bench.clickDay(" + last_day + ")", plan["days"][last_day].get<int>());
    measure("__velmora_bench.choose('player', " + player + ")", plan["player"]["blocks"].get<int>());
    out["all_days_narrowed"] = measure_view("__velmora_bench.click('#all_days')", "{ settle: true }", 500ms);
    out["all_days_widened"] = measure_view("__velmora_bench.choose('player', 0)", "{ settle: true }", 500ms);
    const std::string location = plan["location"]["value"].dump();
    out["all_days_location"] =
        measure_view("__velmora_bench.choose('location', " + location + ")", "{ settle: true }", 500ms);
    eval("__velmora_bench.choose('location', 0);");

    measure("__velmora_bench.clickDay(" + last_day + ")", plan["days"][last_day].get<int>());
    pump(1500ms);
    out["memory_after_search"] = memory();
  }

  // The naive search on the same queries, the last typed one among them.
  void naive_scenario(json& out) {
    const json& search = options_.plan["search"];
    eval(std::string(embedded_text(velmora_bench_naive_begin, velmora_bench_naive_end)));
    const auto time = [&](const std::string& query, const std::string& player) {
      pump(200ms);
      return eval("const start = performance.now();\nconst found = __velmora_naive(" + query + ", " + player +
                  ");\nreturn { ms: performance.now() - start, found };");
    };
    for (const auto& query : search["queries"])
      out["naive"][query["key"].get<std::string>()] =
          time(query["query"].dump(), query.contains("player") ? query["player"].dump() : "0");
    out["naive"]["typed"] = time(search["typed"].back().dump(), "0");
  }

  // One keep of the view shown, from the call to the file complete, with the
  // GTK main thread's longest stall, the longest hold of the page's event
  // loop and the web process's peak PSS meanwhile.
  json keep(const std::string& file, SaveForm form) {
    eval("__velmora_bench.watchLoop();");
    stalls_.reset();
    MemorySampler sampler(getpid());
    const gint64 start = g_get_monotonic_time();
    std::optional<Status> ended;
    save_view(view_, SaveRequest{file, form, "", nullptr}, [&ended](const Status& status) { ended = status; });
    while (!ended) g_main_context_iteration(nullptr, TRUE);
    const double took = ms(g_get_monotonic_time() - start);
    long peak_web_kib = 0;
    for (const auto& sample : sampler.stop()) peak_web_kib = std::max(peak_web_kib, sample["web"].get<long>());
    std::error_code error;
    const auto bytes = std::filesystem::file_size(file, error);
    if (!*ended) std::fprintf(stderr, "keeping %s failed: %s\n", file.c_str(), ended->fault().message.c_str());
    std::filesystem::remove(file, error);
    const double stall = stalls_.longest_ms();
    return {{"ms", took},
            {"stall_ms", stall},
            {"loop_ms", eval("return __velmora_bench.loopLongest();")},
            {"bytes", error ? 0 : bytes},
            {"peak_web_kib", peak_web_kib}};
  }

  // All days as a PDF, cancelled half a second after the engine has
  // printed its first part, while it prints the second: the time from the
  // cancel to the save's end.
  json cancelled_keep(const std::string& file) {
    std::optional<Status> ended;
    long printed = 0;
    auto progress = [&printed](long done, long) { printed = done; };
    auto handle = save_view(view_, SaveRequest{file, SaveForm::pdf, "", progress},
                            [&ended](const Status& status) { ended = status; });
    while (!ended && printed == 0) g_main_context_iteration(nullptr, TRUE);
    pump(500ms);
    const gint64 start = g_get_monotonic_time();
    handle->cancel();
    while (!ended) g_main_context_iteration(nullptr, TRUE);
    return {{"ms", ms(g_get_monotonic_time() - start)}, {"cancelled", ended->fault().message == kCancelledFault}};
  }

  // The whole of All days as text, as a web page and as a PDF; day 21 as a PDF.
  void save_scenario(json& out) {
    const std::string folder = std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string last_day = std::to_string(voyage_data::kLastDay);
    measure("__velmora_bench.clickDay(" + last_day + ")", options_.plan["days"][last_day].get<int>());
    pump(1500ms);
    out["keep"]["day_21_pdf"] = keep(folder + "/day.pdf", SaveForm::pdf);
    eval("__velmora_bench.click('#all_days');");
    pump(1500ms);
    out["keep"]["all_days_text"] = keep(folder + "/all.txt", SaveForm::text);
    out["keep"]["all_days_html"] = keep(folder + "/all.html", SaveForm::html);
    out["keep"]["all_days_pdf"] = keep(folder + "/all.pdf", SaveForm::pdf);
    out["keep"]["all_days_pdf_cancel"] = cancelled_keep(folder + "/cancelled.pdf");
    std::filesystem::remove_all(folder);
    measure("__velmora_bench.clickDay(" + last_day + ")", options_.plan["days"][last_day].get<int>());
  }

  // With the reader's 1,000 bookmarks: three more made by Ctrl+D in day 21,
  // a note saved on one in the Bookmarks view, the view opened and closed
  // three times; the GTK main thread's longest stall with each.
  void bookmarks_scenario(json& out) {
    const std::string last_day = std::to_string(voyage_data::kLastDay);
    measure("__velmora_bench.clickDay(" + last_day + ")", options_.plan["days"][last_day].get<int>());
    // The probe's count of the panel's blocks recounts the whole panel for
    // every change of the element tree elsewhere (the view's items, drawn in
    // slices): the benchmark's own cost, which the page never has.
    eval("__velmora_bench.stopCounting();");
    pump(1500ms);
    const auto timed = [this](const std::string& script) {
      pump(400ms);
      stalls_.reset();
      json result = eval("return await __velmora_bench." + script + ";");
      result["stall_ms"] = stalls_.longest_ms();
      return result;
    };
    for (const char* fraction : {"0.2", "0.5", "0.8"}) {
      eval("__velmora_bench.scrollTo(" + std::string(fraction) + ");");
      out["bookmarks"]["added"].push_back(timed("bookmarkKey()"));
    }
    for (int i = 0; i < 3; ++i) {
      out["bookmarks"]["view"].push_back(timed("bookmarksView(true)"));
      out["bookmarks"]["note"].push_back(timed("noteSaved('a note, " + std::to_string(i) + "')"));
      timed("bookmarksView(false)");
    }
  }

  json viewer_scenario() {
    json out;
    const json& plan = options_.plan;
    const json launch = eval("return await __velmora_bench.launch;");
    out["load_event_ms"] = since_spawn(eval("return await __velmora_bench.loaded;"));
    out["load_painted_ms"] = since_spawn(eval("return await __velmora_bench.loadPainted;"));
    out["first_frame_ms"] = since_spawn(launch["first_frame"]);
    out["first_painted_ms"] = since_spawn(launch["first_painted"]);
    out["laid_out_ms"] = since_spawn(launch["laid_out"]);
    out["startup_stall"] = stalls_.report(options_.spawned_us);
    out["memory_at_load"] = memory_at_load_.get();
    if (options_.startup) return out;
    if (options_.bookmarked) {
      bookmarks_scenario(out);
      return out;
    }
    for (const auto& request : eval("return __velmora_bench.requests;")) {
      json times = {{"url", request["url"]}};
      for (const char* mark : {"sent", "complete", "handled"})
        if (request[mark].is_number()) times[std::string(mark) + "_ms"] = since_spawn(request[mark]);
      out["requests"].push_back(times);
    }

    pump(1500ms);
    out["memory_first_day"] = memory();
    // The voyage's scenes, made in slices after the search index: the page
    // work that they took.
    out["scenes_made"] =
        eval("while (!velmora_page.scenes().ready) await new Promise((resolve) => setTimeout(resolve, 20));\n"
             "return velmora_page.scenes();");
    for (int i = 0; i < 3; ++i) {
      pump(200ms);
      out["paint_floor"].push_back(eval("return await __velmora_bench.paintFloor();"));
    }

    for (int day = voyage_data::kFirstDay; day <= voyage_data::kLastDay; ++day) {
      const int blocks = plan["days"][std::to_string(day)].get<int>();
      out["days"][std::to_string(day)] = measure("__velmora_bench.clickDay(" + std::to_string(day) + ")", blocks);
    }
    pump(1500ms);
    out["memory_every_day"] = memory();

    // Filters on the fullest day, shown last.
    const std::string last_day = std::to_string(voyage_data::kLastDay);
    const int day_blocks = plan["days"][last_day].get<int>();
    const std::string location = plan["location"]["value"].dump();
    const std::string player = plan["player"]["value"].dump();
    const int location_blocks = plan["location"]["blocks"].get<int>();
    const int player_blocks = plan["player"]["blocks"].get<int>();
    out["filters"]["location_on"] = measure("__velmora_bench.choose('location', " + location + ")", location_blocks);
    out["filters"]["location_off"] = measure("__velmora_bench.choose('location', 0)", day_blocks);
    out["filters"]["player_on"] = measure("__velmora_bench.choose('player', " + player + ")", player_blocks);
    out["filters"]["player_off"] = measure("__velmora_bench.choose('player', 0)", day_blocks);
    pump(1500ms);
    out["memory_after_filters"] = memory();
    out["strip"]["day_21"] = strip_redraw();
    out["copy_day_21"] = copy_view();
    pump(1500ms);
    out["memory_after_copies"] = memory();
    reading_scenario(out);
    plan_scenario(out);
    cast_scenario(out);
    scenes_scenario(out);
    search_scenario(out);
    save_scenario(out);

    // The reference, in the same view on the same data, through the same controls.
    eval(std::string(embedded_text(velmora_bench_reference_begin, velmora_bench_reference_end)) +
         "\nvelmora_page.endDraw();\nwindow.__velmora_own = ShowHistory;\nShowHistory = window.__velmora_reference;");
    const std::string day_before = std::to_string(voyage_data::kLastDay - 1);
    measure("__velmora_bench.clickDay(" + day_before + ")", plan["days"][day_before].get<int>());
    out["reference"]["day_21"] = measure("__velmora_bench.clickDay(" + last_day + ")", day_blocks);
    out["reference"]["location_on"] = measure("__velmora_bench.choose('location', " + location + ")", location_blocks);
    measure("__velmora_bench.choose('location', 0)", day_blocks);
    out["reference"]["player_on"] = measure("__velmora_bench.choose('player', " + player + ")", player_blocks);
    measure("__velmora_bench.choose('player', 0)", day_blocks);
    eval("ShowHistory = window.__velmora_own;");
    naive_scenario(out);
    return out;
  }

  // Day 12 as launched, every day visited once, then the soak's changes
  // (soak.h), each started at least kSoakPace after the one before; the
  // memory of the process tree sampled all along.
  json soak_scenario() {
    json out;
    eval("return await __velmora_bench.launch;");
    eval("__velmora_bench.stopCounting();");
    MemorySampler sampler(getpid());
    pump(2s);
    out["start"] = role_memory(getpid());
    auto last = std::chrono::steady_clock::now() - kSoakPace;
    std::chrono::steady_clock::duration longest{};
    const auto change = [&](const std::string& script) {
      pump(std::chrono::duration_cast<std::chrono::milliseconds>(last + kSoakPace - std::chrono::steady_clock::now()));
      const auto now = std::chrono::steady_clock::now();
      longest = std::max(longest, now - last);
      last = now;
      eval(script + ";");
    };
    for (int day = voyage_data::kFirstDay; day <= voyage_data::kLastDay; ++day)
      change("__velmora_bench.clickDay(" + std::to_string(day) + ")");
    pump(kSoakSettle);
    out["reference"] = role_memory(getpid());

    const auto changes = soak_changes(options_.plan, kSoakChanges);
    json kinds = json::object();
    // When each change was made, to read the samples against (--keep).
    json made = json::array();
    longest = {};
    last = std::chrono::steady_clock::now() - kSoakPace;
    out["first_change_ms"] = g_get_real_time() / 1000;
    const auto first = std::chrono::steady_clock::now();
    for (const auto& [kind, script] : changes) {
      kinds[kind] = kinds.value(kind, 0) + 1;
      change(script);
      made.push_back({{"at_ms", g_get_real_time() / 1000}, {"script", script}});
    }
    out["last_change_ms"] = g_get_real_time() / 1000;
    const double mean_ms = std::chrono::duration<double, std::milli>(last - first).count() /
                           static_cast<double>(std::max<std::size_t>(changes.size() - 1, 1));
    out["pace"] = {{"mean_ms", mean_ms}, {"longest_ms", std::chrono::duration<double, std::milli>(longest).count()}};
    out["changes"] = changes.size();
    out["kinds"] = kinds;
    out["made"] = std::move(made);
    pump(kSoakSettle);
    out["after"] = role_memory(getpid());
    out["samples"] = sampler.stop();
    return out;
  }

  json blank_scenario() {
    json out;
    out["load_event_ms"] = since_spawn(eval("return await __velmora_bench.loaded;"));
    out["startup_stall"] = stalls_.report(options_.spawned_us);
    pump(1500ms);
    out["memory_blank"] = memory();
    out["transfer"] = eval("return await __velmora_bench.transfer();");
    pump(1500ms);
    out["memory_blank_with_log"] = memory();
    out["transfer_text"] = eval("return await __velmora_bench.transferText();");
    return out;
  }

  // Runs `body` as an async function in the page and returns its result;
  // the main loop turns meanwhile.
  json eval(const std::string& body, std::chrono::seconds timeout = 240s) {
    const std::string wrapped = "const value = await (async () => {\n" + body +
                                "\n})();\nreturn JSON.stringify(value === undefined ? null : value);";
    auto result = std::make_shared<EvalResult>();
    webkit_web_view_call_async_javascript_function(
        view_, wrapped.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* async, gpointer data) {
          std::unique_ptr<std::shared_ptr<EvalResult>> owner(static_cast<std::shared_ptr<EvalResult>*>(data));
          EvalResult& out = **owner;
          g_autoptr(GError) error = nullptr;
          g_autoptr(JSCValue) value =
              webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), async, &error);
          if (value == nullptr) {
            out.error = error ? error->message : "unknown script error";
          } else {
            g_autofree char* text = jsc_value_to_string(value);
            out.json = text ? text : "null";
          }
          out.done = true;
        },
        new std::shared_ptr<EvalResult>(result));
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!result->done && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
    if (!result->done) throw std::runtime_error("script timed out: " + body);
    if (!result->error.empty()) throw std::runtime_error("script failed: " + result->error + "\n" + body);
    return json::parse(result->json);
  }

  // Turns the main loop for a while (the stall watch's timer keeps it awake).
  void pump(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
  }

  SessionOptions options_;
  StallWatch stalls_;
  json answers_ = json::array();
  std::future<json> memory_at_load_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool started_ = false;
  gint64 loop_started_us_ = 0;
  gint64 view_added_us_ = 0;
  gint64 window_shown_us_ = 0;
};

}  // namespace

void run_session(SessionOptions options) {
  auto* session = new Session(std::move(options));  // lives until the process ends
  // The first thing that the application's run loop dispatches, ahead of its
  // own activation: after the toolkit is up, before any window exists.
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer data) -> gboolean {
        static_cast<Session*>(data)->install();
        return G_SOURCE_REMOVE;
      },
      session, nullptr);
  velmora::run();
  std::abort();  // run() ends the process itself
}

}  // namespace velmora::bench
