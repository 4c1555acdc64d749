#include "saving/page_numbers.h"

#include <cairo-pdf.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "saving/cairo_ptr.h"
#include "saving/page_label.h"

namespace velmora {

namespace {

// Small and grey, centred in the bottom margin.
constexpr double kLabelSize = 8.0;
constexpr double kLabelGrey = 0.45;
constexpr double kBaselineFromFoot = 14.0;

void draw_label(cairo_t* cr, const std::string& label, double width, double height) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kLabelSize);
  cairo_set_source_rgb(cr, kLabelGrey, kLabelGrey, kLabelGrey);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, label.c_str(), &extents);
  cairo_move_to(cr, (width - extents.x_advance) / 2, height - kBaselineFromFoot);
  cairo_show_text(cr, label.c_str());
}

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A PDF of the labels alone, a page for each of `boxes`, of its size.
Result<std::string> label_pages(const std::vector<QPDFObjectHandle::Rectangle>& boxes) {
  std::string pdf;
  SurfacePtr surface(cairo_pdf_surface_create_for_stream(append_bytes, &pdf, 1, 1));
  ContextPtr cr(cairo_create(surface.get()));
  const int count = static_cast<int>(boxes.size());
  for (int at = 0; at < count; ++at) {
    const double width = boxes[at].urx - boxes[at].llx;
    const double height = boxes[at].ury - boxes[at].lly;
    cairo_pdf_surface_set_size(surface.get(), width, height);
    draw_label(cr.get(), page_label(at + 1, count), width, height);
    cairo_show_page(cr.get());
  }
  cr.reset();
  cairo_surface_finish(surface.get());
  if (const auto status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
    return Fault{std::string("the page numbers cannot be drawn: ") + cairo_status_to_string(status)};
  return pdf;
}

// The page's own XObject resources, to which a name may be added without
// touching another page's.
QPDFObjectHandle own_xobjects(QPDFPageObjectHelper& page) {
  QPDFObjectHandle resources = page.getAttribute("/Resources", true);
  if (!resources.isDictionary()) {
    resources = QPDFObjectHandle::newDictionary();
    page.getObjectHandle().replaceKey("/Resources", resources);
  }
  QPDFObjectHandle xobjects = resources.getKey("/XObject");
  if (!xobjects.isDictionary()) xobjects = QPDFObjectHandle::newDictionary();
  else if (xobjects.isIndirect()) xobjects = xobjects.shallowCopy();
  resources.replaceKey("/XObject", xobjects);
  return xobjects;
}

// `label` laid over `page`, which keeps its own content untouched between q and Q.
void lay_over(QPDF& pdf, QPDFPageObjectHelper& page, const QPDFObjectHandle& label) {
  QPDFObjectHandle xobjects = own_xobjects(page);
  int suffix = 0;
  const std::string name = xobjects.getUniqueResourceName("/Fx", suffix);
  xobjects.replaceKey(name, label);
  const std::string placed = page.placeFormXObject(label, name, page.getMediaBox().getArrayAsRectangle());
  page.addPageContents(pdf.newStream("q\n"), true);
  page.addPageContents(pdf.newStream("\nQ\n" + placed + "\n"), false);
}

// A font program as read once: what makes two the same is their stream
// dictionary without its length, and their bytes as stored.
struct FontProgram {
  QPDFObjectHandle stream;
  std::string form;
  std::shared_ptr<Buffer> bytes;

  explicit FontProgram(QPDFObjectHandle program) : stream(program), bytes(program.getRawStreamData()) {
    QPDFObjectHandle dict = program.getDict().shallowCopy();
    dict.removeKey("/Length");
    form = dict.unparseResolved();
  }
  std::string_view data() const { return {reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize()}; }
  bool same_as(const FontProgram& other) const { return form == other.form && data() == other.data(); }
};

// Every font descriptor points at the first of the font programs identical
// to its own; the others are then no longer written.
void keep_each_font_once(QPDF& pdf) {
  constexpr std::array kProgramKeys = {"/FontFile", "/FontFile2", "/FontFile3"};
  std::unordered_multimap<std::size_t, FontProgram> programs;
  for (QPDFObjectHandle object : pdf.getAllObjects()) {
    if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/FontDescriptor")) continue;
    for (const char* key : kProgramKeys) {
      QPDFObjectHandle stream = object.getKey(key);
      if (!stream.isStream()) continue;
      FontProgram program(stream);
      const std::size_t hash = std::hash<std::string_view>{}(program.data());
      const auto [from, to] = programs.equal_range(hash);
      const auto same = std::find_if(from, to, [&](const auto& kept) { return kept.second.same_as(program); });
      if (same == to) programs.emplace(hash, std::move(program));
      else if (same->second.stream.getObjGen() != stream.getObjGen()) object.replaceKey(key, same->second.stream);
    }
  }
}

}  // namespace

Status number_pdf_pages(const std::vector<std::string>& printed, const std::string& numbered,
                        const std::atomic<bool>& cancelled) {
  if (printed.empty()) return Fault{"the printed PDF cannot be numbered: no page was printed"};
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(printed.front().c_str());
    // The other parts' pages follow the first's; each part stays open until
    // the numbered file is written, which reads the pages copied from it.
    std::vector<std::unique_ptr<QPDF>> parts;
    QPDFPageDocumentHelper joined(pdf);
    for (std::size_t at = 1; at < printed.size(); ++at) {
      if (cancelled) return Fault{kCancelledFault};
      auto& part = *parts.emplace_back(std::make_unique<QPDF>());
      part.setSuppressWarnings(true);
      part.processFile(printed[at].c_str());
      for (auto& page : QPDFPageDocumentHelper(part).getAllPages()) joined.addPage(page, false);
    }
    std::vector<QPDFPageObjectHelper> pages = joined.getAllPages();
    std::vector<QPDFObjectHandle::Rectangle> boxes;
    for (auto& page : pages) boxes.push_back(page.getMediaBox().getArrayAsRectangle());
    auto labels_pdf = label_pages(boxes);
    if (!labels_pdf) return labels_pdf.fault();
    // Its bytes stay alive until the numbered file is written: the copied
    // labels are read from them then.
    QPDF labels;
    labels.processMemoryFile("page numbers", labels_pdf->data(), labels_pdf->size());
    std::vector<QPDFPageObjectHelper> label_list = QPDFPageDocumentHelper(labels).getAllPages();
    for (std::size_t at = 0; at < pages.size(); ++at) {
      if (cancelled) return Fault{kCancelledFault};
      lay_over(pdf, pages[at], pdf.copyForeignObject(label_list[at].getFormXObjectForPage()));
    }
    keep_each_font_once(pdf);
    if (cancelled) return Fault{kCancelledFault};
    QPDFWriter writer(pdf, numbered.c_str());
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
  } catch (const std::exception& error) {
    return Fault{std::string("the printed PDF cannot be numbered: ") + error.what()};
  }
  return {};
}

Status save_numbered_pdf(const std::vector<std::string>& printed, const std::string& target,
                         const std::atomic<bool>& cancelled) {
  auto numbered = WholeFile::open(target);
  if (!numbered) return numbered.fault();
  if (auto status = number_pdf_pages(printed, numbered->temporary_path(), cancelled); !status) return status;
  return numbered->commit();
}

}  // namespace velmora
