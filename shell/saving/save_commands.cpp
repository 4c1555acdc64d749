#include "saving/save_commands.h"

#include <array>
#include <string>
#include <utility>

#include "base/gobject_ref.h"
#include "page_seam/page_calls.h"
#include "saving/pdf_printing.h"
#include "saving/save_bar.h"
#include "saving/save_form.h"
#include "saving/view_saver.h"

namespace velmora {

namespace {

struct FormFilter {
  SaveForm form;
  const char* label;
  const char* pattern;
};

// The first is the one offered.
constexpr std::array kFilters = {
    FormFilter{SaveForm::pdf, "PDF document (*.pdf)", "*.pdf"},
    FormFilter{SaveForm::text, "Plain text (*.txt)", "*.txt"},
    FormFilter{SaveForm::html, "Web page (*.html)", "*.html"},
    // A list of scenes, the cast (and, JSON, the bookmarks) only: any other
    // view refuses them, and the bar says so.
    FormFilter{SaveForm::json, "Table of the scenes or the cast, JSON (*.json)", "*.json"},
    FormFilter{SaveForm::csv, "Table of the scenes or the cast, CSV (*.csv)", "*.csv"},
};

constexpr RecordKey<FolderOpener> kFolderOpenerKey{"velmora-folder-opener"};
constexpr const char* kFormKey = "velmora-save-form";
constexpr const char* kTitleKey = "velmora-save-title";

// "12,000 of 40,951 messages on pages": how far the engine's print has come.
std::string pages_progress(long printed, long count) {
  const auto grouped = [](long number) {
    std::string digits = std::to_string(number);
    for (auto at = static_cast<long>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
    return digits;
  };
  return grouped(printed) + " of " + grouped(count) + " messages on pages";
}

GtkWindow* window_of(WebKitWebView* view) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

void add_filters(GtkFileChooser* chooser) {
  for (const auto& entry : kFilters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, entry.label);
    gtk_file_filter_add_pattern(filter, entry.pattern);
    g_object_set_data(G_OBJECT(filter), kFormKey, GINT_TO_POINTER(static_cast<int>(entry.form) + 1));
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

SaveForm filter_form(GtkFileChooser* chooser) {
  GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);
  const int stored = filter == nullptr ? 0 : GPOINTER_TO_INT(g_object_get_data(G_OBJECT(filter), kFormKey));
  return stored == 0 ? kFilters.front().form : static_cast<SaveForm>(stored - 1);
}

// The form that the name's extension says, else the chosen filter's, whose
// extension the name then gets: a name typed with another form's extension
// than the filter's follows the name.
std::pair<std::string, SaveForm> chosen_file(GtkFileChooser* chooser) {
  g_autofree char* path = gtk_file_chooser_get_filename(chooser);
  std::string file = path == nullptr ? "" : path;
  if (const auto form = save_form_of(file)) return {file, *form};
  const SaveForm form = filter_form(chooser);
  return {file + std::string(save_extension(form)), form};
}

// Without a desktop portal, the native chooser shows a file chooser dialog
// of the toolkit's own, for `parent`, and tells nothing of a filter chosen
// in it until its answer: the dialog itself does. With a portal the
// portal's dialog shows the filters, and the name follows what it answers.
GtkWidget* toolkit_chooser(GtkWindow* parent) {
  g_autoptr(GList) windows = gtk_window_list_toplevels();
  for (GList* at = windows; at != nullptr; at = at->next) {
    if (GTK_IS_FILE_CHOOSER_DIALOG(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data)) &&
        gtk_window_get_transient_for(GTK_WINDOW(at->data)) == parent)
      return GTK_WIDGET(at->data);
  }
  return nullptr;
}

// A filter chosen gives the name in the field its extension.
void on_filter_chosen(GObject* chooser, GParamSpec*, gpointer) {
  auto* files = GTK_FILE_CHOOSER(chooser);
  g_autofree char* name = gtk_file_chooser_get_current_name(files);
  if (name == nullptr) return;
  const std::string named = name_in_form(name, filter_form(files));
  if (named != name) gtk_file_chooser_set_current_name(files, named.c_str());
}

}  // namespace

void save_view_to(WebKitWebView* view, const std::string& title, const std::string& file, SaveForm form) {
  auto shared_view = share_object(view);
  auto handle = std::make_shared<std::shared_ptr<SaveHandle>>();
  auto ended = [shared_view, file, title](const Status& status) {
    if (status) {
      const FolderOpener* opener = attached_record(shared_view.get(), kFolderOpenerKey);
      std::function<void()> open_folder;
      if (opener != nullptr) open_folder = [open = *opener, file] { open(file); };
      show_save_done(shared_view.get(), "Saved “" + title + "” as " + file + ".", std::move(open_folder));
    } else if (status.fault().message == kCancelledFault) {
      hide_save_bar(shared_view.get());
    } else {
      show_save_fault(shared_view.get(), "The view was not saved: " + status.fault().message);
    }
  };
  const std::string saving = "Saving “" + title + "” as " + file + "…";
  show_save_progress(view, saving, [handle] {
    if (*handle) (*handle)->cancel();
  });
  auto progress = [shared_view, saving](long printed, long count) {
    update_save_progress(shared_view.get(), saving + " " + pages_progress(printed, count));
  };
  *handle = save_view(view, SaveRequest{file, form, "", progress}, std::move(ended));
}

namespace {

void on_file_chosen(GtkNativeDialog* chooser, int response, gpointer data) {
  // Owns the view's reference that choose_file gave; the chooser's own goes with it.
  ObjectPtr<WebKitWebView> view(static_cast<WebKitWebView*>(data));
  ObjectPtr<GtkNativeDialog> owned(chooser);
  g_autofree char* title = static_cast<char*>(g_object_steal_data(G_OBJECT(chooser), kTitleKey));
  if (response != GTK_RESPONSE_ACCEPT) return;
  const auto [file, form] = chosen_file(GTK_FILE_CHOOSER(chooser));
  if (!file.empty()) save_view_to(view.get(), title, file, form);
}

// Returns at once: the window goes on drawing while the chooser is open.
void choose_file(WebKitWebView* view, const std::string& title, const std::string& name) {
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new("Save view as", window_of(view), GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  auto* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
  add_filters(files);
  gtk_file_chooser_set_current_name(files, (name + std::string(save_extension(kFilters.front().form))).c_str());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  g_object_set_data(G_OBJECT(chooser), kTitleKey, g_strdup(title.c_str()));
  g_signal_connect(chooser, "response", G_CALLBACK(on_file_chosen), g_object_ref(view));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  if (GtkWidget* shown = toolkit_chooser(window_of(view)))
    g_signal_connect(shown, "notify::filter", G_CALLBACK(on_filter_chosen), nullptr);
}

}  // namespace

void set_folder_opener(WebKitWebView* view, FolderOpener open) {
  attach_record(view, kFolderOpenerKey, std::move(open));
}

void save_view_as(WebKitWebView* view) {
  if (save_running(view)) return;
  auto shared_view = share_object(view);
  ask_view_name(view, [shared_view](const ViewName& named) {
    if (!named.title.empty()) choose_file(shared_view.get(), named.title, named.name);
  });
}

void print_view(WebKitWebView* view) {
  if (save_running(view)) return;
  GtkWindow* window = window_of(view);
  if (window == nullptr) return;
  auto shared_view = share_object(view);
  auto handle = std::make_shared<std::shared_ptr<SaveHandle>>();
  // Weak: the operation holds `make`, and with it this cancel.
  auto operation = std::make_shared<std::unique_ptr<WeakObject<GtkPrintOperation>>>();
  auto cancel = [handle, operation] {
    if (*handle) (*handle)->cancel();
    if (!*operation) return;
    if (auto running = (*operation)->lock()) gtk_print_operation_cancel(running.get());
  };
  // Once Print is pressed in the dialog.
  auto make = [shared_view, handle, cancel](GtkPageSetup* page_setup, PdfReady ready) {
    show_save_progress(shared_view.get(), "Preparing the view for printing…", cancel);
    *handle = print_view_to_pdf(
        shared_view.get(), page_setup,
        [shared_view, handle, cancel](long printed, long count) {
          const std::string text = "Printing the view… " + pages_progress(printed, count);
          if (printed == 0) show_save_progress(shared_view.get(), text, cancel);
          else update_save_progress(shared_view.get(), text);
        },
        std::move(ready));
  };
  auto ended = [shared_view](const Status& status) {
    if (status || status.fault().message == kCancelledFault) hide_save_bar(shared_view.get());
    else show_save_fault(shared_view.get(), "The view was not printed: " + status.fault().message);
  };
  ask_view_name(view, [window = share_object(window), operation, make = std::move(make),
                       ended = std::move(ended)](const ViewName& named) {
    if (!gtk_widget_get_visible(GTK_WIDGET(window.get()))) return;
    const auto shown = print_with_dialog(window.get(), named.title, named.name, make, ended);
    *operation = std::make_unique<WeakObject<GtkPrintOperation>>(shown.get());
  });
}

}  // namespace velmora
