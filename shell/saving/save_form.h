#pragma once
// The forms in which a view is saved in a file, told by the file's extension:
// the text that copying the whole view gives, a self-contained web page, or
// the printed pages as a PDF; a list of scenes also as a table of its
// scenes, JSON or CSV; the bookmarks also as Markdown or JSON; the cast
// (every character who speaks) as JSON or CSV.

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

enum class SaveForm { text, html, pdf, markdown, json, csv };

// By the extension, in any case: ".txt", ".html" (or ".htm"), ".pdf", ".md"
// (or ".markdown"), ".json", ".csv".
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

// Whether a file of the form holds the whole voyage's scenes when no view
// is named: JSON (which the bookmarks' view gives too) and CSV, the forms
// of a table of scenes.
bool scenes_by_default(SaveForm form);

}  // namespace velmora
