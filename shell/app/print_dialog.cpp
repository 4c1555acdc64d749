/*
 * Runs the print dialog without blocking: choose_print fills it from the parent window's last
 * choice and returns, and the response handler stores the new choice, closes the dialog and then
 * calls back. The last choice is a record on the parent window, so it outlives each dialog.
 */
#include "app/print_dialog.h"

#include <gtk/gtkunixprint.h>

#include <memory>
#include <utility>

#include "base/gobject_ref.h"

namespace velmora {

namespace {

struct LastChoice {
  ObjectPtr<GtkPrintSettings> settings;
  ObjectPtr<GtkPageSetup> page_setup;
};

constexpr RecordKey<LastChoice> kLastChoiceKey{"velmora-print-choice"};

// Belongs to the response handler's connection and is deleted with it; the reference keeps the
// parent valid for as long as the handler may need it.
struct Asking {
  ObjectPtr<GtkWindow> parent;
  std::function<void(GtkPrintSettings*, GtkPageSetup*)> chosen;
};

void on_response(GtkDialog* dialog, int response, gpointer data) {
  auto* asking = static_cast<Asking*>(data);
  auto* print_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  // Taken before the dialog goes, which ends `asking` too.
  auto chosen = std::move(asking->chosen);
  ObjectPtr<GtkWindow> parent = std::move(asking->parent);
  ObjectPtr<GtkPrintSettings> settings;
  ObjectPtr<GtkPageSetup> page_setup;
  if (response == GTK_RESPONSE_OK) {
    // The dialog hands over the settings as a new object but only lends its page set-up, hence the
    // copy of the latter.
    settings.reset(gtk_print_unix_dialog_get_settings(print_dialog));
    page_setup.reset(gtk_page_setup_copy(gtk_print_unix_dialog_get_page_setup(print_dialog)));
    // Separate copies are remembered, so whatever the callback changes in its own objects does not
    // reach the next dialog.
    attach_record(parent.get(), kLastChoiceKey,
                  LastChoice{ObjectPtr<GtkPrintSettings>(gtk_print_settings_copy(settings.get())),
                             ObjectPtr<GtkPageSetup>(gtk_page_setup_copy(page_setup.get()))});
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
  // Set only after Print, so a cancelled or closed dialog ends here without a call. The dialog is
  // already gone when the callback runs.
  if (settings) chosen(settings.get(), page_setup.get());
}

}  // namespace

void choose_print(GtkWindow* parent, std::function<void(GtkPrintSettings*, GtkPageSetup*)> chosen) {
  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, parent);
  auto* print_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  // What the engine's print operation does itself, for any printer.
  gtk_print_unix_dialog_set_manual_capabilities(
      print_dialog, static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_COPIES |
                                                      GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_REVERSE |
                                                      GTK_PRINT_CAPABILITY_SCALE | GTK_PRINT_CAPABILITY_NUMBER_UP |
                                                      GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT));
  gtk_print_unix_dialog_set_embed_page_setup(print_dialog, TRUE);
  // The window's first print finds no record and keeps the dialog's defaults.
  if (const auto* last = attached_record(parent, kLastChoiceKey)) {
    gtk_print_unix_dialog_set_settings(print_dialog, last->settings.get());
    gtk_print_unix_dialog_set_page_setup(print_dialog, last->page_setup.get());
  }
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  // If the parent is destroyed first, the dialog goes without a response; the connection's cleanup
  // still deletes `asking`.
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  auto* asking = new Asking{ObjectPtr<GtkWindow>(GTK_WINDOW(g_object_ref(parent))), std::move(chosen)};
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(on_response), asking,
      [](gpointer data, GClosure*) { delete static_cast<Asking*>(data); }, G_CONNECT_DEFAULT);
  gtk_widget_show(dialog);
}

}  // namespace velmora
