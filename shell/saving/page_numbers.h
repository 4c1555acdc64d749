#pragma once
// Page numbers on a PDF that the engine printed, which draws no header or
// footer of its own: each page gets its number at the foot ("3 / 447") laid
// over it, and the engine's pages stay as they are, text and all. The
// engine embeds the same font program again and again; identical ones are
// written once.

#include <atomic>
#include <string>

#include "base/result.h"
#include "saving/whole_file.h"

namespace velmora {

// The PDF `printed`, numbered, written to `numbered` (a path that the caller
// owns and removes on a fault); stops between pages once `cancelled`. For a
// worker thread.
Status number_pdf_pages(const std::string& printed, const std::string& numbered, const std::atomic<bool>& cancelled);

// The PDF in `printed`'s temporary file, numbered, becomes its target, whole
// or not at all.
Status save_numbered_pdf(const WholeFile& printed, const std::atomic<bool>& cancelled);

}  // namespace velmora
