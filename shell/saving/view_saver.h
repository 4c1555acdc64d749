#pragma once
// Saves the view that a web view's page shows in a file: the page builds the
// whole view (its text, its web page, or its printed copy), and the file is
// written whole or not at all, on a worker thread, or printed to PDF by the
// engine's print operation without a dialog and numbered page by page. Also
// makes the numbered PDF that a print of the view prints.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "base/gobject_ref.h"
#include "base/result.h"
#include "saving/pdf_printing.h"
#include "saving/save_form.h"
#include "saving/whole_file.h"

namespace velmora {

struct SaveRequest {
  std::string target;
  SaveForm form = SaveForm::text;
  std::string address;  // the view to show first, in the page's address form; "" saves the view shown
};

// Cancel() ends the save: no file is left, and its end reports "cancelled".
// Used on the main thread; flag() may be read on any.
class SaveHandle {
 public:
  SaveHandle() : cancellable_(g_cancellable_new()) {}
  void cancel();
  bool cancelled() const { return cancelled_; }
  const std::atomic<bool>& flag() const { return cancelled_; }
  GCancellable* cancellable() const { return cancellable_.get(); }
  // What stops the work under way at once on cancel (the page's build); null
  // once nothing can stop it.
  void set_stop(std::function<void()> stop) { stop_ = std::move(stop); }

 private:
  ObjectPtr<GCancellable> cancellable_;
  std::atomic<bool> cancelled_ = false;
  std::function<void()> stop_;
};

// `done` runs on the main thread once the file is complete or nothing is left.
std::shared_ptr<SaveHandle> save_view(WebKitWebView* view, SaveRequest request,
                                      std::function<void(const Status&)> done);

// The PDF that a print of the whole view prints: the page builds its printed
// copy, the engine prints it on `page_setup`'s paper (null: the default)
// without a dialog, and it gets its page numbers; `ready` gets it as a
// scratch file, or the fault. `printing` runs when the engine starts, which
// a cancel does not stop; a cancel before, or once the engine has ended,
// makes nothing more.
std::shared_ptr<SaveHandle> print_view_to_pdf(WebKitWebView* view, GtkPageSetup* page_setup,
                                              std::function<void()> printing, PdfReady ready);

}  // namespace velmora
