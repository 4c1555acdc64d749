/*
 * Builds the page label from plain decimal digits, without range checks.
 */
#include "saving/page_label.h"

namespace velmora {

std::string page_label(int page, int count) { return std::to_string(page) + " / " + std::to_string(count); }

}  // namespace velmora
