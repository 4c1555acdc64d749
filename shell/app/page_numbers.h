#pragma once
// Page numbers on a PDF that the engine printed, which draws no header or
// footer of its own: each page is drawn again, with its number at the foot
// ("3 / 447"), into a new PDF, whose text stays text.

#include <atomic>

#include "app/kept_file.h"
#include "base/result.h"

namespace velmora {

// The PDF in `printed`'s temporary file, numbered, becomes its target, whole
// or not at all; stops between pages once `cancelled`. Slow: for a worker
// thread.
Status keep_numbered_pdf(const KeptFile& printed, const std::atomic<bool>& cancelled);

}  // namespace velmora
