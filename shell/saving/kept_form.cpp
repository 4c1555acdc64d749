/*
 * Reads a form from a path's last extension, ignoring ASCII case, and gives each form one
 * extension and one page word, so .htm comes back as .html.
 */
#include "saving/kept_form.h"

#include <array>
#include <utility>

#include "base/ascii_case.h"

namespace velmora {

namespace {

// Keys stay lowercase with their dot, since the lookup compares them with a lowercased extension.
constexpr std::array<std::pair<std::string_view, KeptForm>, 4> kExtensions = {{
    {".txt", KeptForm::text},
    {".html", KeptForm::html},
    {".htm", KeptForm::html},
    {".pdf", KeptForm::pdf},
}};

}  // namespace

std::optional<KeptForm> kept_form_of(std::string_view path) {
  // Cutting the folders off first lets "/tmp/.pdf" reach the dot == 0 test; "a/Notes.TXT" yields
  // ".txt", and so text.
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

std::string_view kept_extension(KeptForm form) {
  switch (form) {
    case KeptForm::text:
      return ".txt";
    case KeptForm::html:
      return ".html";
    case KeptForm::pdf:
      return ".pdf";
  }
  // Reached only by a value that no case names.
  return {};
}

std::string_view page_form(KeptForm form) {
  switch (form) {
    case KeptForm::text:
      return "text";
    case KeptForm::html:
      return "html";
    case KeptForm::pdf:
      return "print";
  }
  return {};
}

}  // namespace velmora
