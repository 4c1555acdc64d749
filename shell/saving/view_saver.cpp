#include "saving/view_saver.h"

#include <optional>
#include <utility>

#include "base/worker_task.h"
#include "page_seam/page_calls.h"
#include "saving/page_numbers.h"
#include "saving/whole_file.h"

namespace velmora {

namespace {

using Done = std::function<void(const Status&)>;

// What the page made of its view.
struct BuiltView {
  std::string title;
  std::string name;
  std::string content;
};

using PageDone = std::function<void(Result<BuiltView>)>;

// The content's parts, taken one answer at a time.
struct PartsTaken {
  std::shared_ptr<WebKitWebView> view;
  GCancellable* cancellable;  // the save's, which outlives the asking
  BuiltView built;
  PageDone done;
};

// UTF-16 code units per part: a fraction of a millisecond to convert.
constexpr int kPartUnits = 1 << 18;

void take_parts(std::shared_ptr<PartsTaken> parts, long start) {
  WebKitWebView* view = parts->view.get();
  GCancellable* cancellable = parts->cancellable;
  take_built_part(view, start, kPartUnits, cancellable, [parts = std::move(parts)](Result<BuiltPart> part) {
    if (!part) return parts->done(part.fault());
    if (part->text.empty()) return parts->done(std::move(parts->built));
    parts->built.content += part->text;
    take_parts(parts, part->next);
  });
}

// The page builds the whole view as `form` ("text", "html", "print"), after
// showing the view that `address` names.
void ask_page(WebKitWebView* view, std::string_view form, const std::string& address, GCancellable* cancellable,
              PageDone done) {
  build_view(
      view, form, address, cancellable,
      [shared_view = share_object(view), print = form == "print", cancellable,
       done = std::move(done)](Result<ViewName> named) {
        if (!named) return done(named.fault());
        BuiltView built{named->title, named->name, {}};
        // The printed copy stays in the page: there is nothing to take.
        if (print) return done(std::move(built));
        take_parts(std::make_shared<PartsTaken>(PartsTaken{shared_view, cancellable, std::move(built), done}), 0);
      });
}

// What follows a complete print by the engine, with the PDF that it wrote.
using Printed = std::function<void(WholeFile printed)>;

// One print operation of the engine until its end; the printed copy leaves
// the page then.
struct PrintRun {
  ObjectPtr<WebKitWebView> view;
  ObjectPtr<WebKitPrintOperation> operation;
  WholeFile file;  // the PDF that the engine writes
  std::shared_ptr<SaveHandle> handle;
  Done done;
  Printed printed;
  std::optional<Fault> failed;
};

void on_print_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  static_cast<PrintRun*>(data)->failed = Fault{std::string("printing failed: ") + error->message};
}

// Comes after "failed" too.
void on_print_finished(WebKitPrintOperation* operation, gpointer data) {
  std::unique_ptr<PrintRun> run(static_cast<PrintRun*>(data));
  g_signal_handlers_disconnect_by_data(operation, data);
  end_print(run->view.get());
  if (run->failed) return run->done(*run->failed);
  if (run->handle->cancelled()) return run->done(Fault{kCancelledFault});
  run->printed(std::move(run->file));
}

// The toolkit's file printer by the name it gives itself, in the user's language.
const char* file_printer_name() { return g_dgettext("gtk30", "Print to File"); }

// Settings that print to the PDF `path` through the file printer.
void print_to_pdf(GtkPrintSettings* settings, const std::string& path) {
  g_autofree char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  gtk_print_settings_set_printer(settings, file_printer_name());
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
}

// The engine prints the page's printed copy into `file` as a PDF, every page
// once, on the paper that `page_setup` (if any) gives.
void start_print(WebKitWebView* view, GtkPageSetup* page_setup, WholeFile file, std::shared_ptr<SaveHandle> handle,
                 Done done, Printed printed) {
  g_autoptr(GtkPrintSettings) settings = gtk_print_settings_new();
  print_to_pdf(settings, file.temporary_path());
  auto* run = new PrintRun{ObjectPtr<WebKitWebView>(WEBKIT_WEB_VIEW(g_object_ref(view))),
                           ObjectPtr<WebKitPrintOperation>(webkit_print_operation_new(view)),
                           std::move(file),
                           std::move(handle),
                           std::move(done),
                           std::move(printed),
                           {}};
  WebKitPrintOperation* operation = run->operation.get();
  g_signal_connect(operation, "failed", G_CALLBACK(on_print_failed), run);
  g_signal_connect(operation, "finished", G_CALLBACK(on_print_finished), run);
  webkit_print_operation_set_print_settings(operation, settings);
  if (page_setup != nullptr) webkit_print_operation_set_page_setup(operation, page_setup);
  webkit_print_operation_print(operation);
}

// The engine's PDF, numbered, becomes the target of its whole file.
Printed save_numbered(std::shared_ptr<SaveHandle> handle, Done done) {
  return [handle = std::move(handle), done = std::move(done)](WholeFile file) {
    auto printed = std::make_shared<WholeFile>(std::move(file));
    auto status = std::make_shared<Status>();
    run_on_worker([printed, handle, status] { *status = save_numbered_pdf(*printed, handle->flag()); },
                  [printed, status, done] { done(*status); });
  };
}

// Where the PDFs on their way to a printer are written: the user's own
// runtime folder (made if it is not there yet, as GLib's fallback may not
// be), since they hold the conversation. Never committed, so each goes with
// its WholeFile.
std::string scratch_pdf() {
  const char* folder = g_get_user_runtime_dir();
  g_mkdir_with_parents(folder, 0700);
  g_autofree char* path = g_build_filename(folder, "velmora-voyage-history-print.pdf", nullptr);
  return path;
}

// The engine's PDF, numbered into a scratch file and read on a worker, for `ready`.
Printed number_for_printing(std::shared_ptr<SaveHandle> handle, PdfReady ready) {
  return [handle = std::move(handle), ready = std::move(ready)](WholeFile file) {
    auto numbered = WholeFile::open(scratch_pdf());
    if (!numbered) return ready(numbered.fault());
    auto printed = std::make_shared<WholeFile>(std::move(file));
    auto shared_numbered = std::make_shared<WholeFile>(std::move(numbered.value()));
    auto printable = std::make_shared<Result<PrintablePdf>>(Fault{""});
    run_on_worker(
        [printed, shared_numbered, handle, printable] {
          const Status status =
              number_pdf_pages(printed->temporary_path(), shared_numbered->temporary_path(), handle->flag());
          *printable = status ? read_printable(shared_numbered) : Result<PrintablePdf>(status.fault());
        },
        [printable, ready] { ready(std::move(*printable)); });
  };
}

void save_page_text(const std::string& target, BuiltView built, const std::shared_ptr<SaveHandle>& handle, Done done) {
  auto content = std::make_shared<std::string>(std::move(built.content));
  auto status = std::make_shared<Status>();
  run_on_worker([target, content, handle, status] { *status = write_whole_file(target, *content, handle->flag()); },
                [status, done = std::move(done)] { done(*status); });
}

}  // namespace

void SaveHandle::cancel() {
  cancelled_ = true;
  g_cancellable_cancel(cancellable_.get());
  if (auto stop = std::exchange(stop_, nullptr)) stop();
}

namespace {

// Asks the page for the view as `form`; a cancel meanwhile stops the page's
// build at once. The printed copy leaves the page unless it is to print.
void ask_page_for(WebKitWebView* view, SaveForm form, const std::string& address,
                  const std::shared_ptr<SaveHandle>& handle, PageDone done) {
  auto shared_view = share_object(view);
  handle->set_stop([shared_view] { end_print(shared_view.get()); });
  ask_page(view, page_form(form), address, handle->cancellable(),
           [shared_view, form, handle, done = std::move(done)](Result<BuiltView> built) {
             handle->set_stop(nullptr);
             if (form == SaveForm::pdf && (handle->cancelled() || !built)) end_print(shared_view.get());
             if (handle->cancelled()) return done(Fault{kCancelledFault});
             done(std::move(built));
           });
}

}  // namespace

std::shared_ptr<SaveHandle> save_view(WebKitWebView* view, SaveRequest request, Done done) {
  auto handle = std::make_shared<SaveHandle>();
  const SaveForm form = request.form;
  auto answered = [handle, target = std::move(request.target), form, done = std::move(done),
                   shared_view = share_object(view)](Result<BuiltView> built) {
    if (!built) return done(built.fault());
    if (form != SaveForm::pdf) return save_page_text(target, std::move(built.value()), handle, done);
    auto file = WholeFile::open(target);
    if (!file) {
      end_print(shared_view.get());
      return done(file.fault());
    }
    start_print(shared_view.get(), nullptr, std::move(file.value()), handle, done, save_numbered(handle, done));
  };
  ask_page_for(view, form, request.address, handle, std::move(answered));
  return handle;
}

std::shared_ptr<SaveHandle> print_view_to_pdf(WebKitWebView* view, GtkPageSetup* page_setup,
                                              std::function<void()> printing, PdfReady ready) {
  auto handle = std::make_shared<SaveHandle>();
  auto answered = [handle, shared_view = share_object(view),
                   page_setup = page_setup == nullptr ? nullptr : share_object(page_setup),
                   printing = std::move(printing), ready = std::move(ready)](const Result<BuiltView>& built) {
    if (!built) return ready(built.fault());
    auto file = WholeFile::open(scratch_pdf());
    if (!file) {
      end_print(shared_view.get());
      return ready(file.fault());
    }
    printing();
    start_print(
        shared_view.get(), page_setup.get(), std::move(file.value()), handle,
        [ready](const Status& status) { ready(status.fault()); }, number_for_printing(handle, ready));
  };
  ask_page_for(view, SaveForm::pdf, "", handle, std::move(answered));
  return handle;
}

}  // namespace velmora
