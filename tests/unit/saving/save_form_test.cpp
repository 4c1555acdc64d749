// The name that the save dialog suggests once a filter is chosen.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "saving/save_form.h"

namespace velmora {
namespace {

TEST(SaveForm, AChosenFilterGivesTheNameItsExtension) {
  using Case = std::tuple<std::string, SaveForm, std::string>;
  for (const auto& [name, form, named] : std::vector<Case>{
           {"15 of Nov. · 1,234 messages.pdf", SaveForm::text, "15 of Nov. · 1,234 messages.txt"},
           {"day.TXT", SaveForm::html, "day.html"},
           {"day.htm", SaveForm::pdf, "day.pdf"},
           {"day.pdf", SaveForm::pdf, "day.pdf"},
           {"Who's who · 159 characters.pdf", SaveForm::csv, "Who's who · 159 characters.csv"},
           {"cast.CSV", SaveForm::json, "cast.json"},
           // A name without a form's extension keeps what it has and gets one.
           {"notes", SaveForm::text, "notes.txt"},
           {"notes.doc", SaveForm::pdf, "notes.doc.pdf"},
           {".pdf", SaveForm::text, ".pdf.txt"},
           {"", SaveForm::text, ""},
       })
    EXPECT_EQ(name_in_form(name, form), named) << name;
}

}  // namespace
}  // namespace velmora
