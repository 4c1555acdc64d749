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
  long count = 0;  // the view's messages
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
        BuiltView built{named->title, named->name, {}, named->count};
        // The page holds the view for its printed copy: there is nothing to take.
        if (print) return done(std::move(built));
        take_parts(std::make_shared<PartsTaken>(PartsTaken{shared_view, cancellable, std::move(built), done}), 0);
      });
}

// The PDFs that the engine printed, a part of the view each, in order.
using PrintedParts = std::shared_ptr<std::vector<WholeFile>>;

std::vector<std::string> paths_of(const std::vector<WholeFile>& parts) {
  std::vector<std::string> paths;
  for (const auto& part : parts) paths.push_back(part.temporary_path());
  return paths;
}

// What follows a complete print by the engine, with the PDFs that it wrote.
using Printed = std::function<void(const PrintedParts& parts)>;

// The messages of one engine print. The engine lays out and draws what it
// prints in one task of the page: about a second for each print and a
// third of a millisecond a message on a 15-core machine. A part of 2,500
// holds the page about two seconds (the voyage at once held it twenty),
// and Cancel waits at most that long; smaller parts would hold it hardly
// less, each print's own second being most of it, and take longer in all.
// A view of one day prints at once, as fast as before.
constexpr long kPartMessages = 2500;
constexpr long kWholeMessages = 7000;

long part_size(long count) { return count <= kWholeMessages ? kWholeMessages : kPartMessages; }

// Where the PDFs on their way to a printer, or to be joined and numbered,
// are written: the user's own runtime folder (made if it is not there yet,
// as GLib's fallback may not be), since they hold the conversation. Never
// committed, so each goes with its WholeFile.
std::string scratch_pdf() {
  const char* folder = g_get_user_runtime_dir();
  g_mkdir_with_parents(folder, 0700);
  g_autofree char* path = g_build_filename(folder, "velmora-voyage-history-print.pdf", nullptr);
  return path;
}

// The engine's prints of the page's printed copy, one part after the other,
// until the last. The reader's controls are inert meanwhile: a click while
// the engine holds the page would be handled once it lets go, and change
// the view by itself.
struct PartsPrint {
  ObjectPtr<WebKitWebView> view;
  ObjectPtr<GtkPageSetup> page_setup;  // null: the default paper
  std::shared_ptr<SaveHandle> handle;
  PrintProgress progress;
  Done done;
  Printed printed;
  PrintedParts parts = std::make_shared<std::vector<WholeFile>>();
  long next = 0;
  long count = 0;
  bool had_focus = false;
  ObjectPtr<WebKitPrintOperation> operation;
  std::optional<Fault> failed;
};

void print_next_part(std::unique_ptr<PartsPrint> run);

// The printed copy leaves the page, and the controls come back.
void end_parts(PartsPrint& run) {
  end_print(run.view.get());
  gtk_widget_set_sensitive(GTK_WIDGET(run.view.get()), TRUE);
  if (run.had_focus) gtk_widget_grab_focus(GTK_WIDGET(run.view.get()));
}

void on_print_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  static_cast<PartsPrint*>(data)->failed = Fault{std::string("printing failed: ") + error->message};
}

// Comes after "failed" too.
void on_print_finished(WebKitPrintOperation* operation, gpointer data) {
  std::unique_ptr<PartsPrint> run(static_cast<PartsPrint*>(data));
  g_signal_handlers_disconnect_by_data(operation, data);
  run->operation.reset();
  if (run->failed || run->handle->cancelled() || run->next >= run->count) {
    end_parts(*run);
    if (run->failed) return run->done(*run->failed);
    if (run->handle->cancelled()) return run->done(Fault{kCancelledFault});
    run->progress(run->count, run->count);
    return run->printed(run->parts);
  }
  run->progress(run->next, run->count);
  print_next_part(std::move(run));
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

// The engine prints the part that the page holds into a new scratch PDF,
// every page once.
void print_part(std::unique_ptr<PartsPrint> run) {
  auto file = WholeFile::open(scratch_pdf());
  if (!file) {
    end_parts(*run);
    return run->done(file.fault());
  }
  g_autoptr(GtkPrintSettings) settings = gtk_print_settings_new();
  print_to_pdf(settings, file->temporary_path());
  run->parts->push_back(std::move(file.value()));
  run->operation = ObjectPtr<WebKitPrintOperation>(webkit_print_operation_new(run->view.get()));
  WebKitPrintOperation* operation = run->operation.get();
  webkit_print_operation_set_print_settings(operation, settings);
  if (run->page_setup) webkit_print_operation_set_page_setup(operation, run->page_setup.get());
  auto* data = run.release();
  g_signal_connect(operation, "failed", G_CALLBACK(on_print_failed), data);
  g_signal_connect(operation, "finished", G_CALLBACK(on_print_finished), data);
  webkit_print_operation_print(operation);
}

// The page puts the next part of its printed copy in place of the last.
void print_next_part(std::unique_ptr<PartsPrint> run) {
  WebKitWebView* view = run->view.get();
  GCancellable* cancellable = run->handle->cancellable();
  const long from = run->next;
  const long count = part_size(run->count);
  build_print_part(view, from, count, cancellable,
                   [run = std::shared_ptr<PartsPrint>(std::move(run))](Result<PrintedPart> part) mutable {
                     auto owned = std::make_unique<PartsPrint>(std::move(*run));
                     if (owned->handle->cancelled()) {
                       end_parts(*owned);
                       return owned->done(Fault{kCancelledFault});
                     }
                     if (!part) {
                       end_parts(*owned);
                       return owned->done(part.fault());
                     }
                     owned->next = part->next;
                     owned->count = part->count;
                     print_part(std::move(owned));
                   });
}

// The engine prints the page's printed copy part by part as PDFs, on the
// paper that `page_setup` (if any) gives.
void start_print(WebKitWebView* view, GtkPageSetup* page_setup, long count, std::shared_ptr<SaveHandle> handle,
                 PrintProgress progress, Done done, Printed printed) {
  auto run = std::make_unique<PartsPrint>();
  run->view = ObjectPtr<WebKitWebView>(WEBKIT_WEB_VIEW(g_object_ref(view)));
  if (page_setup != nullptr) run->page_setup = ObjectPtr<GtkPageSetup>(GTK_PAGE_SETUP(g_object_ref(page_setup)));
  run->handle = std::move(handle);
  run->progress = progress ? std::move(progress) : [](long, long) {};
  run->done = std::move(done);
  run->printed = std::move(printed);
  run->count = count;
  run->had_focus = gtk_widget_has_focus(GTK_WIDGET(view));
  gtk_widget_set_sensitive(GTK_WIDGET(view), FALSE);
  run->progress(0, count);
  print_next_part(std::move(run));
}

// The engine's PDFs, joined and numbered, become `target`, whole or not at all.
Printed save_numbered(std::string target, std::shared_ptr<SaveHandle> handle, Done done) {
  return [target = std::move(target), handle = std::move(handle), done = std::move(done)](const PrintedParts& parts) {
    auto status = std::make_shared<Status>();
    run_on_worker(
        [target, parts, handle, status] { *status = save_numbered_pdf(paths_of(*parts), target, handle->flag()); },
        [parts, status, done] { done(*status); });
  };
}

// The engine's PDFs, joined and numbered into a scratch file and read on a
// worker, for `ready`.
Printed number_for_printing(std::shared_ptr<SaveHandle> handle, PdfReady ready) {
  return [handle = std::move(handle), ready = std::move(ready)](const PrintedParts& parts) {
    auto numbered = WholeFile::open(scratch_pdf());
    if (!numbered) return ready(numbered.fault());
    auto shared_numbered = std::make_shared<WholeFile>(std::move(numbered.value()));
    auto printable = std::make_shared<Result<PrintablePdf>>(Fault{""});
    run_on_worker(
        [parts, shared_numbered, handle, printable] {
          const Status status = number_pdf_pages(paths_of(*parts), shared_numbered->temporary_path(), handle->flag());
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
  auto answered = [handle, target = std::move(request.target), form, progress = std::move(request.progress),
                   done = std::move(done), shared_view = share_object(view)](Result<BuiltView> built) {
    if (!built) return done(built.fault());
    if (form != SaveForm::pdf) return save_page_text(target, std::move(built.value()), handle, done);
    // A target that cannot be written fails before the engine prints.
    if (auto file = WholeFile::open(target); !file) {
      end_print(shared_view.get());
      return done(file.fault());
    }
    start_print(shared_view.get(), nullptr, built->count, handle, progress, done, save_numbered(target, handle, done));
  };
  ask_page_for(view, form, request.address, handle, std::move(answered));
  return handle;
}

std::shared_ptr<SaveHandle> print_view_to_pdf(WebKitWebView* view, GtkPageSetup* page_setup, PrintProgress printing,
                                              PdfReady ready) {
  auto handle = std::make_shared<SaveHandle>();
  auto answered = [handle, shared_view = share_object(view),
                   page_setup = page_setup == nullptr ? nullptr : share_object(page_setup),
                   printing = std::move(printing), ready = std::move(ready)](const Result<BuiltView>& built) {
    if (!built) return ready(built.fault());
    start_print(
        shared_view.get(), page_setup.get(), built->count, handle, printing,
        [ready](const Status& status) { ready(status.fault()); }, number_for_printing(handle, ready));
  };
  ask_page_for(view, SaveForm::pdf, "", handle, std::move(answered));
  return handle;
}

}  // namespace velmora
