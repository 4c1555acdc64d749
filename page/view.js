// The view: what the panel shows. One object holds it: what kind of view it
// is (the messages, or a view of who's who in their place), the day and the
// two lists (kept in the page's shared globals, see page_data.js), whether
// it shows all days, the query of a search, the view that a search
// replaced, and the message that the next draw places.
import { choices } from "./page_data.js";
import { NumericValue } from "./records.js";
import { CurrentAnchor } from "./panel_places.js";

export const view = Object.defineProperties({
    // "history" (a day, All days or a search's results), "bookmarks" (the
    // reader's bookmarks in the panel's place), "cast" (who's who) or
    // "character" (one character's page, `kind_id` their player id)
    kind: "history",
    kind_id: 0,
    all_days: false,
    query: "",              // the query as typed, "" while no search runs
    before_search: null,    // what Esc or the clear control give back
    anchor: null,           // { record, offset (null: centred), mark } for the next draw
}, Object.getOwnPropertyDescriptors(choices));

// The view as it stands, with the message at the top of the panel, for
// giving it back later.
export function CurrentView() {
    return {
        kind: view.kind,
        kind_id: view.kind_id,
        all_days: view.all_days,
        day: view.day,
        location: view.location,
        player: view.player,
        query: view.query,
        before_search: view.before_search,
        anchor: CurrentAnchor(),
    };
}

// The message that the next draw places, taken.
export function TakeAnchor() {
    const anchor = view.anchor;
    view.anchor = null;
    return anchor;
}

// A day narrowed by a list, whose clocks lead to their conversations.
export function DayViewNarrowed() {
    return !view.all_days && view.query === "" && (NumericValue(view.location) > 0 || NumericValue(view.player) > 0);
}
