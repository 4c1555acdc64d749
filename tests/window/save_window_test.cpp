// Printing and saving the whole view in the real window, with the real data:
// a day narrowed to a place, a search's results and all days of one player,
// each kept as text, as a web page and as a PDF printed by the engine's print
// operation without a dialog (read back with pdftotext, numbered page by
// page), each holding exactly the messages that the data files give, in
// order. Ctrl+S and Ctrl+P through their dialogs, and Cancel while the page
// builds the printed copy; prints of a page range, of two pages a sheet, in
// reverse and as PostScript, numbered as the saved PDF. Then a folder that
// cannot be written, and the command line's statuses and messages.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtkunixprint.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_tools.h"
#include "fake_file_manager.h"
#include "harness.h"
#include "saving/save_bar.h"
#include "saving/save_commands.h"
#include "saving/view_saver.h"
#include "screen_input.h"
#include "search_fold.h"
#include "voyage_data.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using voyage_data::as_number;
using voyage_data::copied_text;
using voyage_data::embedded_voyage;
using voyage_data::game_clock;
using voyage_data::game_day;
using voyage_data::spoken_text;

// One spoken line of the voyage, already turned into what the tests compare. The ids serve for
// choosing messages and for addresses, while place, clock and spoken are the texts that a block
// shows.
struct Message {
  int day;
  long player;
  long location;
  std::string place;
  std::string clock;
  std::string spoken;
};

// The data are turned into messages on the first call and kept for the whole run. The list does
// not change afterwards, so a View can hold pointers into it, and its order is the order that the
// kept files are checked against.
const std::vector<Message>& voyage() {
  static const std::vector<Message> messages = [] {
    std::vector<Message> out;
    for (const auto& [record, time, message] : embedded_voyage().records) {
      const long location = as_number(message["locationId"]);
      out.push_back({game_day(time), as_number(message["id"]), location, embedded_voyage().location_names.at(location),
                     game_clock(time), spoken_text(message)});
    }
    return out;
  }();
  return messages;
}

// A view and the messages that the data give for it.
struct View {
  // The view's address as the page and the --view option take it, such as view=15&location=N.
  std::string address;
  // True for a view that can span several days. Each clock is then led by its date, and a line of
  // its own opens each day.
  bool across_days;
  // Pointers into voyage(), in its order. They own nothing.
  std::vector<const Message*> messages;
};

// A message's block text as the page holds it.
std::string block_of(const View& view, const Message& m) {
  // Across days a message of day 15 has its clock led by "15 Nov. "; within one day the clock
  // stands alone, since the title names the day.
  const std::string clock = view.across_days ? std::to_string(m.day) + " Nov. " + m.clock : m.clock;
  return "(" + m.place + ", " + clock + ") " + m.spoken;
}

// The lines of a kept web page or PDF: each day's line across days, each
// message as its block reads on the screen (blank runs as one).
std::vector<std::string> lines_of(const View& view) {
  std::vector<std::string> lines;
  // The voyage has no day 0, so across days the first message gets a day line too.
  int day = 0;
  for (const Message* m : view.messages) {
    // The line is added where the day changes, so this counts on the messages of one day standing
    // together.
    if (view.across_days && m->day != day) lines.push_back("— " + std::to_string(m->day) + " of Nov. —");
    day = m->day;
    std::string line = copied_text(block_of(view, *m));
    // Takes the four spaces that copying puts after a line break and keeps the break itself. The
    // search goes on behind the break, so a line indented by eight spaces loses four and keeps
    // four.
    for (auto at = line.find("\n    "); at != std::string::npos; at = line.find("\n    ", at + 1))
      line.erase(at + 1, 4);
    lines.push_back(line);
  }
  return lines;
}

// A kept .txt: the title's line, then each message as copying the whole
// view gives it, an empty line before each; a day's line on the line
// before its first message.
std::string text_of(const View& view, const std::string& title) {
  // The title comes from the caller, who reads it from a kept file, so it is not checked here. Two
  // messages of one day give the title, an empty line, the first message, an empty line, the
  // second message and one closing line break.
  std::string text = title;
  int day = 0;
  for (const Message* m : view.messages) {
    text += "\n\n";
    // One line break instead of two, so the day's line sits directly on its first message, with
    // the empty line above the pair.
    if (view.across_days && m->day != day) text += "— " + std::to_string(m->day) + " of Nov. —\n";
    day = m->day;
    text += copied_text(block_of(view, *m));
  }
  return text + "\n";
}

// Picks the messages for which `keep` is true, in the voyage's order. The expected content thus
// comes from the data files alone and not from the page that is being tested.
template <typename Keep>
View view_of(std::string address, bool across_days, Keep keep) {
  View view{std::move(address), across_days, {}};
  // The loop variable must be a reference, because its address is stored: a copy would be gone
  // after its round.
  for (const auto& m : voyage())
    if (keep(m)) view.messages.push_back(&m);
  return view;
}

// Day 15 narrowed to a place with a few hundred messages; the results of a
// word that a few hundred messages hold; a player's whole voyage.
std::vector<View> chosen_views() {
  // An ordered map, so the search below meets the ids in rising order and picks the same place on
  // each run with the same data.
  std::map<long, int> places;
  for (const auto& m : voyage())
    if (m.day == 15) ++places[m.location];
  // At least 100 messages make a print of several pages, and at most 400 keep the count in the
  // title under 1,000, where it has no comma.
  const auto place = std::ranges::find_if(places, [](const auto& p) { return p.second >= 100 && p.second <= 400; });
  std::map<long, int> players;
  for (const auto& m : voyage()) ++players[m.player];
  const auto player = std::ranges::find_if(players, [](const auto& p) { return p.second >= 100 && p.second <= 400; });
  EXPECT_NE(place, places.end());
  EXPECT_NE(player, players.end());
  const long location = place->first;
  const long speaker = player->first;
  // Looked for as it stands in text that search_fold has folded, so it has to be spelled in its
  // folded form.
  const std::string word = "stretcher";
  // The lambdas capture locals by reference, which holds because view_of runs them before it
  // returns. The order matters too: several tests take the front view, the one of a single day,
  // whose lines have no dates.
  return {
      view_of("view=15&location=" + std::to_string(location), false,
              [&](const Message& m) { return m.day == 15 && m.location == location; }),
      view_of("view=all&q=" + word, true,
              [&](const Message& m) {
                return search_fold(m.place).find(word) != std::string::npos ||
                       search_fold(m.spoken).find(word) != std::string::npos;
              }),
      view_of("view=all&player=" + std::to_string(speaker), true,
              [&](const Message& m) { return m.player == speaker; }),
  };
}

std::string read_file(const fs::path& path) {
  // Read as bytes, so the comparisons see the file's line ends as written. A file that cannot be
  // opened gives an empty string, which then fails the caller's comparison.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A kept .txt's first line.
std::string title_line(const fs::path& path) {
  const std::string text = read_file(path);
  // Without a line break the whole text is the title, since find then gives npos as the length.
  return text.substr(0, text.find('\n'));
}

std::string unescaped(std::string text) {
  // The ampersand comes last. A text "&lt;" is written in the file as "&amp;lt;" and must come
  // back as "&lt;"; with the ampersand first, it would become "<".
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
    // The search goes on behind what was put in, so "&amp;amp;" gives "&amp;" and is not unescaped
    // a second time.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }
  return text;
}

// A search's marks taken out of a paragraph's markup.
std::string without_marks(std::string markup) {
  // After an erase the next character lies at the same place, so the search starts there again: "a
  // <mark>b</mark> c" becomes "a b c". This must come before unescaping, or a "<" of the message
  // itself would be taken for a mark.
  for (std::size_t at = markup.find('<'); at != std::string::npos; at = markup.find('<', at))
    markup.erase(at, markup.find('>', at) + 1 - at);
  return markup;
}

// Every "<" of the document opens one of its own tags: texts are escaped.
// Gives the texts of its paragraphs and day lines, and of its title line first.
std::vector<std::string> html_lines(const std::string& html) {
  // Each entry is compared as a prefix. The two that end in "#" stop before the digits of a
  // colour, which differ between messages.
  static const std::vector<std::string> kTags = {"<!DOCTYPE html>",
                                                 "<html lang=\"en\">",
                                                 "<head>",
                                                 "<meta charset=\"utf-8\">",
                                                 "<title>",
                                                 "</title>",
                                                 "<style>",
                                                 "</style>",
                                                 "</head>",
                                                 "<body class=\"kept_view\">",
                                                 "<main>",
                                                 "</main>",
                                                 "<h1>",
                                                 "</h1>",
                                                 "<h2 class=\"day\">",
                                                 "</h2>",
                                                 "<p class=\"message\">",
                                                 "<p class=\"message\" style=\"color: #",
                                                 "</p>",
                                                 "<mark>",
                                                 "<mark style=\"color: #",
                                                 "</mark>",
                                                 "</body>",
                                                 "</html>"};
  std::vector<std::string> lines;
  // Goes from one "<" to the next, inside paragraphs as well, so the marks within a message are
  // checked against the list like the tags around it.
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    const bool known =
        std::ranges::any_of(kTags, [&](const std::string& tag) { return html.compare(at, tag.size(), tag) == 0; });
    EXPECT_TRUE(known) << html.substr(at, 80);
    // Stops at the first unknown tag, so that one unescaped text gives one failure and not a long
    // run of them. The lines found so far are returned.
    if (!known) return lines;
    if (html.compare(at, 3, "<h1") == 0 || html.compare(at, 3, "<h2") == 0 || html.compare(at, 2, "<p") == 0) {
      const auto start = html.find('>', at) + 1;
      // The closing tag is built from the opening one: "<h2 class=..." gives two letters and so
      // "</h2>", "<p class=..." gives one letter and so "</p>".
      const std::string end = "</" + html.substr(at + 1, html.compare(at, 2, "<p") == 0 ? 1 : 2) + ">";
      // Marks are taken out first and entities resolved after that; the other way round, a "<"
      // written in a message would be cut out with the text behind it.
      lines.push_back(unescaped(without_marks(html.substr(start, html.find(end, start) - start))));
    }
  }
  return lines;
}

// Text without any white space, where a PDF's line breaks cannot matter.
std::string squeezed(const std::string& text) {
  std::string out;
  // Steps by whole UTF-8 characters, so spaces of several bytes go too and no character is split.
  // "15 of Nov." becomes "15ofNov.".
  for (const char* p = text.c_str(); *p != '\0'; p = g_utf8_next_char(p))
    if (!g_unichar_isspace(g_utf8_get_char(p))) out.append(p, g_utf8_next_char(p) - p);
  return out;
}

std::string output_of(const std::vector<std::string>& args) {
  // The pointers borrow the strings of `args`, and the closing null marks the end of the list for
  // g_subprocess_newv.
  std::vector<const char*> argv;
  for (const auto& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GSubprocess) process = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
  // A program that cannot be started gives an empty text. For pdftotext that means no pages, which
  // numbered_pdf_text reports as a failure.
  if (process == nullptr) return {};
  g_autofree char* out = nullptr;
  // Reads the output until the process has closed it and ended, so a long text cannot fill the
  // pipe and block the process.
  g_subprocess_communicate_utf8(process, nullptr, nullptr, &out, nullptr, nullptr);
  return out == nullptr ? "" : out;
}

// The PDF's text without the number at each page's foot, which must be there:
// "k / n" as the last line of page k of n (a message that runs over a page
// has the number in its middle).
std::string numbered_pdf_text(const fs::path& pdf) {
  const std::string text = output_of({"pdftotext", "-enc", "UTF-8", pdf, "-"});
  std::vector<std::string> pages;
  // pdftotext ends each page with a form feed, so "A\fB\f" gives two pages and the empty rest
  // after the last one is no page.
  for (std::size_t at = 0, end = 0; (end = text.find('\f', at)) != std::string::npos; at = end + 1)
    pages.push_back(text.substr(at, end - at));
  EXPECT_FALSE(pages.empty()) << pdf;
  std::string out;
  for (std::size_t k = 0; k < pages.size(); ++k) {
    const std::string& page = pages[k];
    // Finds the last line that holds something. In "text\n\n1 / 3\n" the last such character is
    // the 3 at index 10, the line break before it lies at 5, and the foot therefore starts at 6.
    const auto last = page.find_last_not_of(" \n");
    const auto line = last == std::string::npos ? 0 : page.rfind('\n', last);
    const std::size_t start = line == std::string::npos ? 0 : line + 1;
    // The total is the number of pages found in the file itself, so a foot that counts wrongly
    // fails just as a missing one does.
    EXPECT_EQ(squeezed(page.substr(start)), std::to_string(k + 1) + "/" + std::to_string(pages.size()))
        << "the foot of page " << k + 1;
    // Without its foot, the end of one page meets the start of the next, so a message that runs
    // over a page break is found in one piece once the text is squeezed.
    out += page.substr(0, start) + "\n";
  }
  return out;
}

// Each sheet's text, without white space.
std::vector<std::string> pdf_sheets(const fs::path& pdf) {
  // Unlike numbered_pdf_text this leaves the feet in and checks nothing, because a sheet may carry
  // two pages with two feet, or part of the pages in another order.
  const std::string text = output_of({"pdftotext", "-enc", "UTF-8", pdf, "-"});
  std::vector<std::string> sheets;
  for (std::size_t at = 0, end = 0; (end = text.find('\f', at)) != std::string::npos; at = end + 1)
    sheets.push_back(squeezed(text.substr(at, end - at)));
  return sheets;
}

// A toplevel of this process that shows now and is of `type`.
GtkWidget* shown_toplevel(GType type) {
  // The list is freed on return, but the windows in it are not owned here. The caller gets a
  // borrowed pointer that is good while the window lives.
  g_autoptr(GList) windows = gtk_window_list_toplevels();
  for (GList* at = windows; at != nullptr; at = at->next)
    if (G_TYPE_CHECK_INSTANCE_TYPE(at->data, type) && gtk_widget_get_visible(GTK_WIDGET(at->data)))
      return GTK_WIDGET(at->data);
  return nullptr;
}

// Selects the printer named `name` in the print dialog's list, as a click
// on its row does; false while the list does not show it yet.
struct PrinterRow {
  // Borrowed from the caller for the length of one choose_printer call.
  const char* name;
  // Null until the walk over the dialog meets a tree view.
  GtkTreeView* list = nullptr;
};

// Walks the dialog depth first and keeps the first tree view. gtk_container_forall is used because
// it visits a container's internal children too.
void find_printer_list(GtkWidget* widget, gpointer data) {
  auto& row = *static_cast<PrinterRow*>(data);
  // gtk_container_forall cannot be stopped early, so once the list is found the remaining calls
  // return here.
  if (row.list != nullptr) return;
  if (GTK_IS_TREE_VIEW(widget)) row.list = GTK_TREE_VIEW(widget);
  else if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), find_printer_list, data);
}

bool choose_printer(GtkWidget* dialog, const char* name) {
  PrinterRow row{name};
  find_printer_list(dialog, &row);
  if (row.list == nullptr) return false;
  GtkTreeModel* model = gtk_tree_view_get_model(row.list);
  GtkTreeIter at;
  for (bool more = gtk_tree_model_get_iter_first(model, &at); more; more = gtk_tree_model_iter_next(model, &at)) {
    // Every text column is compared, so nothing here depends on which column holds the printer's
    // name.
    for (int column = 0; column < gtk_tree_model_get_n_columns(model); ++column) {
      // gtk_tree_model_get writes a value of the column's own type, so reading another type into a
      // char* would corrupt it.
      if (gtk_tree_model_get_column_type(model, column) != G_TYPE_STRING) continue;
      // The model hands out a copy of the text, which is freed at the end of each round.
      g_autofree char* text = nullptr;
      gtk_tree_model_get(model, &at, column, &text, -1);
      if (g_strcmp0(text, name) != 0) continue;
      gtk_tree_selection_select_iter(gtk_tree_view_get_selection(row.list), &at);
      return true;
    }
  }
  return false;
}

// Clicks the dialog's own button for the response, so a dialog without such a button fails the
// test. The assertion leaves this function alone: the calling test goes on.
void press(GtkWidget* dialog, int response) {
  GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
  ASSERT_NE(button, nullptr);
  gtk_button_clicked(GTK_BUTTON(button));
}

// Each test gets a window and a temporary folder of its own. The tests put their files in that
// folder, so a look at its names afterwards shows anything that was left behind.
class SaveTheView : public ::testing::Test {
 protected:
  void SetUp() override {
    // A draw of 0 means that no view has been drawn yet; a save or a key press before that would
    // meet an unfinished page.
    ASSERT_TRUE(harness_.wait_for_page("velmora_page.view().draw !== 0 && velmora_page.ready()", 30s));
    // An array and not a string literal, because mkdtemp writes the real name over the X's.
    char pattern[] = "/tmp/keep-view-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // Some tests take away the write permission, and without it the files in the folder could not
    // be removed.
    fs::permissions(folder_, fs::perms::owner_all);
    fs::remove_all(folder_);
  }

  // Makes a save that ends later look like a plain call: it turns the main loop until the callback
  // has given a status. With an empty address the view now on the screen is kept. If no status
  // comes within 60 s, the result is a fault, so the caller's assertion fails as well.
  Status keep(const std::string& file, SaveForm form, const std::string& address) {
    std::optional<Status> ended;
    // The handle is held until the wait is over, and the callback writes to a local variable of
    // this function, so the wait belongs to the save.
    auto handle =
        save_view(harness_.view(), SaveRequest{file, form, address, nullptr}, [&](const Status& s) { ended = s; });
    EXPECT_TRUE(harness_.wait_until([&] { return ended.has_value(); }, 60s)) << file;
    return ended.value_or(Fault{"no end"});
  }

  // What the reader would notice on the screen, taken before and after a print and compared as a
  // whole. The fourth value is true while the page holds no printed copy.
  json screen() {
    return harness_.eval("const v = velmora_page.view(); const s = velmora_page.scroller();"
                         "return [v.draw, v.count, s.scrollTop, document.getElementById('print_view') === null,"
                         "  document.getElementById('history_status').textContent];");
  }

  // Ctrl+P; in the print dialog, "Print to File" as `format` into `file`,
  // what `choose` sets, and Print.
  void print_through_dialog(const fs::path& file, void (*choose)(GtkPrintSettings*) = nullptr,
                            const char* format = "pdf") {
    // The keys go to the window that has the focus, so this window has to have it first.
    activate(harness_);
    xdotool(harness_, {"key", "--clearmodifiers", "ctrl+p"});
    GtkWidget* dialog = nullptr;
    // The dialog is assigned inside the condition, so it is set when the wait succeeds.
    ASSERT_TRUE(
        harness_.wait_until([&] { return (dialog = shown_toplevel(GTK_TYPE_PRINT_UNIX_DIALOG)) != nullptr; }, 30s));
    // The toolkit shows this printer's name translated. Asking its own text domain for it finds
    // the printer in whatever language the test runs.
    const char* file_printer = g_dgettext("gtk30", "Print to File");
    g_autoptr(GtkPrintSettings) settings = gtk_print_settings_new();
    g_autofree char* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    gtk_print_settings_set_printer(settings, file_printer);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, format);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    // Runs last, so that a test's choice is laid over the common settings.
    if (choose != nullptr) choose(settings);
    auto* print_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
    gtk_print_unix_dialog_set_settings(print_dialog, settings);
    // The dialog lists its printers as their backends find them, and a
    // printer found fills its options from the window's last print: set
    // again until the dialog gives back what was set.
    ASSERT_TRUE(harness_.wait_until(
        [&] {
          GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(print_dialog);
          // Until the file printer is the selected one, the output address below says nothing
          // about it.
          if (printer == nullptr || g_strcmp0(gtk_printer_get_name(printer), file_printer) != 0) return false;
          g_autoptr(GtkPrintSettings) shown = gtk_print_unix_dialog_get_settings(print_dialog);
          // The output address differs from one print to the next, so reading it back shows that
          // these settings have been taken and not those of an earlier print.
          if (g_strcmp0(gtk_print_settings_get(shown, GTK_PRINT_SETTINGS_OUTPUT_URI), uri) == 0) return true;
          gtk_print_unix_dialog_set_settings(print_dialog, settings);
          return false;
        },
        30s));
    press(dialog, GTK_RESPONSE_OK);
  }

  // The bar over the page while it shows, in the overlay that holds the view.
  GtkInfoBar* shown_bar() {
    GtkWidget* overlay = gtk_widget_get_parent(GTK_WIDGET(harness_.view()));
    g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(overlay));
    for (GList* child = children; child != nullptr; child = child->next)
      if (GTK_IS_INFO_BAR(child->data) && gtk_widget_get_visible(GTK_WIDGET(child->data)))
        return GTK_INFO_BAR(child->data);
    return nullptr;
  }

  // Takes the first child of the content area to be the label with the message.
  static std::string bar_text(GtkInfoBar* bar) {
    g_autoptr(GList) texts = gtk_container_get_children(GTK_CONTAINER(gtk_info_bar_get_content_area(bar)));
    return gtk_label_get_text(GTK_LABEL(texts->data));
  }

  // The bar's button that reads `label`, while it shows.
  static GtkButton* bar_button(GtkInfoBar* bar, const std::string& label) {
    g_autoptr(GList) buttons = gtk_container_get_children(GTK_CONTAINER(gtk_info_bar_get_action_area(bar)));
    for (GList* at = buttons; at != nullptr; at = at->next)
      if (GTK_IS_BUTTON(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data)) &&
          label == gtk_button_get_label(GTK_BUTTON(at->data)))
        return GTK_BUTTON(at->data);
    return nullptr;
  }

  // Names without their folder, in the order that the file system gives. That order is not fixed,
  // so callers with several files sort them or count them.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder_)) out.push_back(entry.path().filename());
    return out;
  }

  WindowHarness harness_;
  fs::path folder_;
};

TEST_F(SaveTheView, TextWebPageAndPdfHoldEveryMessageOfTheViewInOrderAndNothingElse) {
  int n = 0;
  for (const View& view : chosen_views()) {
    SCOPED_TRACE(view.address);
    // Guards against a view with hardly a message, for which the comparisons below would show
    // little.
    ASSERT_GT(view.messages.size(), 20U);
    const std::string stem = (folder_ / ("view" + std::to_string(n++))).string();
    const std::vector<std::string> lines = lines_of(view);

    // This first keep brings the view to the screen through its address. The web page and the PDF
    // after it pass an empty address and so keep the same view.
    ASSERT_TRUE(keep(stem + ".txt", SaveForm::text, view.address));
    const std::string text = read_file(stem + ".txt");
    // The title is made by the program, so it is read from the file. Its start and its count are
    // checked here, and it then serves as the expected title of the other two forms.
    const std::string title = text.substr(0, text.find('\n'));
    EXPECT_TRUE(title.starts_with(view.across_days ? "All days · " : "15 of Nov. · ")) << title;
    EXPECT_TRUE(title.ends_with(" · " + std::to_string(view.messages.size()) + " messages"))
        << title << " (counts under 1,000)";
    // Compared inside EXPECT_TRUE, so that a failure prints the first 300 bytes and not two whole
    // files.
    EXPECT_TRUE(text == text_of(view, title)) << text.substr(0, 300);

    ASSERT_TRUE(keep(stem + ".html", SaveForm::html, ""));
    std::vector<std::string> shown = html_lines(read_file(stem + ".html"));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), title);
    // The title is taken off so that the rest matches lines_of, which does not hold it.
    shown.erase(shown.begin());
    EXPECT_TRUE(shown == lines) << shown.size() << " lines for " << lines.size();

    // The screen's view, scrolled, before and after the print.
    harness_.eval("velmora_page.scroller().scrollTop = 300;");
    harness_.pump(300ms);
    const json before = screen();
    ASSERT_TRUE(keep(stem + ".pdf", SaveForm::pdf, ""));
    harness_.pump(300ms);
    EXPECT_EQ(screen(), before);
    const std::string printed = numbered_pdf_text(stem + ".pdf");
    // The title first, the messages in order, and none of the page's controls.
    const std::string squeezed_print = squeezed(printed);
    EXPECT_TRUE(squeezed_print.starts_with(squeezed(title))) << printed.substr(0, 200);
    std::size_t at = 0;
    for (const auto& line : lines) {
      // Each search starts where the line before was found, so a line that was printed ahead of
      // its predecessor is not found.
      at = squeezed_print.find(squeezed(line), at);
      ASSERT_NE(at, std::string::npos) << "not printed in order: " << line;
    }
    // Written without spaces because the printed text has been squeezed: "In location:" appears as
    // "Inlocation:".
    for (const char* chrome : {"Inlocation:", "Fromplayer:", "Search:", "Expand"})
      EXPECT_EQ(squeezed_print.find(chrome), std::string::npos) << chrome;
  }
  // Three views in three forms give nine files, view0.txt to view2.pdf. A tenth would be a
  // leftover.
  EXPECT_EQ(names().size(), 9U) << "no temporary file left";
}

TEST_F(SaveTheView, CtrlSAndCtrlPKeepTheViewThroughTheirDialogs) {
  const View view = chosen_views().front();
  // A keep with an address shows that view first.
  ASSERT_TRUE(keep((folder_ / "shown.txt").string(), SaveForm::text, view.address));

  activate(harness_);
  xdotool(harness_, {"key", "--clearmodifiers", "ctrl+s"});
  GtkWidget* chooser = nullptr;
  ASSERT_TRUE(
      harness_.wait_until([&] { return (chooser = shown_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG)) != nullptr; }, 30s));
  const fs::path text = folder_ / "chosen.txt";
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder_.c_str());
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), "chosen.txt");
  // The chooser takes the folder and the name over while the main loop turns. Pressing Save before
  // it gives back the full path could write to another place.
  ASSERT_TRUE(harness_.wait_until(
      [&] {
        g_autofree char* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
        return chosen != nullptr && text == chosen;
      },
      30s));
  press(chooser, GTK_RESPONSE_ACCEPT);
  // Both are needed: the file alone may not be finished, and no running save alone may mean that
  // it has not started.
  ASSERT_TRUE(harness_.wait_until([&] { return fs::exists(text) && !save_running(harness_.view()); }, 60s));
  const std::string title = title_line(folder_ / "shown.txt");
  EXPECT_TRUE(read_file(text) == text_of(view, title)) << read_file(text).substr(0, 300);

  // The bar says where the file went, and "Open folder" shows it in the file manager.
  GtkInfoBar* bar = shown_bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar_text(bar), "Saved “" + title + "” as " + text.string() + ".");
  FakeFileManager manager;
  ASSERT_TRUE(manager.ready(harness_)) << "no session bus: run the window tests under scripts/with-display";
  GtkButton* open_folder = bar_button(bar, "Open folder");
  ASSERT_NE(open_folder, nullptr);
  gtk_button_clicked(open_folder);
  ASSERT_TRUE(harness_.wait_until([&] { return !manager.calls.empty(); }, 10s));
  g_autofree char* url = g_filename_to_uri(text.c_str(), nullptr, nullptr);
  // The second item of the recorded call is the list of files to show, and it holds just the saved
  // file, as a URI.
  EXPECT_EQ(manager.calls.front()[1], json::array({url}));
  gtk_info_bar_response(bar, GTK_RESPONSE_CLOSE);
  // Checked without turning the loop, so the bar has to be gone as soon as it is answered.
  EXPECT_EQ(shown_bar(), nullptr) << "closed";

  // The print dialog offers the view's title as the file's name; cancelled, nothing else happens.
  const json before = screen();
  xdotool(harness_, {"key", "--clearmodifiers", "ctrl+p"});
  GtkWidget* dialog = nullptr;
  ASSERT_TRUE(
      harness_.wait_until([&] { return (dialog = shown_toplevel(GTK_TYPE_PRINT_UNIX_DIALOG)) != nullptr; }, 30s));
  // The output name is read from the options of the selected printer, so the file printer has to
  // be chosen first.
  ASSERT_TRUE(harness_.wait_until([&] { return choose_printer(dialog, g_dgettext("gtk30", "Print to File")); }, 30s));
  // Turned into a URI so that the blanks and the dots of the title are escaped just as the
  // dialog's answer has them.
  g_autofree char* offered = g_filename_to_uri((folder_ / (title + ".pdf")).c_str(), nullptr, nullptr);
  // The name from its last slash on. The folder that the dialog offers is not set here, so it is
  // left out, and the slash makes sure that the whole name is compared and not its end.
  const std::string offered_name = std::string(offered).substr(std::string(offered).rfind('/'));
  // Lives outside the condition so that the failure message can show the last address seen.
  std::string uri;
  EXPECT_TRUE(harness_.wait_until(
      [&] {
        g_autoptr(GtkPrintSettings) shown = gtk_print_unix_dialog_get_settings(GTK_PRINT_UNIX_DIALOG(dialog));
        const char* at = gtk_print_settings_get(shown, GTK_PRINT_SETTINGS_OUTPUT_URI);
        uri = at == nullptr ? "" : at;
        return uri.ends_with(offered_name);
      },
      10s))
      << uri << " for " << offered_name;
  press(dialog, GTK_RESPONSE_CANCEL);
  // Gives a print that was wrongly started the time to show itself before the checks.
  harness_.pump(1s);
  EXPECT_EQ(shown_toplevel(GTK_TYPE_PRINT_UNIX_DIALOG), nullptr);
  EXPECT_EQ(shown_bar(), nullptr);
  EXPECT_EQ(screen(), before);

  const fs::path pdf = folder_ / "printed.pdf";
  print_through_dialog(pdf);
  // The print has a longer limit than the text. The file's existence shows that the work has
  // begun, and the end of the running save shows that it is complete.
  ASSERT_TRUE(harness_.wait_until([&] { return fs::exists(pdf) && !save_running(harness_.view()); }, 90s));
  harness_.pump(300ms);
  EXPECT_EQ(shown_bar(), nullptr) << "the bar goes once printed";
  EXPECT_EQ(screen(), before);
  const std::string printed = squeezed(numbered_pdf_text(pdf));
  const std::vector<std::string> lines = lines_of(view);
  // The first and the last line stand for the whole here: a print cut off at either end would miss
  // one of them.
  EXPECT_NE(printed.find(squeezed(lines.front())), std::string::npos) << printed.substr(0, 300);
  EXPECT_NE(printed.find(squeezed(lines.back())), std::string::npos);
  std::vector<std::string> kept = names();
  std::ranges::sort(kept);
  EXPECT_EQ(kept, (std::vector<std::string>{"chosen.txt", "printed.pdf", "shown.txt"})) << "no temporary file left";
}

// The list of a dialog's widgets, its internal children too, that shows `text` as its choice.
struct ListSearch {
  // The choice that the wanted list shows at the moment of the search.
  std::string text;
  GtkComboBox* found = nullptr;
};

// Walks the dialog as find_printer_list does and keeps the first match.
void search_lists(GtkWidget* widget, gpointer data) {
  auto& search = *static_cast<ListSearch*>(data);
  if (search.found != nullptr) return;
  // Tested before the container case, because a combo box is itself a container and would
  // otherwise be walked into instead of read.
  if (GTK_IS_COMBO_BOX_TEXT(widget)) {
    g_autofree char* shown = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(widget));
    // The text is null for a list with nothing chosen, which then matches nothing.
    if (shown != nullptr && search.text == shown) search.found = GTK_COMBO_BOX(widget);
  } else if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), search_lists, data);
  }
}

// Gives null when no list shows that text. A list is found by its present choice, so the search
// has to come before the choice is changed.
GtkComboBox* list_showing(GtkWidget* dialog, const std::string& text) {
  ListSearch search{text};
  search_lists(dialog, &search);
  return search.found;
}

TEST_F(SaveTheView, AFilterChosenGivesTheNameItsExtensionAndATypedExtensionWins) {
  const View view = chosen_views().front();
  ASSERT_TRUE(keep((folder_ / "shown.txt").string(), SaveForm::text, view.address));
  activate(harness_);
  xdotool(harness_, {"key", "--clearmodifiers", "ctrl+s"});
  GtkWidget* chooser = nullptr;
  ASSERT_TRUE(
      harness_.wait_until([&] { return (chooser = shown_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG)) != nullptr; }, 30s));
  auto* files = GTK_FILE_CHOOSER(chooser);
  // The name is null when the chooser has none, and that reads as an empty string here.
  const auto current_name = [&] {
    g_autofree char* name = gtk_file_chooser_get_current_name(files);
    return std::string(name == nullptr ? "" : name);
  };
  const std::string title = title_line(folder_ / "shown.txt");
  EXPECT_EQ(current_name(), title + ".pdf") << "the view's title, as the first filter's form";
  // The filters' list, as the reader picks from it.
  GtkComboBox* list = list_showing(chooser, "PDF document (*.pdf)");
  ASSERT_NE(list, nullptr);
  // The numbers are places in the filter list, with the PDF filter at 0. Coming back to 1 shows
  // that the extension is replaced and not added: title.txt, title.html, title.txt.
  for (const auto& [at, extension] : std::vector<std::pair<int, std::string>>{{1, ".txt"}, {2, ".html"}, {1, ".txt"}}) {
    // Setting the active entry sends the same change signal as a pick by hand, so the program's
    // handler runs.
    gtk_combo_box_set_active(list, at);
    EXPECT_TRUE(harness_.wait_until([&] { return current_name() == title + extension; }, 5s))
        << current_name() << " after choosing " << extension;
  }
  // The name typed with another form's extension than the filter's: the name's form is written.
  const fs::path typed = folder_ / "typed.pdf";
  gtk_file_chooser_set_current_folder(files, folder_.c_str());
  gtk_file_chooser_set_current_name(files, "typed.pdf");
  ASSERT_TRUE(harness_.wait_until(
      [&] {
        g_autofree char* chosen = gtk_file_chooser_get_filename(files);
        return chosen != nullptr && typed == chosen;
      },
      30s));
  press(chooser, GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(harness_.wait_until([&] { return fs::exists(typed) && !save_running(harness_.view()); }, 90s));
  EXPECT_TRUE(read_file(typed).starts_with("%PDF-")) << read_file(typed).substr(0, 20);
}

struct PrintChoice;
// Declared ahead of the type so that the test library finds it for failure messages; without it
// the library would print the raw bytes of the struct.
void PrintTo(const PrintChoice& choice, std::ostream* out);

// A choice in the print dialog that the toolkit applies, and what each
// sheet of the print must then be, given the view saved as a PDF, page by page.
struct PrintChoice {
  // Printed in failures and, without its blanks, used as the test's name, so it must differ
  // between the choices.
  const char* what;
  // Given to the print settings and also used as the extension of the printed file.
  const char* format;
  // Null when the format is the whole choice.
  void (*choose)(GtkPrintSettings*);
  // Null for a print that cannot be read back as text; its pages are then counted.
  void (*check)(const std::vector<std::string>& sheets, const std::vector<std::string>& pages);
};

void PrintTo(const PrintChoice& choice, std::ostream* out) { *out << choice.what; }

// "k/n": page k's foot, without its spaces.
std::string foot(std::size_t k, std::size_t n) { return std::to_string(k) + "/" + std::to_string(n); }

const PrintChoice kPrintChoices[] = {
    {"pages 2 to 3", "pdf",
     [](GtkPrintSettings* s) {
       gtk_print_settings_set_print_pages(s, GTK_PRINT_PAGES_RANGES);
       // The toolkit counts pages from 0 and takes both ends in, so {1, 2} is pages 2 and 3.
       GtkPageRange range{1, 2};
       gtk_print_settings_set_page_ranges(s, &range, 1);
     },
     [](const std::vector<std::string>& sheets, const std::vector<std::string>& pages) {
       ASSERT_EQ(sheets.size(), 2U);
       EXPECT_EQ(sheets[0], pages[1]);
       EXPECT_EQ(sheets[1], pages[2]);
       // A page in a range keeps its number in the whole view: the second sheet says 3/n and not
       // 2/2.
       EXPECT_TRUE(sheets[1].ends_with(foot(3, pages.size())));
     }},
    {"two pages a sheet", "pdf", [](GtkPrintSettings* s) { gtk_print_settings_set_number_up(s, 2); },
     [](const std::vector<std::string>& sheets, const std::vector<std::string>& pages) {
       // Rounded up for an odd number of pages: 5 pages take (5 + 1) / 2 = 3 sheets, the last one
       // half empty.
       ASSERT_EQ(sheets.size(), (pages.size() + 1) / 2);
       EXPECT_NE(sheets[0].find(foot(1, pages.size())), std::string::npos) << sheets[0];
       EXPECT_NE(sheets[0].find(foot(2, pages.size())), std::string::npos);
       EXPECT_EQ(sheets[0].find(foot(3, pages.size())), std::string::npos);
     }},
    {"reversed", "pdf", [](GtkPrintSettings* s) { gtk_print_settings_set_reverse(s, TRUE); },
     [](const std::vector<std::string>& sheets, const std::vector<std::string>& pages) {
       // The first sheet is the last page. The feet are part of the texts, so each page must also
       // have kept its own number.
       EXPECT_TRUE(std::ranges::equal(sheets, std::vector<std::string>(pages.rbegin(), pages.rend())));
     }},
    {"PostScript", "ps", nullptr, nullptr},
};

// Takes over the window, the folder and the helpers of SaveTheView and adds the choice as a
// parameter.
class PrintAsChosen : public SaveTheView, public ::testing::WithParamInterface<PrintChoice> {};

// Each in a window of its own, whose print dialog has no last choice.
TEST_P(PrintAsChosen, NumbersEveryPageOfTheRangeLayoutAndFormatChosen) {
  const PrintChoice& choice = GetParam();
  const View view = chosen_views().front();
  ASSERT_TRUE(keep((folder_ / "shown.txt").string(), SaveForm::text, view.address));
  ASSERT_TRUE(keep((folder_ / "saved.pdf").string(), SaveForm::pdf, ""));
  // Called for its checks alone: the saved PDF is the measure for the print, so its own feet must
  // be right first.
  numbered_pdf_text(folder_ / "saved.pdf");
  const std::vector<std::string> pages = pdf_sheets(folder_ / "saved.pdf");
  // With four pages or more, a range of pages 2 to 3 leaves out something at both ends, and two
  // pages a sheet need more than one sheet.
  ASSERT_GE(pages.size(), 4U);

  const json before = screen();
  const fs::path file = folder_ / (std::string("printed.") + choice.format);
  print_through_dialog(file, choice.choose, choice.format);
  // Waits for the start before the end. Right after the button press nothing may be running yet,
  // and the second wait alone would then pass at once.
  ASSERT_TRUE(harness_.wait_until([&] { return save_running(harness_.view()); }, 30s));
  ASSERT_TRUE(harness_.wait_until([&] { return !save_running(harness_.view()); }, 90s));
  EXPECT_EQ(shown_bar(), nullptr) << "no fault";
  if (choice.check != nullptr) {
    choice.check(pdf_sheets(file), pages);
  } else {
    // Its glyphs are no text to read back: its pages are counted.
    const std::string ps = read_file(file);
    EXPECT_TRUE(ps.starts_with("%!PS-Adobe")) << ps.substr(0, 40);
    std::size_t sheets = 0;
    // Each page of a PostScript file opens with a %%Page: comment at the start of a line. The
    // header's %%Pages: does not match, because the colon must follow "Page".
    for (auto at = ps.find("\n%%Page: "); at != std::string::npos; at = ps.find("\n%%Page: ", at + 1)) ++sheets;
    EXPECT_EQ(sheets, pages.size());
  }
  harness_.pump(300ms);
  EXPECT_EQ(screen(), before);
  std::vector<std::string> kept = names();
  std::ranges::sort(kept);
  EXPECT_EQ(kept, (std::vector<std::string>{file.filename(), "saved.pdf", "shown.txt"})) << "no temporary file left";
}

// Test names may hold no blanks, so "pages 2 to 3" becomes "pages2to3".
INSTANTIATE_TEST_SUITE_P(TheToolkitApplies, PrintAsChosen, ::testing::ValuesIn(kPrintChoices), [](const auto& info) {
  std::string name = info.param.what;
  std::erase(name, ' ');
  return name;
});

// All days printed: the engine prints the view a part at a time, the bar
// counts the messages on pages, the page takes no input meanwhile, and a
// Cancel ends the work before the next part.
TEST_F(SaveTheView, APrintOfAllDaysCountsItsPartsAndACancelEndsItBetweenTwo) {
  // Brings the view of all days to the screen; its file is the one that must be alone in the
  // folder at the end.
  ASSERT_TRUE(keep((folder_ / "all.txt").string(), SaveForm::text, "view=all"));
  const json before = screen();
  // Where the page lies in the window.
  const auto placed = [&] {
    GtkAllocation box;
    gtk_widget_get_allocation(GTK_WIDGET(harness_.view()), &box);
    return json::array({box.y, box.height, harness_.eval("return window.innerHeight;")});
  };
  const json placed_before = placed();
  std::string total = std::to_string(voyage().size());
  // Puts in commas from the right: for "12345" the first place is 2, giving "12,345", and the next
  // is -1 and ends the loop. The counter is signed because an unsigned one would wrap round
  // instead of going below 0.
  for (auto at = static_cast<long>(total.size()) - 3; at > 0; at -= 3) total.insert(at, ",");
  const std::string counted = " of " + total + " messages on pages";
  // Reads the number behind the "… " and skips its commas: "Printing the view… 1,234 of 9,876
  // messages on pages" gives 1234. Without a digit there the result is -1.
  const auto printed_so_far = [](const std::string& said) {
    std::string digits;
    // The length is taken from the string because the ellipsis has several bytes in UTF-8.
    for (char c : said.substr(said.find("… ") + std::string("… ").size()))
      if (c >= '0' && c <= '9') digits += c;
      else if (c != ',') break;
    return digits.empty() ? -1L : std::stol(digits);
  };

  const fs::path pdf = folder_ / "printed.pdf";
  print_through_dialog(pdf);
  GtkInfoBar* bar = nullptr;
  ASSERT_TRUE(harness_.wait_until([&] { return (bar = shown_bar()) != nullptr; }, 10s));
  EXPECT_EQ(placed(), placed_before) << "the bar lies over the page and moves nothing";
  long printed = 0;
  ASSERT_TRUE(harness_.wait_until(
      [&] {
        const std::string said = bar_text(bar);
        EXPECT_TRUE(said.starts_with("Printing the view… ") && said.ends_with(counted)) << said;
        printed = printed_so_far(said);
        // Waits for the first messages on pages, so that the cancel falls into the middle of the
        // work and not before it.
        return printed > 0;
      },
      60s));
  EXPECT_FALSE(gtk_widget_is_sensitive(GTK_WIDGET(harness_.view()))) << "the reader's controls are inert";
  gtk_info_bar_response(bar, GTK_RESPONSE_CANCEL);
  // Read before the loop turns again, so the answer to the click must be immediate even though the
  // print ends later.
  EXPECT_EQ(bar_text(bar), "Cancelling…");
  ASSERT_TRUE(harness_.wait_until([&] { return !save_running(harness_.view()); }, 60s));
  // The last count seen before the cancel is under the total, so the print was in fact ended
  // early.
  EXPECT_LT(printed, static_cast<long>(voyage().size()));
  harness_.pump(1s);
  EXPECT_EQ(shown_bar(), nullptr) << "a cancel is no fault";
  EXPECT_TRUE(gtk_widget_is_sensitive(GTK_WIDGET(harness_.view())));
  EXPECT_EQ(screen(), before);
  // The file itself is missing too: a cancelled print leaves no partial PDF under the chosen name.
  EXPECT_EQ(names(), std::vector<std::string>{"all.txt"}) << "nothing printed, no temporary file left";
}

TEST_F(SaveTheView, AFolderWithoutWritePermissionGetsNoFileAndTheBarSaysWhy) {
  // Reading and entering stay allowed, so that names() can still list the folder at the end.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  // Root writes into any folder that permissions guard; not into /sys.
  const fs::path folder = access(folder_.c_str(), W_OK) == 0 ? fs::path("/sys") : folder_;
  for (const SaveForm form : {SaveForm::text, SaveForm::pdf}) {
    const std::string file = (folder / (form == SaveForm::pdf ? "view.pdf" : "view.txt")).string();
    // Goes by the path that reports its outcome in the bar, unlike keep(), which hands the status
    // to a callback.
    save_view_to(harness_.view(), "12 of Nov.", file, form);
    GtkInfoBar* bar = nullptr;
    std::string said;
    ASSERT_TRUE(harness_.wait_until(
        [&] {
          said = harness_.eval("return 0;").dump();  // keeps the loop turning
          GtkWidget* box = gtk_widget_get_parent(GTK_WIDGET(harness_.view()));
          g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(box));
          for (GList* child = children; child != nullptr; child = child->next) {
            // Passes over hidden bars and bars that are no error, so one that tells of progress is
            // not taken for the outcome.
            if (!GTK_IS_INFO_BAR(child->data) || !gtk_widget_get_visible(GTK_WIDGET(child->data))) continue;
            if (gtk_info_bar_get_message_type(GTK_INFO_BAR(child->data)) != GTK_MESSAGE_ERROR) continue;
            g_autoptr(GList) texts =
                gtk_container_get_children(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(child->data))));
            bar = GTK_INFO_BAR(child->data);
            said = gtk_label_get_text(GTK_LABEL(texts->data));
            return true;
          }
          return false;
        },
        30s));
    EXPECT_EQ(said, "The view was not saved: cannot write " + file + ": Permission denied");
    EXPECT_FALSE(fs::exists(file));
    // Hidden before the next form is tried, or the next round would find this error at once and
    // check the old text.
    gtk_widget_hide(GTK_WIDGET(bar));
  }
  EXPECT_TRUE(names().empty());
  // The failed PDF must also have taken its printed copy out of the page again.
  EXPECT_EQ(harness_.eval("return document.getElementById('print_view');"), json(nullptr));
}

TEST_F(SaveTheView, APrintToAFolderWithoutWritePermissionGetsNoFileAndTheBarSaysWhy) {
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  const fs::path folder = access(folder_.c_str(), W_OK) == 0 ? fs::path("/sys") : folder_;
  const fs::path printed = folder / "printed.pdf";
  print_through_dialog(printed);
  // The start is awaited first, as no file will appear to show that the print has run.
  ASSERT_TRUE(harness_.wait_until([&] { return save_running(harness_.view()); }, 30s));
  ASSERT_TRUE(harness_.wait_until([&] { return !save_running(harness_.view()); }, 90s));
  GtkInfoBar* bar = shown_bar();
  ASSERT_NE(bar, nullptr) << "the bar says why";
  EXPECT_EQ(gtk_info_bar_get_message_type(bar), GTK_MESSAGE_ERROR);
  g_autoptr(GList) texts = gtk_container_get_children(GTK_CONTAINER(gtk_info_bar_get_content_area(bar)));
  const std::string said = gtk_label_get_text(GTK_LABEL(texts->data));
  EXPECT_EQ(said, "The view was not printed: printing failed: Error opening file “" + printed.string() +
                      "”: Permission denied");
  EXPECT_FALSE(fs::exists(printed));
  EXPECT_TRUE(names().empty());
}

// The real program, as a script starts it.
ProgramRun run_program(const std::vector<std::string>& args) {
  std::vector<const char*> argv{VELMORA_EXECUTABLE};
  return run_argv(argv, args);
}

// The program ended by `timeout` after `seconds` (status 124) when it has not ended by itself.
ProgramRun run_program_within(int seconds, const std::vector<std::string>& args) {
  // A local variable, because `argv` borrows its characters until run_argv returns.
  const std::string limit = std::to_string(seconds);
  std::vector<const char*> argv{"timeout", limit.c_str(), VELMORA_EXECUTABLE};
  return run_argv(argv, args);
}

TEST(SaveFromTheCommandLine, StatusesAndMessages) {
  char pattern[] = "/tmp/keep-cli-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  const std::string out = (folder / "out.txt").string();
  std::map<long, int> spoken;
  for (const auto& m : voyage())
    if (m.day == 13) ++spoken[m.player];
  // The busiest speaker of the day; among equals max_element keeps the first, which in this map is
  // the lowest id.
  const long player = std::ranges::max_element(spoken, {}, &std::pair<const long, int>::second)->first;
  const View day = view_of("view=13&player=" + std::to_string(player), false,
                           [&](const Message& m) { return m.day == 13 && m.player == player; });
  struct Case {
    std::vector<std::string> args;
    int status;
    // Empty for a run that must say nothing at all, not even the program's name.
    std::string err;  // what standard error holds, after the program's name
  };
  // The cases that must fail come first and several name the same output file; the last one writes
  // it, so the folder must hold just that file afterwards. In the case with --save directly before
  // --view, the option must not be taken for a file name.
  const std::vector<Case> cases = {
      {{"--save", (folder / "notes.doc").string()},
       2,
       "cannot tell the format of " + (folder / "notes.doc").string() +
           ": name it .txt, .html or .pdf (a list of scenes also .json or .csv, the bookmarks .md or .json, the cast "
           ".json or .csv)\n"},
      {{"--save", out, "--view", "view=99"},
       2,
       "no day “99” (a day from 12 to 21, all, bookmarks, cast, character&id=P, or scene&id=N)\n"},
      {{"--save", out, "--view", "view=15&view=16"}, 2, "“view” is given more than once\n"},
      {{"--save", out, "--view", "view=15&day=3"},
       2,
       "unknown field “day” (a view has view, location, player, with, q, at, scenes, id, in)\n"},
      {{"--save", "--view", "view=15"}, 2, "--save needs a FILE to write, such as --save day-15.pdf\n"},
      {{"--save", (folder / "none" / "out.txt").string()},
       2,
       "cannot write " + (folder / "none" / "out.txt").string() + ": No such file or directory\n"},
      {{"--save", out, "--view", day.address}, 0, ""},
  };
  for (const auto& c : cases) {
    const ProgramRun run = run_program(c.args);
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    // The name is put in front here, so an expected text starts with the message itself.
    EXPECT_EQ(run.err, c.err.empty() ? "" : "velmora-voyage-history: " + c.err);
  }
  // The file of the last case, whose content is checked as fully as a save from the window.
  const std::string title = title_line(out);
  EXPECT_TRUE(title.starts_with("13 of Nov. · ") &&
              title.ends_with(" · " + std::to_string(day.messages.size()) + " messages"))
      << title;
  EXPECT_TRUE(read_file(out) == text_of(day, title)) << read_file(out).substr(0, 300);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename());
  // The refused runs must have left neither an empty file nor a temporary one.
  EXPECT_EQ(left, std::vector<std::string>{"out.txt"}) << "nothing half-written";
  const ProgramRun help = run_program({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--save FILE"), std::string::npos) << help.out;
  fs::remove_all(folder);
}

// The ids and names that --list prints, one "id name" a line.
std::map<long, std::string> listed(const std::string& what) {
  const ProgramRun run = run_program({"--list", what});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  std::map<long, std::string> names;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    // The first blank divides id and name, since a name may hold blanks of its own: "12 A B" is id
    // 12 with the name "A B".
    const auto blank = line.find(' ');
    EXPECT_TRUE(blank != std::string::npos && blank > 0 && blank + 1 < line.size()) << line;
    if (blank == std::string::npos) continue;
    // The insertion fails when an id comes twice, and so does the test.
    EXPECT_TRUE(names.emplace(std::stol(line.substr(0, blank)), line.substr(blank + 1)).second) << line;
  }
  return names;
}

TEST(SaveFromTheCommandLine, ListsTheIdsAndTakesANameForAnId) {
  const std::map<long, std::string> players = listed("players");
  // The list may hold more players than speak, but each speaker must be in it.
  for (const auto& m : voyage()) ASSERT_TRUE(players.contains(m.player)) << "a speaker the list lacks: " << m.player;
  const std::map<long, std::string> places = listed("places");
  EXPECT_GT(places.size(), 100U);
  const std::string help = run_program({"--help"}).out;
  for (const char* part : {"--list players", "--list places"}) EXPECT_NE(help.find(part), std::string::npos) << part;

  char pattern[] = "/tmp/keep-names-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  // The busiest speaker of day 13 and the place of their first message there, by id and by name.
  std::map<long, int> spoken;
  for (const auto& m : voyage())
    if (m.day == 13) ++spoken[m.player];
  const long player = std::ranges::max_element(spoken, {}, &std::pair<const long, int>::second)->first;
  const auto first =
      std::ranges::find_if(voyage(), [&](const Message& m) { return m.day == 13 && m.player == player; });
  std::string place = places.count(first->location) ? places.at(first->location) : "";
  ASSERT_FALSE(place.empty());
  // A place's name that several places share is no name of one of them.
  const auto sharing = std::ranges::count_if(places, [&](const auto& p) { return p.second == place; });
  const std::string by_id = "view=13&player=" + std::to_string(player) + "&location=" + std::to_string(first->location);
  std::string encoded;
  // Read as unsigned bytes. A byte of a UTF-8 letter would be negative as a plain char, which
  // isalnum may not be given and which would print as more than two digits.
  for (const unsigned char c : place) {
    // Room for the percent sign, two digits and the closing zero. A blank becomes "%20".
    char escape[4];
    std::snprintf(escape, sizeof escape, "%%%02X", c);
    encoded += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(escape);
  }
  // The player's name is given in quotes and unescaped, the place's name escaped and without
  // quotes, so one run covers both ways of writing a name.
  const std::string by_name = "view=13&player=\"" + players.at(player) + "\"&location=" + encoded;
  ASSERT_EQ(run_program({"--save", (folder / "by_id.txt").string(), "--view", by_id}).status, 0);
  const ProgramRun named = run_program({"--save", (folder / "by_name.txt").string(), "--view", by_name});
  if (sharing > 1) {
    EXPECT_EQ(named.status, 2);
    EXPECT_NE(named.err.find("“" + place + "” names more than one location: "), std::string::npos) << named.err;
  } else {
    EXPECT_EQ(named.status, 0) << named.err;
    // The same view by either way must give the same file, byte for byte, title included.
    EXPECT_EQ(read_file(folder / "by_name.txt"), read_file(folder / "by_id.txt"));
  }
  fs::remove_all(folder);
}

// Views of every kind, empty ones among them, each with the count of its
// messages that the data give: each save ends, well within its time.
TEST(SaveFromTheCommandLine, ASaveOfEveryKindOfViewEndsWithItsTitleAndCount) {
  char pattern[] = "/tmp/keep-kinds-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  std::map<long, int> on_21;
  for (const auto& m : voyage())
    if (m.day == 21) ++on_21[m.location];
  // A place where day 21 has no message, though other days do.
  const auto silent =
      std::ranges::find_if(voyage(), [&](const Message& m) { return m.day != 21 && !on_21.contains(m.location); });
  ASSERT_NE(silent, voyage().end());
  const long place = silent->location;
  const long player = voyage().front().player;
  // Grows by one letter until no place and no message holds it, so the empty searches stay empty
  // whatever the data say.
  std::string nowhere = "zqxj";
  while (std::ranges::any_of(voyage(), [&](const Message& m) {
    return search_fold(m.spoken).find(nowhere) != std::string::npos ||
           search_fold(m.place).find(nowhere) != std::string::npos;
  }))
    nowhere += "q";
  const auto found = [](const std::string& word) {
    // The word is captured by copy, because the returned function outlives the call that made it.
    return [word](const Message& m) {
      return search_fold(m.place).find(word) != std::string::npos ||
             search_fold(m.spoken).find(word) != std::string::npos;
    };
  };
  struct Kind {
    std::string address;
    // A std::function, as each lambda in the table has a type of its own.
    std::function<bool(const Message&)> keep;
    std::vector<std::string> forms;
  };
  const std::string P = std::to_string(place);
  const std::vector<Kind> kinds = {
      {"view=15", [](const Message& m) { return m.day == 15; }, {"txt"}},
      {"view=21&location=" + P, [](const Message&) { return false; }, {"txt", "html", "pdf"}},
      {"view=12&player=" + std::to_string(player),
       [&](const Message& m) { return m.day == 12 && m.player == player; },
       {"txt"}},
      {"view=15&q=stretcher", [&](const Message& m) { return found("stretcher")(m); }, {"txt"}},
      {"view=15&q=" + nowhere, [](const Message&) { return false; }, {"txt", "pdf"}},
      {"view=all", [](const Message&) { return true; }, {"txt"}},
      {"view=all&player=" + std::to_string(player), [&](const Message& m) { return m.player == player; }, {"txt"}},
      {"view=all&q=" + nowhere, [](const Message&) { return false; }, {"txt", "html", "pdf"}},
      {"view=all&location=" + P + "&q=" + nowhere, [](const Message&) { return false; }, {"txt"}},
  };
  // Counts across kinds and forms, so no two saves share a file.
  int n = 0;
  for (const Kind& kind : kinds) {
    const auto count = std::ranges::count_if(voyage(), kind.keep);
    for (const std::string& form : kind.forms) {
      SCOPED_TRACE(kind.address + " as " + form);
      // The extension alone tells the program which form to write.
      const fs::path file = folder / ("kind" + std::to_string(n++) + "." + form);
      // A save that hangs is ended, and fails here with the status of `timeout`.
      const ProgramRun run = run_program_within(120, {"--save", file.string(), "--view", kind.address});
      ASSERT_EQ(run.status, 0) << run.err;
      ASSERT_TRUE(fs::exists(file));
      std::string said = std::to_string(count);
      // Grouped by threes from the right, as in the title: 1234 becomes "1,234", and a count under
      // 1,000 stays as it is.
      for (auto at = static_cast<long>(said.size()) - 3; at > 0; at -= 3) said.insert(at, ",");
      // One message is singular; none is plural, as in "0 messages".
      said += count == 1 ? " message" : " messages";
      if (form == "txt") {
        const std::string title = title_line(file);
        EXPECT_TRUE(title.ends_with(" · " + said)) << title;
        // An empty view leaves the title and its line break, with no empty line after it.
        if (count == 0) EXPECT_EQ(read_file(file), title + "\n");
      } else if (form == "pdf") {
        // Going through numbered_pdf_text also checks that an empty view prints at least one page
        // with a right foot.
        EXPECT_NE(squeezed(numbered_pdf_text(file)).find(squeezed(" · " + said)), std::string::npos);
      } else {
        const auto lines = html_lines(read_file(file));
        // No message and no day line may be there, only the heading.
        ASSERT_EQ(lines.size(), 1U) << "the title alone";
        EXPECT_TRUE(lines.front().ends_with(" · " + said)) << lines.front();
      }
    }
  }
  // A day's list of scenes is printed whole, as one part.
  const fs::path scenes = folder / "scenes.pdf";
  // No messages are counted for this kind, so the check is that the save ends in time, says
  // nothing wrong through its status and gives a PDF.
  const ProgramRun listed = run_program_within(120, {"--save", scenes.string(), "--view", "view=15&scenes=1"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_TRUE(read_file(scenes).starts_with("%PDF-"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace velmora::testing
