#pragma once
// Printing through the toolkit's own print dialog and print operation: the
// dialog first, before anything is built, as chosen last in the same window;
// then, once Print is pressed, a PDF of the pages is made, and the toolkit
// prints its pages as chosen, on any printer or to a file in any of its
// formats, with the page range, copies, collation, order and pages per sheet
// applied, each page drawn from the PDF by poppler.

#include <functional>
#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <poppler.h>

#include "base/result.h"
#include "saving/whole_file.h"

namespace velmora {

// A PDF to print: its file, held until the print ends, and the document read
// from it.
struct PrintablePdf {
  std::shared_ptr<WholeFile> file;
  std::shared_ptr<PopplerDocument> document;
};

// Reads the PDF in `file`'s temporary file and draws its first page aside,
// which loads the fonts that its pages share, so that the first page drawn
// for the printer does not: slow, for a worker thread.
Result<PrintablePdf> read_printable(std::shared_ptr<WholeFile> file);

// The PDF to print, or why there is none.
using PdfReady = std::function<void(Result<PrintablePdf>)>;
// Makes the PDF on the paper chosen; `ready` runs once, on the main thread.
using PdfMaker = std::function<void(GtkPageSetup* page_setup, PdfReady ready)>;

// Shows the dialog over `parent` and returns at once with the operation,
// which gtk_print_operation_cancel() ends; `job_name` names it in the
// printer's queue, and `file_name` (without extension) is the name that
// "Print to File" offers, in the folder that the window's last print chose. `done` runs once, when the print and
// `make`'s work have both ended: ok, the cancelled fault (the dialog cancelled or closed too), or what failed.
std::shared_ptr<GtkPrintOperation> print_with_dialog(GtkWindow* parent, const std::string& job_name,
                                                     const std::string& file_name, PdfMaker make,
                                                     std::function<void(const Status&)> done);

}  // namespace velmora
