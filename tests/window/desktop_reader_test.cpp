// The window as a desktop reader rather than a browser: it keeps its page
// whatever the page or a drop asks for while a user's link to the web still
// reaches the link opener, it answers the desktop's keys, and its context
// menu is a reader's. Keys, clicks and drops arrive through the X server.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "recording_launchers.h"
#include "screen_input.h"
#include "voyage_data.h"
#include "voyage_scenes.h"

namespace velmora::testing {
namespace {

using nlohmann::json;

// An expression without "return", so that it can be pasted into wait_for_page with a comparison
// behind it.
constexpr const char* kBlocks = "document.querySelectorAll('#history_chat .chat_group > .chat_message').length";

// What the reader would notice losing: the day, both lists, the blocks, the
// scroll position and a mark that only this document holds.
constexpr const char* kView = R"(
  return { day: String(day), player: document.getElementById('player').value,
           location: document.getElementById('location').value,
           blocks: document.querySelectorAll('#history_chat .chat_group > .chat_message').length,
           top: velmora_page.scroller().scrollTop, address: location.href,
           mark: window.reader_mark === true };)";

// Counts hidden toplevels and the windows that hold menus too, so tests compare a count before
// with one after instead of expecting a fixed number. The list is freed here; its windows are not
// the caller's to release.
std::size_t toplevel_count() {
  g_autoptr(GList) windows = gtk_window_list_toplevels();
  return g_list_length(windows);
}

class ReaderWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The harness has waited for the load to finish, but the page fills its panel by script.
    // Without both waits a test could read a page with no blocks in it.
    ASSERT_TRUE(harness.wait_for_page("velmora_page.ready()", 30s));
    ASSERT_TRUE(harness.wait_for_page(std::string(kBlocks) + " > 0", 30s));
  }

  // Day 15 narrowed to a player who speaks on it, scrolled into the middle.
  json read_somewhere() {
    harness.eval(R"(
      document.querySelector('.deck_button[data-day="15"]').click();
      const list = document.getElementById('player');
      list.value = String(velmora_page.messages()[Math.floor(velmora_page.view().count / 2)].speaker);
      list.dispatchEvent(new Event('change'));
      const scroller = velmora_page.scroller();
      scroller.scrollTop = scroller.scrollHeight / 2;
      window.reader_mark = true;)");
    harness.pump(800ms);  // the page writes its view into its address soon after a scroll
    return view();
  }
  json view() { return harness.eval(kView); }

  WindowHarness harness;
};

// The engine counts the test's evaluation as a user's gesture: each script
// runs as it would from a click handler of the page.
TEST_F(ReaderWindow, ScriptNavigationsAwayLeaveTheViewerInPlaceAndStartNothing) {
  RecordingLaunchers launchers({"xdg-open", "gio", "gnome-open", "kde-open", "wslview"});
  // Taken once, before the loop: each case must leave the view as it was at the start, so a small
  // shift in one case cannot become the next one's norm.
  const json before = read_somewhere();
  const std::size_t windows = toplevel_count();
  struct Case {
    const char* what;
    std::string script;
    std::string logged;  // in the line on standard error; empty where the engine refuses first
  };
  // The iframe case stands last because its frame stays in the document; nothing removes it.
  const std::vector<Case> cases = {
      {"https", "location.href = 'https://example.invalid/';", "a https: address"},
      {"http", "location.assign('http://example.invalid/page');", "a http: address"},
      {"file", "location.href = 'file:///etc/passwd';", ""},
      {"data", "location.href = 'data:text/html,<p>elsewhere</p>';", ""},
      {"about:blank", "location.replace('about:blank');", "a about: address"},
      {"a new window", "window.open('https://example.invalid/popup');", ""},
      {"a new window of the page", "window.open('/index.html', '_blank');", ""},
      {"a frame off the origin",
       "const f = document.createElement('iframe'); f.src = 'https://example.invalid/frame';"
       "document.body.appendChild(f);",
       "a https: address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::testing::internal::CaptureStderr();
    harness.eval(c.script + " return true;");
    // The expected outcome is that nothing happens, so there is no condition to wait for. A
    // navigation is decided after the script has returned, and the capture must still be open when
    // its line is written.
    harness.pump(1500ms);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(view(), before);
    // An empty text means that no line is required, not that standard error must be silent.
    if (!c.logged.empty()) EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
    // The log may name an address's scheme but not the address: neither the path of the file case
    // nor the host of the web cases may appear.
    EXPECT_EQ(logged.find("/etc/passwd"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("example.invalid"), std::string::npos) << logged;
  }
  // Checked after the loop, so a popup window that came up late in an earlier case still counts.
  EXPECT_EQ(toplevel_count(), windows);
  EXPECT_EQ(launchers.calls(), "");
}

TEST_F(ReaderWindow, AUsersClickOnALinkToTheWebReachesTheOpenerAndThePageStays) {
  RecordingLaunchers launchers({"xdg-open"});
  const json before = read_somewhere();
  const std::size_t windows = toplevel_count();
  struct Case {
    const char* what;
    std::string href;
    std::string target;
    std::string opened;  // the launcher's call, or nothing
    std::string logged;
  };
  // A relative address resolves against the page, so "/index.html" is logged with the page's own
  // scheme. An empty target leaves the link an ordinary one.
  const std::vector<Case> cases = {
      {"the web", "https://example.org/clicked?a=b", "", "xdg-open https://example.org/clicked?a=b\n", ""},
      {"mail", "mailto:crew@example.org", "", "xdg-open mailto:crew@example.org\n", ""},
      {"another scheme", "ftp://example.org/f", "", "", "a ftp: address"},
      {"a new window of the page", "/index.html", "_blank", "", "a velmora: address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // dump() quotes and escapes the texts as JavaScript string literals. Fixed positioning keeps
    // the link out of the page's flow, so the scroll position is not disturbed, and the high
    // z-index lifts it above the page's content where the pointer lands.
    harness.eval("const link = document.createElement('a'); link.id = 'outside_link';"
                 "link.href = " +
                 json(c.href).dump() + "; link.target = " + json(c.target).dump() +
                 ";"
                 "link.textContent = 'a link'; document.body.appendChild(link);"
                 "link.style.cssText = 'position: fixed; left: 40%; top: 40%; z-index: 9999; padding: 20px;';"
                 "return true;");
    activate(harness);
    // The point is read after the link is in the document, since it depends on the link's laid-out
    // box.
    const ScreenPoint link = screen_point_of(harness, "document.getElementById('outside_link')");
    ::testing::internal::CaptureStderr();
    xdotool(harness, {"mousemove", std::to_string(link.x), std::to_string(link.y), "click", "1"});
    // Waiting for a call makes sense only where one is expected. The pause after it serves the
    // other cases, and it also lets a second, unwanted call show up.
    if (!c.opened.empty()) EXPECT_TRUE(launchers.wait_for_call(harness));
    harness.pump(500ms);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    // An exact comparison: one call with its address unaltered, query included, or none at all.
    EXPECT_EQ(launchers.calls(), c.opened);
    if (!c.logged.empty()) EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
    // The id must be free again before the next case, or getElementById would find this link
    // instead of the new one.
    harness.eval("document.getElementById('outside_link').remove(); return true;");
    EXPECT_EQ(view(), before);
    EXPECT_EQ(toplevel_count(), windows);
    // Empties the record so that the next comparison sees that case's calls alone.
    launchers.clear();
  }
}

// A window of the test that offers one URI to drag, as a file manager or a
// browser offers a file or a link.
class DragSource {
 public:
  // The handler gets the address of uri_, so the object must stay where it is while the window
  // lives. The entry's name field is a plain char pointer, hence the const_cast; GTK copies the
  // entry, so a local one will do. Three actions are offered so that the target can pick the one
  // it accepts.
  explicit DragSource(std::string uri) : uri_(std::move(uri)) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    area_ = gtk_event_box_new();
    gtk_widget_set_size_request(area_, 120, 120);
    gtk_container_add(GTK_CONTAINER(window_), area_);
    gtk_window_move(GTK_WINDOW(window_), 0, 0);
    GtkTargetEntry uri_list{const_cast<char*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(area_, GDK_BUTTON1_MASK, &uri_list, 1,
                        static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_LINK | GDK_ACTION_MOVE));
    g_signal_connect(area_, "drag-data-get", G_CALLBACK(offer), &uri_);
    gtk_widget_show_all(window_);
  }
  // Destroying the window takes the event box and its handler along. That happens before uri_
  // goes, since members are destroyed after the destructor's body.
  ~DragSource() { gtk_widget_destroy(window_); }
  // A copy would destroy the same window a second time, and its handler would still point at the
  // first object's string.
  DragSource(const DragSource&) = delete;
  DragSource& operator=(const DragSource&) = delete;

  // Drags the URI with the pointer's first button onto the middle of `target`.
  void drag_onto(WindowHarness& harness, GtkWidget* target) {
    harness.pump(300ms);  // mapped and placed by the window manager
    // Both points are read after the pause, because a window has no reliable place on the screen
    // before it is mapped.
    const ScreenPoint from = screen_point_of(area_);
    const ScreenPoint to = screen_point_of(target);
    const auto at = [](int x, int y) {
      return std::vector<std::string>{"mousemove", std::to_string(x), std::to_string(y)};
    };
    xdotool(harness, at(from.x, from.y));
    xdotool(harness, {"mousedown", "1"});
    // GTK begins a drag only once the pressed pointer has moved past a threshold, and the target
    // needs motion to notice it, so the way is cut into four moves. From (60, 60) to (460, 260)
    // they end at (160, 110), (260, 160), (360, 210) and (460, 260). Multiplying before dividing
    // makes the last one land exactly on the target.
    for (int step = 1; step <= 4; ++step)
      xdotool(harness, at(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4));
    // One more motion inside the target before the button is released.
    xdotool(harness, at(to.x + 5, to.y + 5));
    xdotool(harness, {"mouseup", "1"});
    // Source and target live in this process, so the drop and the transfer of its data need the
    // main loop to turn here.
    harness.pump(1500ms);
  }

 private:
  // Runs when the target asks for the data, not when the drag begins. GTK expects a list of
  // strings that ends with a null pointer, hence the second element.
  static void offer(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer uri) {
    std::array<char*, 2> uris{static_cast<std::string*>(uri)->data(), nullptr};
    gtk_selection_data_set_uris(data, uris.data());
  }

  std::string uri_;
  GtkWidget* window_;
  GtkWidget* area_;
};

TEST_F(ReaderWindow, DroppingALinkOrAFileOntoTheViewLeavesTheViewerInPlace) {
  RecordingLaunchers launchers({"xdg-open"});
  const json before = read_somewhere();
  // Counts the drops that really reach the view. Without it the test would also pass if the drag
  // never started.
  int drops = 0;
  g_signal_connect(harness.view(), "drag-drop",
                   G_CALLBACK(+[](GtkWidget*, GdkDragContext*, int, int, guint, gpointer drops) {
                     // The handler runs ahead of the view's own; returning FALSE lets the emission
                     // go on, so the view still handles the drop itself.
                     ++*static_cast<int*>(drops);
                     return FALSE;
                   }),
                   &drops);
  // A dropped link is refused as a script's navigation is: only a link that
  // the user activates goes to the opener. The engine refuses a file itself.
  const std::vector<std::pair<std::string, std::string>> dropped = {{"https://example.org/dropped", "a https: address"},
                                                                    {"file:///etc/hostname", ""}};
  for (const auto& [uri, logged_scheme] : dropped) {
    SCOPED_TRACE(uri);
    const int drops_before = drops;
    ::testing::internal::CaptureStderr();
    // Made inside the loop, so its window is gone before the next source is placed at the same
    // corner.
    DragSource source(uri);
    source.drag_onto(harness, GTK_WIDGET(harness.view()));
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(drops, drops_before + 1) << "the toolkit did not deliver the drop";
    EXPECT_EQ(view(), before);
    if (!logged_scheme.empty()) EXPECT_NE(logged.find(logged_scheme), std::string::npos) << logged;
    // Only the second address holds this word; a file's path must not reach the log.
    EXPECT_EQ(logged.find("hostname"), std::string::npos) << logged;
  }
  EXPECT_EQ(launchers.calls(), "");
  // The handler points at a local variable, while the view lives on until the fixture is
  // destroyed.
  g_signal_handlers_disconnect_by_data(harness.view(), &drops);
}

// --- The desktop's keys, pressed for real -------------------------------------

TEST_F(ReaderWindow, CtrlPlusZoomsCtrlZeroRestoresAndTheWindowKeepsItsSize) {
  const json before = read_somewhere();
  int width = 0;
  int height = 0;
  gtk_window_get_size(harness.window(), &width, &height);
  // The width in CSS pixels, which shrinks as the zoom grows: at 1.25, a view 1000 wide unzoomed
  // reports about 800.
  const auto inner_width = [this] { return harness.eval("return window.innerWidth;").get<int>(); };
  const int unzoomed = inner_width();
  activate(harness);
  // Two presses are two steps: from 1.0 over 1.1 to 1.25.
  xdotool(harness, {"key", "--clearmodifiers", "ctrl+plus", "ctrl+plus"});
  ASSERT_TRUE(harness.wait_until([&] { return inner_width() < unzoomed; }, 5s));
  EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(harness.view()), 1.25);
  // The page reports whole pixels, so the quotient may be off by a rounding.
  EXPECT_NEAR(inner_width(), unzoomed / 1.25, 2);
  // The view's zoom changes the layout width and leaves the pixel ratio at 1.
  EXPECT_EQ(harness.eval("return window.devicePixelRatio;"), 1);
  // Presses the keys and waits for the level. The comparison is exact, so a level reached by
  // repeated multiplication, with its rounding, would not match.
  const auto zoom_after = [this](const std::vector<std::string>& keys, double level) {
    xdotool(harness, keys);
    return harness.wait_until([&] { return webkit_web_view_get_zoom_level(harness.view()) == level; }, 5s);
  };
  EXPECT_TRUE(zoom_after({"key", "--clearmodifiers", "ctrl+minus"}, 1.1));
  // Ctrl with the equal sign counts as zooming in, so that plus needs no Shift on layouts where
  // both share a key.
  EXPECT_TRUE(zoom_after({"key", "--clearmodifiers", "ctrl+equal"}, 1.25));
  // One notch of the wheel is one step.
  const ScreenPoint middle = screen_point_of(GTK_WIDGET(harness.view()));
  // Button 5 is a wheel notch downwards. Control is held around the click by separate key events,
  // and the level goes from 1.25 back to 1.1.
  EXPECT_TRUE(zoom_after({"mousemove", std::to_string(middle.x), std::to_string(middle.y), "keydown", "ctrl", "click",
                          "5", "keyup", "ctrl"},
                         1.1));
  // The level was right a moment ago; if the same notch caused a second step, it would show after
  // this pause.
  harness.pump(300ms);
  EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(harness.view()), 1.1);
  xdotool(harness, {"key", "--clearmodifiers", "ctrl+0"});
  ASSERT_TRUE(harness.wait_until([&] { return inner_width() == unzoomed; }, 5s));
  EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(harness.view()), 1.0);
  int width_after = 0;
  int height_after = 0;
  gtk_window_get_size(harness.window(), &width_after, &height_after);
  EXPECT_EQ(width_after, width);
  EXPECT_EQ(height_after, height);
  // The whole view is not compared here: zooming lays the text out anew, which may move the scroll
  // offset.
  EXPECT_EQ(view()["day"], before["day"]);
  EXPECT_EQ(view()["player"], before["player"]);
}

// Reads the state that GDK last learned from the window manager, so it lags behind a key press and
// callers poll it. The window must be realized, or there is no GdkWindow to ask.
bool fullscreen(WindowHarness& harness) {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(harness.window()));
  return (gdk_window_get_state(window) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

TEST_F(ReaderWindow, EscLeavesFullScreenOnlyWhenThePageDoesNotWantIt) {
  constexpr const char* kReading = "document.body.classList.contains('reading_mode')";
  activate(harness);
  xdotool(harness, {"key", "F11"});
  ASSERT_TRUE(harness.wait_until([&] { return fullscreen(harness); }, 5s));
  // Reading mode takes the first Esc for itself; the second leaves full screen.
  harness.eval("document.activeElement.blur(); return true;");
  // The blur just before keeps the letter from being typed into a field that has the focus.
  xdotool(harness, {"key", "f"});
  ASSERT_TRUE(harness.wait_for_page(kReading, 5s));
  xdotool(harness, {"key", "Escape"});
  ASSERT_TRUE(harness.wait_for_page(std::string("!") + kReading, 5s));
  // Leaving full screen takes time, so checking at once would pass even if the first Esc had also
  // reached the window.
  harness.pump(500ms);
  EXPECT_TRUE(fullscreen(harness));
  xdotool(harness, {"key", "Escape"});
  EXPECT_TRUE(harness.wait_until([&] { return !fullscreen(harness); }, 5s));
}

// --- The reader's context menu, through real right clicks ---------------------

// The labels of a menu's items, "-" for a separator, mnemonics taken out.
std::vector<std::string> labels_of(GtkMenu* menu) {
  std::vector<std::string> labels;
  g_autoptr(GList) items = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* item = items; item != nullptr; item = item->next) {
    if (GTK_IS_SEPARATOR_MENU_ITEM(item->data)) {
      labels.emplace_back("-");
      continue;
    }
    // An item may have no label text; it then counts as an empty string and keeps its place.
    const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item->data));
    std::string text = label != nullptr ? label : "";
    // Removes each underscore, so "_Copy" becomes "Copy". A doubled one, which GTK would show as a
    // single underscore, vanishes as well.
    std::erase(text, '_');
    labels.push_back(text);
  }
  return labels;
}

// The context menu that the window shows, once it is up.
GtkMenu* shown_menu(WindowHarness& harness) {
  // Returns null when no menu comes up within five seconds.
  GtkMenu* found = nullptr;
  harness.wait_until(
      [&] {
        g_autoptr(GList) windows = gtk_window_list_toplevels();
        // GTK puts a menu into a toplevel window of its own, as that window's child. A closed
        // menu's window can remain in the list, so only mapped ones count.
        for (GList* window = windows; window != nullptr; window = window->next) {
          GtkWidget* child = gtk_bin_get_child(GTK_BIN(window->data));
          if (gtk_widget_get_mapped(GTK_WIDGET(window->data)) && child != nullptr && GTK_IS_MENU(child))
            found = GTK_MENU(child);
        }
        return found != nullptr;
      },
      5s);
  return found;
}

// Finds the first item with exactly this label by its index, or returns null. The list and the
// labels come from the same children in the same order.
GtkWidget* item_labelled(GtkMenu* menu, const std::string& label) {
  g_autoptr(GList) items = gtk_container_get_children(GTK_CONTAINER(menu));
  const auto labels = labels_of(menu);
  for (std::size_t at = 0; at < labels.size(); ++at)
    if (labels[at] == label) return GTK_WIDGET(g_list_nth_data(items, static_cast<guint>(at)));
  return nullptr;
}

// Waiting for the text turns the main loop, so an owner in another process can answer. A clipboard
// without text gives an empty string.
std::string clipboard_text() {
  g_autofree char* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  return text != nullptr ? text : "";
}

// The block in the middle of the panel, as an expression of the page.
constexpr const char* kMiddleBlock = R"((() => {
  const panel = velmora_page.scroller().getBoundingClientRect();
  return document.elementFromPoint(panel.left + panel.width / 2, panel.top + panel.height / 2)
    .closest('.chat_group > .chat_message'); })())";

// Matched as whole labels, which is why "Open Link" stands beside "Open Link in New Window".
const std::vector<std::string> kNavigationItems = {"Back",
                                                   "Forward",
                                                   "Stop",
                                                   "Reload",
                                                   "Open Link",
                                                   "Open Link in New Window",
                                                   "Download Linked File",
                                                   "Open Image in New Window",
                                                   "Download Image"};

class ReaderMenu : public ReaderWindow {
 protected:
  // Right-clicks `element` and returns the menu that opens.
  GtkMenu* right_click(const std::string& element) {
    activate(harness);
    // The expression is evaluated in the page at the time of the click, so it can name an element
    // or a range that an earlier script stored on the window object.
    const ScreenPoint at = screen_point_of(harness, element);
    xdotool(harness, {"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "3"});
    return shown_menu(harness);
  }
  // ASSERT needs a function that returns void, and it leaves this helper only: the calling test
  // goes on after a missing item.
  void choose(GtkMenu* menu, const std::string& label) {
    GtkWidget* item = item_labelled(menu, label);
    ASSERT_NE(item, nullptr) << label;
    const ScreenPoint at = screen_point_of(item);
    xdotool(harness, {"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
    // Gives the item's action time to run before the caller reads the clipboard or the page.
    harness.pump(300ms);
  }
  // "Inspect Element" only where developer tools are on (a debug build).
  void expect_no_navigation(GtkMenu* menu) {
    const auto labels = labels_of(menu);
    for (const auto& label : labels)
      EXPECT_EQ(std::ranges::find(kNavigationItems, label), kNavigationItems.end()) << label;
    const bool developer_tools =
        webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(harness.view())) != 0;
    // Checked both ways: the item must be there with developer tools on and absent with them off.
    EXPECT_EQ(std::ranges::find(labels, "Inspect Element") != labels.end(), developer_tools);
  }
};

// The scene of a record by the rule written again in tests/support, or null.
const voyage_data::Scene* scene_of(std::size_t record) {
  for (const auto& scene : voyage_data::embedded_scenes())
    if (std::ranges::find(scene.records, record) != scene.records.end()) return &scene;
  return nullptr;
}

TEST_F(ReaderMenu, OverABlockItOffersTheReadersItemsAndCopiesTheBlockAsShown) {
  ASSERT_TRUE(harness.wait_for_page("velmora_page.scenesView().ready", 30s));
  read_somewhere();
  harness.eval("window.menu_block = " + std::string(kMiddleBlock) + "; return true;");
  const json before = view();
  const std::string shown = harness.eval("return window.menu_block.firstElementChild.innerText;").get<std::string>();
  ASSERT_FALSE(shown.empty());
  const long record = harness.eval("return velmora_page.recordOf(window.menu_block);").get<long>();
  const voyage_data::Scene* scene = scene_of(static_cast<std::size_t>(record));

  // The block's speaker as the data file names them, blank runs as one.
  const auto& message = voyage_data::embedded_voyage().at(static_cast<std::size_t>(record)).message;
  std::string speaker;
  for (const char c : message["name"].get<std::string>())
    if (c != ' ' || (!speaker.empty() && speaker.back() != ' ')) speaker += c;
  while (!speaker.empty() && speaker.back() == ' ') speaker.pop_back();

  GtkMenu* menu = right_click("window.menu_block");
  ASSERT_NE(menu, nullptr);
  // Apart from "Inspect Element" and its separator in a debug build; "Read
  // this scene" where the block belongs to one (the game master's do not).
  auto labels = labels_of(menu);
  std::erase_if(labels, [](const std::string& label) { return label == "Inspect Element" || label == "-"; });
  std::vector<std::string> expected = {"Copy message", "Copy message with day", "Show in its conversation"};
  if (scene != nullptr) expected.emplace_back("Read this scene");
  expected.push_back("About " + speaker);
  expected.insert(expected.end(), {"Bookmark this message", "Copy link to this message", "Copy link to this view",
                                   "Print…", "Save view as…", "Readable colours"});
  EXPECT_EQ(labels, expected);
  expect_no_navigation(menu);
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "before", -1);
  choose(menu, "Copy message");
  EXPECT_EQ(clipboard_text(), shown);
  EXPECT_EQ(view(), before);

  // The day before the clock: the block's record read from the log here.
  const long time = voyage_data::embedded_voyage().at(static_cast<std::size_t>(record)).time;
  const std::string clock = voyage_data::game_clock(time);
  std::string with_day = shown;
  const auto at = with_day.find(", " + clock + ") ");
  ASSERT_NE(at, std::string::npos) << shown << " / " << clock;
  with_day.insert(at + 2, std::to_string(voyage_data::game_day(time)) + " Nov. ");
  choose(right_click("window.menu_block"), "Copy message with day");
  EXPECT_EQ(clipboard_text(), with_day);
  EXPECT_EQ(view(), before);

  // The links: the view's address as the page keeps it, without its
  // scroll place, and with the block's record for the message.
  const std::string address =
      harness.eval("return location.hash.slice(1).replace(/&at=[^&]*/, '');").get<std::string>();
  choose(right_click("window.menu_block"), "Copy link to this message");
  EXPECT_EQ(clipboard_text(), "velmora-voyage:" + address + "&at=" + std::to_string(record));
  choose(right_click("window.menu_block"), "Copy link to this view");
  EXPECT_EQ(clipboard_text(), "velmora-voyage:" + address);
  EXPECT_EQ(view(), before);

  choose(right_click("window.menu_block"), "Bookmark this message");
  EXPECT_TRUE(harness.wait_for_page("velmora_page.blockOf(" + std::to_string(record) +
                                    ")?.querySelector('.chat_bookmark') != null"));

  // "About NAME" opens the page about the block's speaker; Back is the day again.
  choose(right_click("window.menu_block"), "About " + speaker);
  EXPECT_TRUE(harness.wait_for_page("velmora_page.character()?.player === " +
                                    std::to_string(voyage_data::as_number(message["id"]))));
  harness.eval("document.getElementById('cast_control').click(); return true;");
  ASSERT_TRUE(harness.wait_for_page("velmora_page.view().kind === 'history'"));
  harness.pump(300ms);
  harness.eval("window.menu_block = velmora_page.blockOf(" + std::to_string(record) + "); return true;");

  // The block's scene read on its own: exactly its messages.
  ASSERT_NE(scene, nullptr) << "the middle block of a character's day belongs to a scene";
  choose(right_click("window.menu_block"), "Read this scene");
  ASSERT_TRUE(harness.wait_for_page("velmora_page.scenesView().reading === " + std::to_string(scene->id), 10s));
  EXPECT_EQ(harness.eval("return velmora_page.messages().map((m) => m.record);").get<std::vector<std::size_t>>(),
            scene->records);
}

// The reader's choice, a check item of the menu wherever it opens, and
// the page's key Ctrl+Shift+H: each switches it, and the menu shows it.
TEST_F(ReaderMenu, ReadableColoursIsACheckItemThatSwitchesTheChoiceAsItsKeyDoes) {
  read_somewhere();
  const auto choice = [&] { return harness.eval("return velmora_page.readableColours();").get<bool>(); };
  const auto item_shows = [&](GtkMenu* menu) {
    GtkWidget* item = item_labelled(menu, "Readable colours");
    EXPECT_TRUE(item != nullptr && GTK_IS_CHECK_MENU_ITEM(item));
    return item != nullptr && GTK_IS_CHECK_MENU_ITEM(item) &&
           gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)) != 0;
  };
  ASSERT_FALSE(choice());
  GtkMenu* menu = right_click(kMiddleBlock);
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(item_shows(menu));
  choose(menu, "Readable colours");
  EXPECT_TRUE(harness.wait_for_page("document.documentElement.getAttribute('data-colours') === 'readable'"));
  // Away from a block too, on the strip above the panel.
  menu = right_click("document.getElementById('history_strip')");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(item_shows(menu));
  choose(menu, "Readable colours");
  EXPECT_TRUE(harness.wait_for_page("!velmora_page.readableColours()"));
  harness.eval("document.activeElement.blur(); return true;");
  xdotool(harness, {"key", "ctrl+shift+h"});
  EXPECT_TRUE(harness.wait_for_page("velmora_page.readableColours()"));
}

TEST_F(ReaderMenu, WithASelectionCopyCopiesItAndShowInItsConversationJumps) {
  read_somewhere();
  // Part of the text of the block in the middle, selected as a user's drag does.
  const std::string selected = harness
                                   .eval(std::string("const block = ") + kMiddleBlock + R"(;
    window.menu_block = block;
    const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
    let text = walker.nextNode();
    while (text !== null && text.data.trim().length < 8) text = walker.nextNode();
    const range = document.createRange();
    range.setStart(text, 1);
    range.setEnd(text, Math.min(text.data.length, 7));
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    window.menu_selection = range;
    return getSelection().toString();)")
                                   .get<std::string>();
  // The script skips text nodes with fewer than 8 characters after trimming, so the range runs
  // from offset 1 to 7, six characters inside one node. A block without such a node makes the
  // script fail.
  ASSERT_FALSE(selected.empty());
  const json before = view();
  // The click lands on the selected range itself, since a click elsewhere could drop the
  // selection.
  GtkMenu* menu = right_click("window.menu_selection");
  ASSERT_NE(menu, nullptr);
  const auto labels = labels_of(menu);
  // "Copy" appears beside "Copy message" and does not replace it.
  EXPECT_NE(std::ranges::find(labels, "Copy"), labels.end()) << ::testing::PrintToString(labels);
  EXPECT_NE(std::ranges::find(labels, "Copy message"), labels.end()) << ::testing::PrintToString(labels);
  expect_no_navigation(menu);
  choose(menu, "Copy");
  EXPECT_EQ(clipboard_text(), selected);
  EXPECT_EQ(view(), before);

  // The narrowed day's clock is a link: the item does what it does.
  const long record = harness.eval("return velmora_page.recordOf(window.menu_block);").get<long>();
  choose(right_click("window.menu_block"), "Show in its conversation");
  // The jump is followed by its effects: the player list goes to '0', a block is marked as the
  // target, and that block must be the record noted above.
  ASSERT_TRUE(harness.wait_for_page("document.getElementById('player').value === '0'", 10s));
  EXPECT_TRUE(harness.wait_for_page("document.querySelector('.chat_target') !== null", 10s));
  EXPECT_EQ(harness.eval("return velmora_page.recordOf(document.querySelector('.chat_target'));"), record);
}

TEST_F(ReaderMenu, ShiftF10OpensTheMenuOfTheBlockThatHoldsTheCaret) {
  read_somewhere();
  harness.eval(std::string("const block = ") + kMiddleBlock + R"(;
    window.menu_block = block;
    const text = document.createTreeWalker(block, NodeFilter.SHOW_TEXT).nextNode();
    getSelection().collapse(text, 1);
    return true;)");
  // The caret is a collapsed selection inside the block's first text node, so nothing is selected
  // and the whole block is the expected text.
  const std::string shown = harness.eval("return window.menu_block.firstElementChild.innerText;").get<std::string>();
  activate(harness);
  // No click comes before the key, so the caret is what ties the menu to the block.
  xdotool(harness, {"key", "shift+F10"});
  GtkMenu* menu = shown_menu(harness);
  ASSERT_NE(menu, nullptr);
  expect_no_navigation(menu);
  choose(menu, "Copy message");
  EXPECT_EQ(clipboard_text(), shown);
}

// The menu that the keys open after a click into a message, or after a jump
// that placed one, opens at that message and acts on it, not on the block
// that lies at the corner of the panel.
TEST_F(ReaderMenu, TheMenuKeysOpenAtTheMessageClickedOrPlacedAndActOnIt) {
  struct Case {
    const char* keys;
    bool after_jump;  // else after a click into the message
  };
  for (const Case c : {Case{"shift+F10", false}, Case{"Menu", false}, Case{"Menu", true}}) {
    SCOPED_TRACE(std::string(c.keys) + (c.after_jump ? " after a jump" : " after a click"));
    read_somewhere();
    harness.eval("window.menu_block = " + std::string(kMiddleBlock) + "; return true;");
    if (c.after_jump) {
      choose(right_click("window.menu_block"), "Show in its conversation");
      ASSERT_TRUE(harness.wait_for_page("document.querySelector('.chat_target') !== null", 10s));
      harness.eval("window.menu_block = document.querySelector('.chat_target'); return true;");
      EXPECT_EQ(harness.eval("return document.activeElement === window.menu_block;"), true) << "the focus on it";
    } else {
      // Into its text, past the clock, which in a narrowed day would jump.
      activate(harness);
      const json into = harness.eval("const box = window.menu_block.firstElementChild.getBoundingClientRect();"
                                     "return [box.right - 20, box.top + 6];");
      const ScreenPoint at = screen_point_at(harness, into[0].get<double>(), into[1].get<double>());
      xdotool(harness, {"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
      harness.pump(300ms);
    }
    const std::string shown = harness.eval("return window.menu_block.firstElementChild.innerText;").get<std::string>();
    activate(harness);
    xdotool(harness, {"key", c.keys});
    GtkMenu* menu = shown_menu(harness);
    ASSERT_NE(menu, nullptr);
    // The menu hangs from the block's lower left corner (above it where there
    // is no room below).
    const json box =
        harness.eval("const box = window.menu_block.getBoundingClientRect(); return [box.left, box.top, box.bottom];");
    const ScreenPoint top_left = screen_point_at(harness, box[0].get<double>(), box[1].get<double>());
    const ScreenPoint bottom = screen_point_at(harness, box[0].get<double>(), box[2].get<double>());
    int x = 0;
    int y = 0;
    GtkWidget* popup = gtk_widget_get_toplevel(GTK_WIDGET(menu));
    gdk_window_get_origin(gtk_widget_get_window(popup), &x, &y);
    const int height = gtk_widget_get_allocated_height(popup);
    EXPECT_NEAR(x, top_left.x, 30);
    EXPECT_TRUE(std::abs(y - bottom.y) < 30 || std::abs(y + height - bottom.y) < 30)
        << "menu from " << y << " to " << y + height << ", block from " << top_left.y << " to " << bottom.y;
    choose(menu, "Copy message");
    EXPECT_EQ(clipboard_text(), shown);
  }
}

}  // namespace
}  // namespace velmora::testing
