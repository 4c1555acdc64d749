// The view written into the page's address fragment and read back from it:
// "view=15&location=…&player=…&q=…&at=record,offset" for a day or
// "view=all…" for the whole voyage; the same narrowing with "&scenes=1"
// (and "&with=…", a second player) for its scenes; "view=scene&id=N" for
// one scene, with "in=15" (or "in=all") and the lists and query of the
// narrowing that listed it, when that is not the whole voyage; "scenes"
// alone is the whole voyage's scenes; "view=bookmarks"; "view=cast" (who's
// who) and "view=character&id=P" (a character's page). A bare
// "at=record" (a link's) places that message as a jump does: in the
// middle, marked. Pure: what counts as a day, a list's option, a record or
// a scene is asked of the caller.
import { FIRST_DAY, NumericValue } from "./records.js";
import { QueryTerms } from "./search_text.js";

function Positive(value) {
    return NumericValue(value) > 0;
}

// The narrowing's fields after its `view=` (or `in=`) field.
function SetNarrowing(fields, shown) {
    if (Positive(shown.location)) fields.set("location", String(NumericValue(shown.location)));
    if (Positive(shown.player)) fields.set("player", String(NumericValue(shown.player)));
    if (Positive(shown.with_player)) fields.set("with", String(NumericValue(shown.with_player)));
    if (shown.query !== "") fields.set("q", shown.query);
}

function DayField(shown) {
    return shown.all_days ? "all" : String(NumericValue(shown.day));
}

// Whether a narrowing is the whole voyage, unnarrowed.
function WholeVoyage(narrowing) {
    return narrowing.all_days && !Positive(narrowing.location) && !Positive(narrowing.player) &&
        !Positive(narrowing.with_player) && narrowing.query === "";
}

// `view`: { kind, kind_id, all_days, day, location, player, with_player,
// query, listed_by, anchor }.
export function ViewAddress(view) {
    const fields = new URLSearchParams();
    const kind = view.kind || "history";
    if (kind === "bookmarks") {
        fields.set("view", "bookmarks");
        return "#" + fields.toString();
    }
    if (kind === "cast") return "#view=cast";
    if (kind === "character") return "#view=character&id=" + NumericValue(view.kind_id);
    if (kind === "scene") {
        fields.set("view", "scene");
        fields.set("id", String(view.kind_id));
        if (view.listed_by && !WholeVoyage(view.listed_by)) {
            fields.set("in", DayField(view.listed_by));
            SetNarrowing(fields, view.listed_by);
        }
    } else {
        fields.set("view", DayField(view));
        SetNarrowing(fields, kind === "scenes" ? view : { ...view, with_player: 0 });
        if (kind === "scenes") fields.set("scenes", "1");
    }
    if (kind !== "scenes" && view.anchor !== null) fields.set("at", view.anchor.record + "," + Math.round(view.anchor.offset));
    return "#" + fields.toString();
}

function StartView() {
    return {
        kind: "history", kind_id: 0, all_days: false, day: FIRST_DAY, location: 0, player: 0, with_player: 0,
        query: "", before_search: null, listed_by: null, anchor: null,
    };
}

function IsNumber(value) {
    return value !== null && /^[0-9]+$/.test(value);
}

// The narrowing that `fields` name after `shown` (the day or "all"),
// anything that is not of this page left at its start.
function ReadNarrowing(fields, shown, isDay, isOption) {
    const read = StartView();
    read.all_days = shown === "all";
    if (!read.all_days && IsNumber(shown) && isDay(Number(shown))) read.day = Number(shown);
    for (const [list, field, option] of [["location", "location", "location"], ["player", "player", "player"],
        ["with_player", "with", "player"]]) {
        const value = fields.get(field);
        if (IsNumber(value) && isOption(option, value)) read[list] = value;
    }
    const query = fields.get("q");
    if (query !== null && QueryTerms(query).length > 0) read.query = query;
    return read;
}

// The view that the address names, or null when it names none. Anything
// that is not a view of this page (a day that `isDay(day)` refuses, a list
// value for which `isOption(list, value)` is false) is left at its start;
// a scene's id is taken as it stands, to be looked for once the scenes are
// made.
export function AddressView(fragment, isDay, isOption) {
    const fields = new URLSearchParams(fragment.replace(/^#/, ""));
    let shown = fields.get("view");
    const scenes = fields.get("scenes");
    if (shown === null && scenes !== null) shown = "all";
    if (shown === null) return null;
    let view;
    if (shown === "scene" && IsNumber(fields.get("id"))) {
        // The lists and the query stay those of the list that the scene came from.
        const listing = fields.get("in");
        const narrowing = ReadNarrowing(fields, listing === null ? "all" : listing, isDay, isOption);
        view = { ...narrowing, kind: "scene", kind_id: Number(fields.get("id")) };
        view.listed_by = {
            all_days: narrowing.all_days, day: NumericValue(narrowing.day), location: NumericValue(narrowing.location),
            player: NumericValue(narrowing.player), with_player: NumericValue(narrowing.with_player), query: narrowing.query,
        };
    } else if (shown === "cast" || (shown === "character" && IsNumber(fields.get("id")) && isOption("player", fields.get("id")))) {
        view = StartView();
        view.kind = shown;
        if (shown === "character") view.kind_id = Number(fields.get("id"));
        return view;
    } else {
        view = ReadNarrowing(fields, shown, isDay, isOption);
        if (shown === "bookmarks") view.kind = "bookmarks";
        else if (scenes !== null) view.kind = "scenes";
        if (view.kind !== "scenes") view.with_player = 0;
    }
    const at = /^([0-9]+)(?:,(-?[0-9]+))?$/.exec(fields.get("at") || "");
    if (at === null || view.kind === "scenes") return view;
    if (at[2] !== undefined) view.anchor = { record: Number(at[1]), offset: Number(at[2]), mark: false };
    else view.anchor = { record: Number(at[1]), offset: null, mark: true };
    return view;
}

// What is wrong with an address given from outside (a script's `--view`,
// a link), or null when AddressView reads it as it stands: every field
// known and given once, the view a day, "all", "bookmarks", "cast",
// "character" with the id of a player or "scene" with the id of a scene
// that `isScene(id)` knows, each list value an option, a
// query with a word, a message that `isRecord(record)` knows.
const ADDRESS_FIELDS = new Set(["view", "location", "player", "with", "q", "at", "scenes", "id", "in"]);
const VIEWS_NAMED = "(a day from 12 to 21, all, bookmarks, cast, character&id=P, or scene&id=N)";

function DayFault(shown, isDay) {
    if (shown === "all" || (IsNumber(shown) && isDay(Number(shown)))) return null;
    return "no day “" + shown + "” " + VIEWS_NAMED;
}

export function AddressFault(fragment, isDay, isOption, isRecord = () => true, isScene = () => true) {
    const fields = new URLSearchParams(fragment.replace(/^#/, ""));
    const seen = new Set();
    for (const name of fields.keys()) {
        if (!ADDRESS_FIELDS.has(name)) return "unknown field “" + name + "” (a view has " + [...ADDRESS_FIELDS].join(", ") + ")";
        if (seen.has(name)) return "“" + name + "” is given more than once";
        seen.add(name);
    }
    let shown = fields.get("view");
    if (shown === null && fields.get("scenes") !== null) shown = "all";
    if (shown === null) return "no view= " + VIEWS_NAMED;
    if (shown === "bookmarks" || shown === "cast") {
        if (fields.get("id") !== null || fields.get("in") !== null) return "id= and in= go with view=scene or view=character";
        return null;
    }
    if (shown === "character") {
        const id = fields.get("id");
        if (id === null) return "no id= (the player whose page it is)";
        if (!(IsNumber(id) && isOption("player", id))) return "no player “" + id + "”";
        return null;
    }
    if (shown === "scene") {
        const id = fields.get("id");
        if (!IsNumber(id) || !isScene(Number(id))) return "no scene “" + (id === null ? "" : id) + "”";
        if (fields.get("in") !== null) {
            const fault = DayFault(fields.get("in"), isDay);
            if (fault !== null) return fault;
        }
    } else {
        const fault = DayFault(shown, isDay);
        if (fault !== null) return fault;
        if (fields.get("id") !== null || fields.get("in") !== null) return "id= and in= go with view=scene or view=character";
    }
    for (const [list, field, option] of [["location", "location", "location"], ["player", "player", "player"],
        ["with", "with", "player"]]) {
        const value = fields.get(field);
        if (value !== null && !(IsNumber(value) && isOption(option, value))) return "no " + list + " “" + value + "”";
    }
    const query = fields.get("q");
    if (query !== null && QueryTerms(query).length === 0) return "the query “" + query + "” holds no word";
    const at = fields.get("at");
    if (at !== null && !(/^[0-9]+(,-?[0-9]+)?$/.test(at) && isRecord(Number(at.split(",")[0]))))
        return "no message “" + at + "”";
    return null;
}

// Whether an address names scenes, a table of them or one, so that its
// reader waits for the scenes to be made.
export function AddressNamesScenes(fragment) {
    const fields = new URLSearchParams(fragment.replace(/^#/, ""));
    return fields.get("scenes") !== null || fields.get("view") === "scene";
}
