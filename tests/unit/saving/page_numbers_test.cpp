// Page numbers laid over a printed PDF: every page keeps its text and gets
// "k / n" at its foot, identical font programs are kept once, and a PDF that
// cannot be read, or a cancel, leaves no file.

#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <poppler.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/gobject_ref.h"
#include "pdf_fixture.h"
#include "saving/page_numbers.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A one-page PDF of `text`, as a printer would make it.
void write_page_pdf(const fs::path& path, const std::string& text, double width, double height) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 14);
  cairo_move_to(cr, 40, 60);
  cairo_show_text(cr, text.c_str());
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

struct PageRead {
  std::string text;
  double width;
  double height;
};

std::vector<PageRead> read_pages(const fs::path& pdf) {
  g_autofree char* uri = g_filename_to_uri(pdf.c_str(), nullptr, nullptr);
  ObjectPtr<PopplerDocument> document(poppler_document_new_from_file(uri, nullptr, nullptr));
  std::vector<PageRead> pages;
  if (!document) return pages;
  for (int at = 0; at < poppler_document_get_n_pages(document.get()); ++at) {
    ObjectPtr<PopplerPage> page(poppler_document_get_page(document.get(), at));
    g_autofree char* text = poppler_page_get_text(page.get());
    PageRead read{text, 0, 0};
    poppler_page_get_size(page.get(), &read.width, &read.height);
    pages.push_back(read);
  }
  return pages;
}

class PageNumbersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/page-numbers-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Three pages, the last one landscape; the first two show the same text
  // with the same font, embedded twice.
  fs::path printed() {
    write_page_pdf(folder_ / "a.pdf", "Boat deck at dawn", 595, 842);
    write_page_pdf(folder_ / "b.pdf", "Boat deck at dawn", 595, 842);
    write_page_pdf(folder_ / "c.pdf", "Engine room, noon", 842, 595);
    join_pdfs({folder_ / "a.pdf", folder_ / "b.pdf", folder_ / "c.pdf"}, folder_ / "printed.pdf");
    for (const char* part : {"a.pdf", "b.pdf", "c.pdf"}) fs::remove(folder_ / part);
    return folder_ / "printed.pdf";
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder_)) out.push_back(entry.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path folder_;
  std::atomic<bool> cancelled = false;
};

TEST_F(PageNumbersTest, EveryPageOfEveryPartKeepsItsTextAndSizeAndGetsItsNumberAtTheFoot) {
  const fs::path source = printed();
  ASSERT_EQ(font_programs(source), 3U) << "the fixture embeds its font once a page";
  const fs::path second = folder_ / "second part.pdf";
  fs::copy_file(source, second);
  const std::vector<std::string> texts = {"Boat deck at dawn", "Boat deck at dawn", "Engine room, noon"};
  // One print, and one printed in two parts, which follow each other.
  for (const std::vector<std::string>& parts :
       {std::vector<std::string>{source}, std::vector<std::string>{source, second}}) {
    SCOPED_TRACE(parts.size());
    const fs::path numbered = folder_ / "numbered.pdf";
    const Status status = number_pdf_pages(parts, numbered, cancelled);
    ASSERT_TRUE(status) << status.fault().message;
    const std::vector<PageRead> pages = read_pages(numbered);
    ASSERT_EQ(pages.size(), 3 * parts.size());
    for (std::size_t at = 0; at < pages.size(); ++at) {
      SCOPED_TRACE(at);
      EXPECT_NE(pages[at].text.find(texts[at % 3]), std::string::npos) << pages[at].text;
      // Read back without its spaces, which the small type runs together.
      std::string squeezed = pages[at].text;
      std::erase_if(squeezed, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
      EXPECT_TRUE(squeezed.ends_with(std::to_string(at + 1) + "/" + std::to_string(pages.size()))) << pages[at].text;
    }
    EXPECT_EQ(pages[2].width, 842);
    EXPECT_EQ(pages[2].height, 595);
    // The first two pages' font once, the third's, and the numbers', in
    // each part alike: more if a page or a part kept a copy of its own.
    EXPECT_EQ(font_programs(numbered), 3U);
    fs::remove(numbered);
  }
  EXPECT_EQ(number_pdf_pages({}, (folder_ / "none.pdf").string(), cancelled).fault().message,
            "the printed PDF cannot be numbered: no page was printed");
}

TEST_F(PageNumbersTest, ASavedNumberedPdfReplacesItsTargetOnlyWhole) {
  const fs::path source = printed();
  const fs::path cut = folder_ / "cut.pdf";
  std::ofstream(cut) << "%PDF-1.5 cut short";
  const fs::path target = folder_ / "view.pdf";
  std::ofstream(target) << "old";
  cancelled = true;
  EXPECT_EQ(save_numbered_pdf({source, source}, target, cancelled).fault().message, kCancelledFault);
  EXPECT_EQ(names(), (std::vector<std::string>{"cut.pdf", "printed.pdf", "view.pdf"})) << "no temporary file left";
  EXPECT_EQ(fs::file_size(target), 3U) << "the old file stays";

  cancelled = false;
  const Status status = save_numbered_pdf({source, cut}, target, cancelled);
  ASSERT_FALSE(status);
  EXPECT_TRUE(status.fault().message.starts_with("the printed PDF cannot be numbered: ")) << status.fault().message;
  EXPECT_EQ(names(), (std::vector<std::string>{"cut.pdf", "printed.pdf", "view.pdf"}));
  EXPECT_EQ(fs::file_size(target), 3U);

  ASSERT_TRUE(save_numbered_pdf({source, source}, target, cancelled));
  EXPECT_EQ(read_pages(target).size(), 6U);
  EXPECT_EQ(names(), (std::vector<std::string>{"cut.pdf", "printed.pdf", "view.pdf"}));
}

}  // namespace
}  // namespace velmora
