// Changes of the whole view: redrawing what the controls ask for, a view
// given back, leaving a search, the whole voyage or a scene for one day.
import { NumericValue } from "./records.js";
import { PlaceName } from "./chat_log.js";
import { QueryTerms } from "./search_text.js";
import { ShowAcrossDays } from "./redraw.js";
import { StartSearch, StopSearch } from "./search_run.js";
import { CurrentView, view } from "./view.js";
import { DrawKind, HideKindPanels, KindRegistered } from "./kind_panels.js";
import { DrawScenesView, ReadScene, ShowingMessages } from "./scenes_view.js";
import { SetPlacedRecord } from "./bookmarks.js";
import { SetBookmarksOpen } from "./bookmarks_view.js";

export function SearchField() {
    return document.getElementById("search");
}

// Redraws whatever view the controls now ask for. A day goes through the
// page's global ShowHistory, so that a script that replaces it draws it.
// The Scenes view lists what the rest of the view narrows to.
export function ShowView() {
    if (KindRegistered(view.kind)) {
        ShowingMessages();
        DrawKind();
        return;
    }
    HideKindPanels();
    if (view.kind === "scenes") DrawScenesView();
    else if (view.kind === "scene") ReadScene();
    else if (view.query !== "") StartSearch();
    else if (view.all_days) ShowAcrossDays(null);
    else window.ShowHistory(view.day, view.location, view.player);
}

// What the controls ask for, in place of who's who (the Scenes view stays
// and narrows to it).
export function ShowMessages() {
    LeaveWhosWho();
    ShowView();
}

function LeaveWhosWho() {
    if (!KindRegistered(view.kind)) return;
    view.kind = "history";
    view.kind_id = 0;
}

// The messages' view that a view of who's who was opened from.
let messages_view = null;

// Shows a view of who's who (`kind`, with its `id`) in the panel's place.
export function OpenKind(kind, id) {
    SetBookmarksOpen(false);
    if (view.kind === "history") messages_view = CurrentView();
    view.kind = kind;
    view.kind_id = id;
    ShowView();
}

// The messages again, as they were when who's who was opened.
export function BackToMessages() {
    const given = messages_view;
    messages_view = null;
    if (given !== null) RestoreView(given);
    else ShowMessages();
}

export function ForgetSearch() {
    view.query = "";
    view.before_search = null;
    StopSearch();
}

// The scene being read is left for the view that the controls ask for.
export function LeaveScene() {
    if (view.kind !== "scene") return;
    view.kind = "history";
    view.kind_id = 0;
    view.listed_by = null;
}

// A day chosen by its button ends a search, the whole voyage, who's who and
// the reading of a scene; the Scenes view stays, to list the day's scenes.
export function LeaveAcrossDays() {
    LeaveWhosWho();
    LeaveScene();
    view.all_days = false;
    view.anchor = null;
    if (view.query === "") return;
    ForgetSearch();
    SearchField().value = "";
}

// The location list shows the place that narrows the view even where it has
// no option of its own (a cabin or a boat chosen on the plan): one is added
// for it, in id order, while it is chosen.
function ShowLocationChoice(location) {
    const list = document.getElementById("location");
    const id = NumericValue(location) > 0 ? NumericValue(location) : 0;
    const added = list.querySelector("option.chosen_place");
    if (added !== null && Number(added.value) !== id) added.remove();
    if (list.querySelector('option[value="' + id + '"]') === null) {
        const option = document.createElement("option");
        option.className = "chosen_place";
        option.value = String(id);
        option.textContent = PlaceName(id);
        const after = Array.from(list.options).find((other) => NumericValue(other.value) > id);
        list.insertBefore(option, after === undefined ? null : after);
    }
    list.value = String(id);
}

// Both lists and the view state behind them.
export function SetLists(location, player) {
    view.location = location;
    view.player = player;
    ShowLocationChoice(location);
    document.getElementById("player").value = String(NumericValue(player) > 0 ? player : 0);
}

// Shows a view that CurrentView or the address gave, its message placed:
// by a day or the whole voyage now, by a search once it is drawn. The
// Bookmarks view opens over the view that the rest of it names.
export function RestoreView(given) {
    SetBookmarksOpen(given.kind === "bookmarks");
    view.kind = given.kind || "history";
    view.kind_id = given.kind_id || 0;
    view.listed_by = given.listed_by || null;
    view.with_player = given.with_player || 0;
    view.all_days = given.all_days;
    view.day = given.day;
    SetLists(given.location, given.player);
    view.query = given.query;
    view.before_search = given.before_search;
    StopSearch();
    // A field holding no words stays as typed when the view has no query.
    const field = SearchField();
    if (given.query !== "" || QueryTerms(field.value).length > 0) field.value = given.query;
    view.anchor = given.anchor;
    if (given.anchor !== null && given.anchor.mark) SetPlacedRecord(given.anchor.record);
    ShowView();
}
