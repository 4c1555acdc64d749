#pragma once
// Keeps the view that a web view's page shows in a file: the page builds the
// whole view (its text, its web page, or its printed copy), and the file is
// written whole or not at all, on a worker thread, or printed to PDF by the
// engine's print operation without a dialog.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "app/kept_form.h"
#include "base/gobject_ref.h"
#include "base/result.h"

namespace velmora {

struct KeepRequest {
  std::string target;
  KeptForm form = KeptForm::text;
  std::string address;  // the view to show first, in the page's address form; "" keeps the view shown
};

// Cancel() ends the keep: no file is left, and its end reports "cancelled".
class KeepHandle {
 public:
  KeepHandle() : cancellable_(g_cancellable_new()) {}
  void cancel();
  bool cancelled() const { return cancelled_; }
  const std::atomic<bool>& flag() const { return cancelled_; }
  GCancellable* cancellable() const { return cancellable_.get(); }

 private:
  ObjectPtr<GCancellable> cancellable_;
  std::atomic<bool> cancelled_ = false;
};

inline constexpr const char* kCancelledFault = "cancelled";

// `done` runs on the main thread once the file is complete or nothing is left.
std::shared_ptr<KeepHandle> keep_view(WebKitWebView* view, KeepRequest request,
                                      std::function<void(const Status&)> done);

// The view's title and the file name offered for it (without extension);
// `done` gets empty texts when the page has no view drawn.
void ask_view_name(WebKitWebView* view, std::function<void(std::string title, std::string name)> done);

// The toolkit's print dialog for the whole view; `done` gets the fault of a
// print that failed.
void print_view_with_dialog(WebKitWebView* view, GtkWindow* parent, std::function<void(const Status&)> done);

}  // namespace velmora
