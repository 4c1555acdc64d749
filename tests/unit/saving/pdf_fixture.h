#pragma once
// PDFs taken apart and put together for the page numbers' tests.

#include <filesystem>
#include <vector>

namespace velmora {

// The pages of `parts` in one PDF, each part with its own copy of its
// resources, as the engine writes the same font again for later pages.
void join_pdfs(const std::vector<std::filesystem::path>& parts, const std::filesystem::path& joined);

// How many font programs the PDF's font descriptors point at.
std::size_t font_programs(const std::filesystem::path& pdf);

}  // namespace velmora
