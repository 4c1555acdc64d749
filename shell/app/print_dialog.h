#pragma once
// The toolkit's print dialog, before anything is built to print: printer,
// page range, copies and the page set-up, as chosen last in the same window.

#include <functional>

#include <gtk/gtk.h>

namespace velmora {

// Shows the dialog over `parent` and returns at once; `chosen` runs when the
// user presses Print, with the dialog's settings and page set-up (both
// remembered for the window's next print), and never when the dialog is
// cancelled or closed.
void choose_print(GtkWindow* parent, std::function<void(GtkPrintSettings*, GtkPageSetup*)> chosen);

}  // namespace velmora
