// Who's who: every character who speaks in the log, made from the messages
// alone, and the figures of one character's voyage. Pure: no DOM, no page
// state.
//
// A message here is the page's decoded entry, read for: `record` (its place
// in the log), `day`, `clock` ("hh:mm:ss"), `location_value` (the location
// id as a number), `speaker` (the player id as a number), `name` (as
// stored), `color` (null when the block inherits its colour) and `action`.
import { FIRST_DAY, LAST_DAY } from "./records.js";
import { FoldText } from "./search_text.js";

export const DAY_COUNT = LAST_DAY - FIRST_DAY + 1;
export const QUARTERS_PER_DAY = 96;

// Nobody can say one line in this many places within one second: whoever
// does speaks to the whole ship at once, which only the game master does.
const BROADCAST_PLACES = 10;

// Counts of keys, kept in the order each key first came.
function Tally() {
    return new Map();
}

function Count(tally, key) {
    tally.set(key, (tally.get(key) || 0) + 1);
}

// [{ key, messages }] most first; among equals, the first to come first.
function MostFirst(tally) {
    const list = [];
    for (const [key, messages] of tally) list.push({ key: key, messages: messages });
    // Array sort is stable: equal counts keep the order they first came in.
    list.sort(function (a, b) { return b.messages - a.messages; });
    return list;
}

function NewCharacter(message) {
    return {
        player: message.speaker,
        names: Tally(),
        colours: Tally(),
        messages: 0,
        actions: 0,
        first: message,
        last: message,
        days: new Array(DAY_COUNT).fill(0),
        places: Tally(),
        master: false,
        entries: [],
        broadcast: { clock: "", day: 0, places: new Set() },
    };
}

// The run of one speaker's messages in one second; true when it reaches
// enough places to be a broadcast.
function InBroadcast(character, message) {
    const run = character.broadcast;
    if (run.day !== message.day || run.clock !== message.clock) {
        run.day = message.day;
        run.clock = message.clock;
        run.places = new Set();
    }
    run.places.add(message.location_value);
    return run.places.size >= BROADCAST_PLACES;
}

function Finish(character) {
    const names = MostFirst(character.names).map((n) => ({ name: n.key, messages: n.messages }));
    return {
        player: character.player,
        names: names,
        // what the cast sorts and filters by, folded as a search folds it
        sort_name: NameKey(names[0].name),
        folded_names: names.map((n) => NameKey(n.name)),
        colours: MostFirst(character.colours).filter((c) => c.key !== null).map((c) => ({ colour: c.key, messages: c.messages })),
        messages: character.messages,
        actions: character.actions,
        speech: character.messages - character.actions,
        first: character.first,
        last: character.last,
        days: character.days,
        places: MostFirst(character.places).map((p) => ({ location: p.key, messages: p.messages })),
        master: character.master,
        entries: character.entries,
    };
}

// Every speaker of `messages` (in log order), one character each, in the
// order of their first message: { player, names: [{ name, messages }] the
// commonest first, sort_name, folded_names, colours: [{ colour, messages }],
// messages, speech, actions, first and last (messages), days (messages per
// day, the first day first), places: [{ location, messages }] the busiest
// first, master (speaks to the whole ship at once), entries (their messages,
// in order) }.
export function MakeCast(messages) {
    const characters = new Map();
    for (const message of messages) {
        let character = characters.get(message.speaker);
        if (character === undefined) characters.set(message.speaker, (character = NewCharacter(message)));
        Count(character.names, message.name);
        Count(character.colours, message.color);
        Count(character.places, message.location_value);
        character.messages++;
        if (message.action) character.actions++;
        character.last = message;
        const day = message.day - FIRST_DAY;
        if (day >= 0 && day < DAY_COUNT) character.days[day]++;
        if (!character.master && InBroadcast(character, message)) character.master = true;
        character.entries.push(message);
    }
    return Array.from(characters.values(), Finish);
}

// A name as the cast compares it: folded as a search folds it (lower case
// in Latin and Cyrillic, "ё" read as "е", blank runs one blank), without
// blanks at its ends.
export function NameKey(name) {
    return FoldText(name).trim();
}

// Letters with accents beside their own, Latin before Cyrillic.
const NAME_ORDER = new Intl.Collator("en");

function ByName(a, b) {
    return NAME_ORDER.compare(a.sort_name, b.sort_name) || (a.player - b.player);
}

const ORDERS = {
    messages: function (a, b) { return (b.messages - a.messages) || ByName(a, b); },
    name: ByName,
    first: function (a, b) { return a.first.record - b.first.record; },
};

export const CAST_ORDERS = Object.freeze(Object.keys(ORDERS));

// The cast in one of CAST_ORDERS ("messages": the most first; "name"; "first":
// by first appearance), as a new array.
export function SortCast(cast, order) {
    const compare = ORDERS[order];
    if (compare === undefined) throw new Error("no such order: " + order);
    return cast.slice().sort(compare);
}

// The characters any of whose names holds the filter, folded alike; all of
// them for a filter without letters.
export function FilterCast(cast, filter) {
    const wanted = NameKey(filter);
    if (wanted === "") return cast;
    return cast.filter((character) => character.folded_names.some((name) => name.indexOf(wanted) >= 0));
}

// The quarter of an hour of its day that a message falls in, 0 to 95.
export function QuarterOf(message) {
    return Number(message.clock.slice(0, 2)) * 4 + Math.floor(Number(message.clock.slice(3, 5)) / 15);
}

// Where one character was over the voyage: DAY_COUNT rows of
// QUARTERS_PER_DAY cells, each null when they said nothing then, else
// { day, quarter, messages, location (where most of them were said; among
// equals the first), area (`areaOf(location)`), first (its first message) }.
export function PresenceCells(entries, areaOf) {
    const rows = [];
    for (let d = 0; d < DAY_COUNT; d++) rows.push(new Array(QUARTERS_PER_DAY).fill(null));
    const tallies = new Map();
    for (const message of entries) {
        const d = message.day - FIRST_DAY;
        if (d < 0 || d >= DAY_COUNT) continue;
        const quarter = QuarterOf(message);
        let cell = rows[d][quarter];
        if (cell === null) {
            cell = rows[d][quarter] = { day: message.day, quarter: quarter, messages: 0, location: 0, area: "", first: message };
            tallies.set(cell, Tally());
        }
        cell.messages++;
        Count(tallies.get(cell), message.location_value);
    }
    for (const [cell, tally] of tallies) {
        cell.location = MostFirst(tally)[0].key;
        cell.area = areaOf(cell.location);
    }
    return rows;
}

// The characters who share scenes with `player`: [{ player, scenes }] the
// most shared first (among equals the lower id), over scenes of the
// { cast: [{ player }] } form.
export function Companions(scenes, player) {
    const shared = new Map();
    for (const scene of scenes) {
        if (!scene.cast.some((member) => member.player === player)) continue;
        for (const member of scene.cast) {
            if (member.player !== player) shared.set(member.player, (shared.get(member.player) || 0) + 1);
        }
    }
    return Array.from(shared, ([companion, count]) => ({ player: companion, scenes: count }))
        .sort((a, b) => (b.scenes - a.scenes) || (a.player - b.player));
}
