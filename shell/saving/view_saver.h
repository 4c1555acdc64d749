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

// How far the engine's print has come: `printed` of the view's `count`
// messages laid out on pages.
using PrintProgress = std::function<void(long printed, long count)>;

struct SaveRequest {
  std::string target;
  SaveForm form = SaveForm::text;
  std::string address;     // the view to show first, in the page's address form; "" saves the view shown
  PrintProgress progress;  // a PDF's, where someone is told (may be null)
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
// copy a part at a time, the engine prints each on `page_setup`'s paper
// (null: the default) without a dialog, the parts are joined and get their
// page numbers; `ready` gets it as a scratch file, or the fault. `printing`
// tells how far the engine has come, before its first part and after each;
// a cancel ends the work once the part under way is printed. The web view
// takes no input while the engine prints.
std::shared_ptr<SaveHandle> print_view_to_pdf(WebKitWebView* view, GtkPageSetup* page_setup, PrintProgress printing,
                                              PdfReady ready);

}  // namespace velmora
