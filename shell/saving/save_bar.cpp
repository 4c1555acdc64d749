/*
 * Keeps one info bar per web view, in a record attached to that view, and switches it between
 * running, done and failed. The public show functions set the record's flags and callbacks first,
 * then call show(), which derives the visible buttons from them; on_response() later runs those
 * callbacks. Pressing Cancel only asks the work to stop.
 */
#include "saving/save_bar.h"

#include "base/gobject_ref.h"

namespace velmora {

namespace {

struct SaveBar {
  GtkInfoBar* bar;
  GtkLabel* text;
  GtkWidget* cancel_button;
  GtkWidget* folder_button;
  std::function<void()> cancel;
  std::function<void()> open_folder;
  bool running = false;
  bool cancelling = false;
};

// Positive, while GTK's own response ids are negative, so the two cannot collide.
constexpr int kOpenFolder = 1;

constexpr RecordKey<SaveBar> kSaveBarKey{"velmora-save-bar"};

// Clearing the callbacks also releases whatever they captured; the bar and its record stay for the
// next show.
void hide(SaveBar& record) {
  record.running = false;
  record.cancel = nullptr;
  record.open_folder = nullptr;
  gtk_widget_hide(GTK_WIDGET(record.bar));
}

void on_response(GtkInfoBar*, int response, gpointer data) {
  auto& record = *static_cast<SaveBar*>(data);
  if (response == GTK_RESPONSE_CANCEL && record.cancel) {
    // The work ends by itself and hides the bar then.
    record.cancel();
    record.cancelling = true;
    gtk_label_set_text(record.text, "Cancelling…");
    gtk_widget_set_sensitive(record.cancel_button, FALSE);
    return;
  }
  if (response == kOpenFolder && record.open_folder) return record.open_folder();
  if (!record.running) hide(record);
}

// Made on first use, over the top of the page.
SaveBar& bar_of(WebKitWebView* view) {
  if (auto* record = attached_record(view, kSaveBarKey)) return *record;
  auto* bar = GTK_INFO_BAR(gtk_info_bar_new());
  GtkWidget* folder_button = gtk_info_bar_add_button(bar, "Open folder", kOpenFolder);
  GtkWidget* cancel_button = gtk_info_bar_add_button(bar, "Cancel", GTK_RESPONSE_CANCEL);
  auto* text = GTK_LABEL(gtk_label_new(nullptr));
  gtk_label_set_xalign(text, 0.0f);
  gtk_label_set_line_wrap(text, TRUE);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(bar)), GTK_WIDGET(text));
  // Showing the bar later does not show its children, so the label is shown here.
  gtk_widget_show(GTK_WIDGET(text));
  // Keeps a gtk_widget_show_all() on the window from revealing an empty bar.
  gtk_widget_set_no_show_all(GTK_WIDGET(bar), TRUE);
  gtk_widget_set_valign(GTK_WIDGET(bar), GTK_ALIGN_START);
  gtk_overlay_add_overlay(GTK_OVERLAY(gtk_widget_get_parent(GTK_WIDGET(view))), GTK_WIDGET(bar));
  auto* record = attach_record(view, kSaveBarKey, SaveBar{bar, text, cancel_button, folder_button, nullptr, nullptr});
  // The handler gets the record's address, so the attached record must stay where it is.
  g_signal_connect(bar, "response", G_CALLBACK(on_response), record);
  return *record;
}

void show(SaveBar& record, GtkMessageType type, const std::string& text, bool closable) {
  gtk_info_bar_set_message_type(record.bar, type);
  gtk_info_bar_set_show_close_button(record.bar, closable ? TRUE : FALSE);
  gtk_label_set_text(record.text, text.c_str());
  gtk_widget_set_visible(record.cancel_button, record.cancel ? TRUE : FALSE);
  // An earlier run's Cancel may have left the button insensitive.
  gtk_widget_set_sensitive(record.cancel_button, TRUE);
  gtk_widget_set_visible(record.folder_button, record.open_folder ? TRUE : FALSE);
  gtk_widget_show(GTK_WIDGET(record.bar));
}

}  // namespace

void show_save_progress(WebKitWebView* view, const std::string& text, std::function<void()> cancel) {
  auto& record = bar_of(view);
  record.running = true;
  // hide() leaves this flag as it was; still set, it would block the new run's updates.
  record.cancelling = false;
  record.cancel = std::move(cancel);
  record.open_folder = nullptr;
  show(record, GTK_MESSAGE_INFO, text, false);
}

void update_save_progress(WebKitWebView* view, const std::string& text) {
  auto* record = attached_record(view, kSaveBarKey);
  // A late update thus cannot overwrite an outcome or the "Cancelling…" line.
  if (record != nullptr && record->running && !record->cancelling) gtk_label_set_text(record->text, text.c_str());
}

void show_save_fault(WebKitWebView* view, const std::string& text) {
  auto& record = bar_of(view);
  record.running = false;
  record.cancel = nullptr;
  record.open_folder = nullptr;
  show(record, GTK_MESSAGE_ERROR, text, true);
}

void show_save_done(WebKitWebView* view, const std::string& text, std::function<void()> open_folder) {
  auto& record = bar_of(view);
  record.running = false;
  record.cancel = nullptr;
  record.open_folder = std::move(open_folder);
  show(record, GTK_MESSAGE_INFO, text, true);
}

void hide_save_bar(WebKitWebView* view) {
  if (auto* record = attached_record(view, kSaveBarKey)) hide(*record);
}

bool save_running(WebKitWebView* view) {
  auto* record = attached_record(view, kSaveBarKey);
  // Stays true after Cancel is pressed, until the bar is hidden or shows an outcome.
  return record != nullptr && record->running;
}

}  // namespace velmora
