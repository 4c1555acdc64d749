/*
 * Reads the printed PDF with poppler and replays each page through cairo into a second temporary
 * file beside the same target, adding the number after the page's own content. Only a commit at
 * the very end replaces the target. An early return drops the second file, whose destructor
 * removes it.
 */
#include "app/page_numbers.h"

#include <cairo-pdf.h>
#include <poppler.h>

#include <memory>
#include <string>

#include "app/page_label.h"
#include "base/gobject_ref.h"

namespace velmora {

namespace {

struct SurfaceDestroy {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// Small and grey, centred in the bottom margin.
constexpr double kLabelSize = 8.0;
constexpr double kLabelGrey = 0.45;
constexpr double kBaselineFromFoot = 14.0;

// Cairo measures from the top left, so on a page 595 by 842 a label 20 wide starts at x 287.5 with
// its baseline at y 828.
void draw_label(cairo_t* cr, const std::string& label, double width, double height) {
  cairo_save(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kLabelSize);
  cairo_set_source_rgb(cr, kLabelGrey, kLabelGrey, kLabelGrey);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, label.c_str(), &extents);
  cairo_move_to(cr, (width - extents.x_advance) / 2, height - kBaselineFromFoot);
  cairo_show_text(cr, label.c_str());
  cairo_restore(cr);
}

Status cairo_fault(cairo_status_t status, const std::string& target) {
  return Fault{"cannot write " + target + ": " + cairo_status_to_string(status)};
}

}  // namespace

Status keep_numbered_pdf(const KeptFile& printed, const std::atomic<bool>& cancelled) {
  g_autoptr(GError) error = nullptr;
  // Mapped whole: from the file, poppler's many small reads are a system call
  // each, a sixth of the time on day 21.
  g_autoptr(GMappedFile) mapped = g_mapped_file_new(printed.temporary_path().c_str(), FALSE, &error);
  g_autoptr(GBytes) bytes = mapped == nullptr ? nullptr : g_mapped_file_get_bytes(mapped);
  ObjectPtr<PopplerDocument> document(bytes == nullptr ? nullptr
                                                       : poppler_document_new_from_bytes(bytes, nullptr, &error));
  // Whichever step failed has filled `error`; poppler is not called after a failed mapping, so it
  // is never set twice.
  if (document == nullptr) return Fault{std::string("the printed PDF cannot be read: ") + error->message};
  auto numbered = KeptFile::open(printed.target());
  if (!numbered) return numbered.fault();
  const int count = poppler_document_get_n_pages(document.get());
  // The 1 by 1 size is a placeholder, since each page sets its own before anything is drawn on it.
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
      cairo_pdf_surface_create(numbered->temporary_path().c_str(), 1, 1));
  if (g_autofree char* title = poppler_document_get_title(document.get()))
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title);
  std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
  for (int at = 0; at < count; ++at) {
    if (cancelled) return Fault{kCancelledFault};
    ObjectPtr<PopplerPage> page(poppler_document_get_page(document.get(), at));
    double width = 0;
    double height = 0;
    poppler_page_get_size(page.get(), &width, &height);
    cairo_pdf_surface_set_size(surface.get(), width, height);
    // Rendering may change the transformation or clip; restoring them puts the label in plain page
    // coordinates.
    cairo_save(cr.get());
    poppler_page_render_for_printing(page.get(), cr.get());
    cairo_restore(cr.get());
    draw_label(cr.get(), page_label(at + 1, count), width, height);
    cairo_show_page(cr.get());
  }
  // Finishing writes out the rest of the PDF, so it must come before the status check and the
  // commit. Cairo keeps its first error, which is why one check here also covers the drawing in
  // the loop.
  cr.reset();
  cairo_surface_finish(surface.get());
  if (const auto status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
    return cairo_fault(status, printed.target());
  return numbered->commit();
}

}  // namespace velmora
