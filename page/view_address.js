// The view written into the page's address fragment and read back from it:
// "view=15&location=…&player=…&q=…&at=record,offset", "view=bookmarks",
// "view=cast" or "view=character&id=P". A bare "at=record" (a link's)
// places that message as a jump does: in the middle, marked. Pure: what
// counts as a day, a list's option or a record is asked of the caller.
import { FIRST_DAY, NumericValue } from "./records.js";
import { QueryTerms } from "./search_text.js";

// `view`: { kind, kind_id, all_days, day, location, player, query, anchor }.
export function ViewAddress(view) {
    const fields = new URLSearchParams();
    if (view.kind === "bookmarks") {
        fields.set("view", "bookmarks");
        return "#" + fields.toString();
    }
    if (view.kind === "cast") return "#view=cast";
    if (view.kind === "character") return "#view=character&id=" + NumericValue(view.kind_id);
    fields.set("view", view.all_days ? "all" : String(NumericValue(view.day)));
    if (NumericValue(view.location) > 0) fields.set("location", String(NumericValue(view.location)));
    if (NumericValue(view.player) > 0) fields.set("player", String(NumericValue(view.player)));
    if (view.query !== "") fields.set("q", view.query);
    if (view.anchor !== null) fields.set("at", view.anchor.record + "," + Math.round(view.anchor.offset));
    return "#" + fields.toString();
}

// The view that the address names, or null when it names none. Anything
// that is not a view of this page (a day that `isDay(day)` refuses, a list
// value for which `isOption(list, value)` is false) is left at its start.
export function AddressView(fragment, isDay, isOption) {
    const fields = new URLSearchParams(fragment.replace(/^#/, ""));
    const shown = fields.get("view");
    if (shown === null) return null;
    const view = {
        kind: shown === "bookmarks" ? "bookmarks" : "history", kind_id: 0,
        all_days: shown === "all", day: FIRST_DAY, location: 0, player: 0, query: "", before_search: null, anchor: null,
    };
    if (shown === "cast") view.kind = "cast";
    const id = fields.get("id");
    if (shown === "character" && id !== null && /^[0-9]+$/.test(id) && isOption("player", id)) {
        view.kind = "character";
        view.kind_id = Number(id);
    }
    if (!view.all_days && isDay(Number(shown))) view.day = Number(shown);
    for (const list of ["location", "player"]) {
        const value = fields.get(list);
        if (value !== null && /^[0-9]+$/.test(value) && isOption(list, value)) view[list] = value;
    }
    const query = fields.get("q");
    if (query !== null && QueryTerms(query).length > 0) view.query = query;
    const at = /^([0-9]+)(?:,(-?[0-9]+))?$/.exec(fields.get("at") || "");
    if (at !== null && at[2] !== undefined) view.anchor = { record: Number(at[1]), offset: Number(at[2]), mark: false };
    else if (at !== null) view.anchor = { record: Number(at[1]), offset: null, mark: true };
    return view;
}

// What is wrong with an address given from outside (a script's `--view`,
// a link), or null when AddressView reads it as it stands: every field
// known and given once, the view a day, "all", "bookmarks", "cast" or
// "character" with the id of a player, each list value an option, a query
// with a word, a message that `isRecord(record)` knows.
const ADDRESS_FIELDS = new Set(["view", "location", "player", "q", "at", "id"]);
const VIEWS_NAMED = "a day from 12 to 21, all, bookmarks, cast or character";

export function AddressFault(fragment, isDay, isOption, isRecord = () => true) {
    const fields = new URLSearchParams(fragment.replace(/^#/, ""));
    const seen = new Set();
    for (const name of fields.keys()) {
        if (!ADDRESS_FIELDS.has(name)) return "unknown field “" + name + "” (a view has " + [...ADDRESS_FIELDS].join(", ") + ")";
        if (seen.has(name)) return "“" + name + "” is given more than once";
        seen.add(name);
    }
    const shown = fields.get("view");
    if (shown === null) return "no view= (" + VIEWS_NAMED + ")";
    const id = fields.get("id");
    if (shown === "character") {
        if (id === null) return "no id= (the player whose page it is)";
        if (!(/^[0-9]+$/.test(id) && isOption("player", id))) return "no player “" + id + "”";
        return null;
    }
    if (id !== null) return "id= names the player of view=character only";
    if (shown === "cast" || shown === "bookmarks") return null;
    if (shown !== "all" && !(/^[0-9]+$/.test(shown) && isDay(Number(shown))))
        return "no day “" + shown + "” (" + VIEWS_NAMED + ")";
    for (const list of ["location", "player"]) {
        const value = fields.get(list);
        if (value !== null && !(/^[0-9]+$/.test(value) && isOption(list, value))) return "no " + list + " “" + value + "”";
    }
    const query = fields.get("q");
    if (query !== null && QueryTerms(query).length === 0) return "the query “" + query + "” holds no word";
    const at = fields.get("at");
    if (at !== null && !(/^[0-9]+(,-?[0-9]+)?$/.test(at) && isRecord(Number(at.split(",")[0]))))
        return "no message “" + at + "”";
    return null;
}
