// The search field and its clear control. Typing shows every message of all
// days that holds the query (in the Scenes view, the scenes that hold one);
// Esc, the clear control or an emptied field give back the view that the
// search replaced.
import { QueryTerms } from "./search_text.js";
import { CurrentView, view } from "./view.js";
import { ForgetSearch, LeaveScene, RestoreView, SearchField, ShowView } from "./view_change.js";

function SearchTyped() {
    const query = SearchField().value;
    if (QueryTerms(query).length === 0) {
        EndSearch(false);
        return;
    }
    if (view.query === "") view.before_search = CurrentView();
    view.query = query;
    view.anchor = null;
    LeaveScene();
    ShowView();
}

// Ends the search and gives back the view that it replaced.
function EndSearch(clearField) {
    if (clearField) SearchField().value = "";
    if (view.query === "") return;
    const before = view.before_search;
    ForgetSearch();
    if (before !== null) RestoreView(before);
    else ShowView();
}

// Puts the caret in the field, its text selected, once the log is there.
export function FocusSearch() {
    const field = SearchField();
    if (field.disabled) return;
    field.focus();
    field.select();
}

export function WireSearchBox() {
    const field = SearchField();
    field.addEventListener("input", SearchTyped);
    field.addEventListener("keydown", function (event) {
        if (event.key !== "Escape") return;
        event.preventDefault();
        EndSearch(true);
    });
    document.getElementById("search_clear").addEventListener("click", function () {
        EndSearch(true);
        if (!field.disabled) field.focus();
    });
}
