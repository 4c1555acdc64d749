#pragma once
// Page numbers on a PDF that the engine printed, which draws no header or
// footer of its own: each page gets its number at the foot ("3 / 447") laid
// over it, and the engine's pages stay as they are, text and all. The
// engine embeds the same font program again and again; identical ones are
// written once.

#include <atomic>
#include <string>
#include <vector>

#include "base/result.h"
#include "saving/whole_file.h"

namespace velmora {

// The PDFs `printed`, the parts of one print in order, joined into one and
// numbered, written to `numbered` (a path that the caller owns and removes
// on a fault); stops between parts and pages once `cancelled`. For a worker
// thread.
Status number_pdf_pages(const std::vector<std::string>& printed, const std::string& numbered,
                        const std::atomic<bool>& cancelled);

// The same into `target`, whole or not at all.
Status save_numbered_pdf(const std::vector<std::string>& printed, const std::string& target,
                         const std::atomic<bool>& cancelled);

}  // namespace velmora
