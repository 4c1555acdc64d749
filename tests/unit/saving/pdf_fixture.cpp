/*
 * Builds PDFs for the tests and measures them through QPDF. One function appends the pages of
 * several files to an empty document, and the other counts the distinct font streams in a finished
 * one.
 */
#include "pdf_fixture.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <set>

namespace velmora {

void join_pdfs(const std::vector<std::filesystem::path>& parts, const std::filesystem::path& joined) {
  QPDF out;
  out.emptyPDF();
  // Owned here until after the write, so no page in `out` outlives the document it came from.
  std::vector<std::unique_ptr<QPDF>> sources;
  for (const auto& part : parts) {
    sources.push_back(std::make_unique<QPDF>());
    sources.back()->processFile(part.c_str());
    for (auto& page : QPDFPageDocumentHelper(*sources.back()).getAllPages())
      QPDFPageDocumentHelper(out).addPage(page, false);
  }
  QPDFWriter writer(out, joined.c_str());
  writer.write();
}

std::size_t font_programs(const std::filesystem::path& pdf) {
  QPDF document;
  document.processFile(pdf.c_str());
  // Keyed by object number, so a stream shared by several descriptors counts once, while equal
  // bytes stored as two objects count twice.
  std::set<QPDFObjGen> programs;
  for (QPDFObjectHandle object : document.getAllObjects()) {
    if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/FontDescriptor")) continue;
    for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"})
      if (object.getKey(key).isStream()) programs.insert(object.getKey(key).getObjGen());
  }
  return programs.size();
}

}  // namespace velmora
