// The view: what the panel shows. One object holds it: its kind (the
// messages of a day or of all days, a narrowing's scenes, one scene read on
// its own, the bookmarks, who's who or one character's page) and the scene
// or player it shows, the day and the two lists (kept in the page's shared
// globals, see page_data.js), whether it shows all days, the second
// character whose shared scenes are listed, the query of a search, the view
// that a search replaced, the narrowing that listed the scene being read,
// and the message that the next draw places.
import { choices } from "./page_data.js";
import { NumericValue } from "./records.js";
import { CurrentAnchor } from "./panel_places.js";

export const view = Object.defineProperties({
    // "history", "scenes", "scene", "bookmarks" (the reader's bookmarks in
    // the panel's place), "cast" (who's who) or "character" (one
    // character's page)
    kind: "history",
    kind_id: 0,             // the scene read, the character's player, else 0
    all_days: false,
    with_player: 0,         // with a player chosen, the scenes shared with this one
    query: "",              // the query as typed, "" while no search runs
    before_search: null,    // what Esc or the clear control give back
    anchor: null,           // { record, offset (null: centred), mark } for the next draw
    listed_by: null,        // the Narrowing() that listed the scene being read
}, Object.getOwnPropertyDescriptors(choices));

// The view as it stands, with the message at the top of the panel, for
// giving it back later.
export function CurrentView() {
    return Object.assign(UnplacedView(), { anchor: CurrentPlace() });
}

// The same without that message, which costs a layout to find.
export function UnplacedView() {
    return {
        kind: view.kind,
        kind_id: view.kind_id,
        all_days: view.all_days,
        with_player: view.with_player,
        day: view.day,
        location: view.location,
        player: view.player,
        query: view.query,
        before_search: view.before_search,
        listed_by: view.listed_by,
        anchor: null,
    };
}

// The message at the top of the panel, where the view has one to give back.
export function CurrentPlace() {
    return view.kind === "scenes" ? null : CurrentAnchor();
}

// What the view narrows the voyage to, as the Scenes view lists it: its
// ids as numbers, 0 for none.
export function Narrowing() {
    return {
        all_days: view.all_days,
        day: NumericValue(view.day),
        location: Math.max(0, NumericValue(view.location) || 0),
        player: Math.max(0, NumericValue(view.player) || 0),
        with_player: Math.max(0, NumericValue(view.with_player) || 0),
        query: view.query,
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
    return view.kind !== "scene" && !view.all_days && view.query === "" && (NumericValue(view.location) > 0 || NumericValue(view.player) > 0);
}
