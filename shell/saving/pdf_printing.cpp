#include "saving/pdf_printing.h"

#include <optional>
#include <string>
#include <utility>

#include "base/gobject_ref.h"
#include "saving/cairo_ptr.h"

namespace velmora {

namespace {

using Done = std::function<void(const Status&)>;

struct LastChoice {
  ObjectPtr<GtkPrintSettings> settings;
  ObjectPtr<GtkPageSetup> page_setup;
};

constexpr RecordKey<LastChoice> kLastChoiceKey{"velmora-print-choice"};

// One print, from the dialog to its end.
struct PdfPrint {
  ObjectPtr<GtkPrintOperation> self;  // held while it runs; let go at the end
  ObjectPtr<GtkWindow> parent;
  PdfMaker make;
  Done done;
  ObjectPtr<GtkPageSetup> page_setup;  // as chosen in the dialog
  bool making = false;
  std::optional<Result<PrintablePdf>> made;
  std::optional<Fault> fault;   // why the print was stopped, if not by a cancel
  std::optional<Status> ended;  // the operation's end, waiting for `make`'s work
};

constexpr RecordKey<PdfPrint> kPdfPrintKey{"velmora-pdf-print"};

PdfPrint& print_of(GtkPrintOperation* operation) { return *attached_record(operation, kPdfPrintKey); }

void finish(PdfPrint& print) {
  if (print.making || !print.ended || !print.done) return;
  auto done = std::exchange(print.done, nullptr);
  const Status status = *print.ended;
  // The last reference may go with it; nothing of `print` is used after.
  ObjectPtr<GtkPrintOperation> self = std::move(print.self);
  done(status);
}

void on_begin_print(GtkPrintOperation* operation, GtkPrintContext* context, gpointer) {
  PdfPrint& print = print_of(operation);
  print.page_setup.reset(gtk_page_setup_copy(gtk_print_context_get_page_setup(context)));
  print.making = true;
  print.make(print.page_setup.get(), [held = share_object(operation)](Result<PrintablePdf> made) {
    PdfPrint& print = print_of(held.get());
    print.making = false;
    print.made = std::move(made);
    finish(print);
  });
}

// Pages are known once the PDF is made; until then each call waits for the
// next event of the main loop, which the making needs, instead of turning.
gboolean on_paginate(GtkPrintOperation* operation, GtkPrintContext*, gpointer) {
  PdfPrint& print = print_of(operation);
  if (!print.made) {
    g_main_context_iteration(nullptr, TRUE);
    return FALSE;
  }
  if (!*print.made) {
    print.fault = print.made->fault();
    gtk_print_operation_cancel(operation);
    return TRUE;
  }
  gtk_print_operation_set_n_pages(operation, poppler_document_get_n_pages(print.made->value().document.get()));
  return TRUE;
}

void on_draw_page(GtkPrintOperation* operation, GtkPrintContext* context, int page_nr, gpointer) {
  ObjectPtr<PopplerPage> page(poppler_document_get_page(print_of(operation).made->value().document.get(), page_nr));
  if (page) poppler_page_render_for_printing(page.get(), gtk_print_context_get_cairo_context(context));
}

void remember_choice(PdfPrint& print, GtkPrintOperation* operation) {
  GtkPrintSettings* settings = gtk_print_operation_get_print_settings(operation);
  if (settings == nullptr || !print.page_setup) return;
  attach_record(print.parent.get(), kLastChoiceKey,
                LastChoice{ObjectPtr<GtkPrintSettings>(gtk_print_settings_copy(settings)),
                           ObjectPtr<GtkPageSetup>(gtk_page_setup_copy(print.page_setup.get()))});
}

Status status_of(PdfPrint& print, GtkPrintOperation* operation, GtkPrintOperationResult result) {
  if (print.fault) return *print.fault;
  if (result == GTK_PRINT_OPERATION_RESULT_CANCEL) return Fault{kCancelledFault};
  if (result != GTK_PRINT_OPERATION_RESULT_ERROR) return {};
  g_autoptr(GError) error = nullptr;
  gtk_print_operation_get_error(operation, &error);
  return Fault{std::string("printing failed: ") + (error != nullptr ? error->message : "no reason given")};
}

void end(GtkPrintOperation* operation, GtkPrintOperationResult result) {
  PdfPrint& print = print_of(operation);
  if (print.ended) return;
  if (result == GTK_PRINT_OPERATION_RESULT_APPLY) remember_choice(print, operation);
  print.ended = status_of(print, operation, result);
  // Cancelled before the dialog's Print: nothing was made.
  finish(print);
}

// A print is applied before its job has reached the printer or the file:
// it ends once the job is through, or has failed on its way.
void end_once_sent(GtkPrintOperation* operation) {
  switch (gtk_print_operation_get_status(operation)) {
    case GTK_PRINT_STATUS_FINISHED:
      return end(operation, GTK_PRINT_OPERATION_RESULT_APPLY);
    case GTK_PRINT_STATUS_FINISHED_ABORTED:
      return end(operation, GTK_PRINT_OPERATION_RESULT_ERROR);
    default:
      return;
  }
}

void on_status_changed(GtkPrintOperation* operation, gpointer) { end_once_sent(operation); }

void on_done(GtkPrintOperation* operation, GtkPrintOperationResult result, gpointer) {
  if (result != GTK_PRINT_OPERATION_RESULT_APPLY) return end(operation, result);
  g_signal_connect(operation, "status-changed", G_CALLBACK(on_status_changed), nullptr);
  end_once_sent(operation);
}

// "Print to File" offers `name`, in the folder of the file last printed to
// (which the settings name by its whole address, and would offer again).
void name_printed_file(GtkPrintSettings* settings, const std::string& name) {
  if (const char* last = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI)) {
    g_autoptr(GFile) file = g_file_new_for_uri(last);
    g_autoptr(GFile) folder = g_file_get_parent(file);
    if (folder != nullptr) {
      g_autofree char* folder_uri = g_file_get_uri(folder);
      gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_DIR, folder_uri);
    }
    gtk_print_settings_unset(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
  }
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME, name.c_str());
}

}  // namespace

Result<PrintablePdf> read_printable(std::shared_ptr<WholeFile> file) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GMappedFile) mapped = g_mapped_file_new(file->temporary_path().c_str(), FALSE, &error);
  g_autoptr(GBytes) bytes = mapped == nullptr ? nullptr : g_mapped_file_get_bytes(mapped);
  std::shared_ptr<PopplerDocument> document(
      bytes == nullptr ? nullptr : poppler_document_new_from_bytes(bytes, nullptr, &error), ObjectUnref{});
  if (!document) return Fault{std::string("the printed PDF cannot be read: ") + error->message};
  if (ObjectPtr<PopplerPage> first{poppler_document_get_page(document.get(), 0)}) {
    SurfacePtr aside(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    ContextPtr cr(cairo_create(aside.get()));
    poppler_page_render_for_printing(first.get(), cr.get());
  }
  return PrintablePdf{std::move(file), std::move(document)};
}

std::shared_ptr<GtkPrintOperation> print_with_dialog(GtkWindow* parent, const std::string& job_name,
                                                     const std::string& file_name, PdfMaker make, Done done) {
  std::shared_ptr<GtkPrintOperation> shared(gtk_print_operation_new(), g_object_unref);
  GtkPrintOperation* operation = shared.get();
  attach_record(operation, kPdfPrintKey,
                PdfPrint{ObjectPtr<GtkPrintOperation>(GTK_PRINT_OPERATION(g_object_ref(operation))),
                         ObjectPtr<GtkWindow>(GTK_WINDOW(g_object_ref(parent))),
                         std::move(make),
                         std::move(done),
                         {},
                         false,
                         {},
                         {},
                         {}});
  const auto* last = attached_record(parent, kLastChoiceKey);
  g_autoptr(GtkPrintSettings) settings =
      last == nullptr ? gtk_print_settings_new() : gtk_print_settings_copy(last->settings.get());
  if (last != nullptr) gtk_print_operation_set_default_page_setup(operation, last->page_setup.get());
  if (!file_name.empty()) name_printed_file(settings, file_name);
  gtk_print_operation_set_print_settings(operation, settings);
  if (!job_name.empty()) gtk_print_operation_set_job_name(operation, job_name.c_str());
  gtk_print_operation_set_embed_page_setup(operation, TRUE);
  // The PDF's pages are whole sheets, margins included, measured in points.
  gtk_print_operation_set_use_full_page(operation, TRUE);
  gtk_print_operation_set_unit(operation, GTK_UNIT_POINTS);
  gtk_print_operation_set_allow_async(operation, TRUE);
  g_signal_connect(operation, "begin-print", G_CALLBACK(on_begin_print), nullptr);
  g_signal_connect(operation, "paginate", G_CALLBACK(on_paginate), nullptr);
  g_signal_connect(operation, "draw-page", G_CALLBACK(on_draw_page), nullptr);
  g_signal_connect(operation, "done", G_CALLBACK(on_done), nullptr);
  const GtkPrintOperationResult result =
      gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, parent, nullptr);
  // Ended before running on: "done" may not come.
  if (result != GTK_PRINT_OPERATION_RESULT_IN_PROGRESS) end(operation, result);
  return shared;
}

}  // namespace velmora
