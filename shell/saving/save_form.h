#pragma once
// The forms in which a view is saved in a file, told by the file's extension:
// the text that copying the whole view gives, a self-contained web page, the
// printed pages as a PDF, or, for the cast alone, a JSON or CSV table of
// every character who speaks.

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

enum class SaveForm { text, html, pdf, json, csv };

// By the extension, in any case: ".txt", ".html" (or ".htm"), ".pdf",
// ".json", ".csv".
std::optional<SaveForm> save_form_of(std::string_view path);

// The extension that a file of the form gets, with its dot.
std::string_view save_extension(SaveForm form);

// A file name that a filter of `form` was chosen for: its extension, where
// it has one of a form, replaced by the form's; else the form's added. An
// empty name stays empty.
std::string name_in_form(std::string_view name, SaveForm form);

// The page's name of what it builds for the form ("print" for a PDF: the
// printed copy that the engine then prints).
std::string_view page_form(SaveForm form);

}  // namespace velmora
