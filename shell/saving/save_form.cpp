/*
 * Translates between file names, save forms and the page's names for the forms. Reading an
 * extension goes through one table, while writing an extension or a page name goes through a
 * switch, so a new form needs its entry in the table and a case in both switches.
 */
#include "saving/save_form.h"

#include <array>
#include <utility>

#include "base/ascii_case.h"

namespace velmora {

namespace {

// Keys are lower case and keep their dot, because the lookup lowers only the path's extension
// before it compares.
constexpr std::array<std::pair<std::string_view, SaveForm>, 8> kExtensions = {{
    {".txt", SaveForm::text},
    {".html", SaveForm::html},
    {".htm", SaveForm::html},
    {".pdf", SaveForm::pdf},
    {".md", SaveForm::markdown},
    {".markdown", SaveForm::markdown},
    {".json", SaveForm::json},
    {".csv", SaveForm::csv},
}};

}  // namespace

std::optional<SaveForm> save_form_of(std::string_view path) {
  // Only the last component counts, so "trip.pdf/notes" has no extension.
  const auto slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  // A name that is only an extension (".pdf") is a hidden file without one.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string extension = ascii_lower(name.substr(dot));
  for (const auto& [known, form] : kExtensions)
    if (extension == known) return form;
  return std::nullopt;
}

std::string_view save_extension(SaveForm form) {
  switch (form) {
    case SaveForm::text:
      return ".txt";
    case SaveForm::html:
      return ".html";
    case SaveForm::pdf:
      return ".pdf";
    case SaveForm::markdown:
      return ".md";
    case SaveForm::json:
      return ".json";
    case SaveForm::csv:
      return ".csv";
  }
  return {};
}

std::string name_in_form(std::string_view name, SaveForm form) {
  if (name.empty()) return {};
  // Only a known extension is cut: for a PDF "log.HTM" becomes "log.pdf", but "log.v2" becomes
  // "log.v2.pdf".
  const std::string_view stem = save_form_of(name) ? name.substr(0, name.rfind('.')) : name;
  return std::string(stem) + std::string(save_extension(form));
}

std::string_view page_form(SaveForm form) {
  switch (form) {
    case SaveForm::text:
      return "text";
    case SaveForm::html:
      return "html";
    case SaveForm::pdf:
      return "print";
    case SaveForm::markdown:
      return "markdown";
    case SaveForm::json:
      return "json";
    case SaveForm::csv:
      return "csv";
  }
  return {};
}

bool scenes_by_default(SaveForm form) { return form == SaveForm::json || form == SaveForm::csv; }

}  // namespace velmora
