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
        entries: [],
    };
}

function Finish(character, masters) {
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
        master: masters.has(character.player),
        entries: character.entries,
    };
}

// Every speaker of `messages` (in log order), one character each, in the
// order of their first message: { player, names: [{ name, messages }] the
// commonest first, sort_name, folded_names, colours: [{ colour, messages }],
// messages, speech, actions, first and last (messages), days (messages per
// day, the first day first), places: [{ location, messages }] the busiest
// first, master (one of `masters`, the game master's players), entries
// (their messages, in order) }.
export function MakeCast(messages, masters) {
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
        character.entries.push(message);
    }
    return Array.from(characters.values(), (character) => Finish(character, masters));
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

// The presence told as runs: per day, each run of quarter hours one after
// another at one place, [{ day, from, to (quarters, `to` included), location,
// area, messages, first (the run's first message) }].
export function PresenceRuns(cells) {
    const runs = [];
    for (const row of cells) {
        let run = null;
        for (const cell of row) {
            if (cell !== null && run !== null && run.location === cell.location && run.to === cell.quarter - 1) {
                run.to = cell.quarter;
                run.messages += cell.messages;
                continue;
            }
            run = cell === null ? null : {
                day: cell.day, from: cell.quarter, to: cell.quarter, location: cell.location, area: cell.area,
                messages: cell.messages, first: cell.first,
            };
            if (run !== null) runs.push(run);
        }
    }
    return runs;
}

// Everyone's companions, the characters they share scenes with: a Map of
// player → [{ player, scenes (how many they share) }] the most shared first
// (among equals the lower id), over scenes of the { cast: [{ player }] }
// form. Who shares no scene has no entry.
export function CompanionsByPlayer(scenes) {
    const shared = new Map();
    for (const scene of scenes) {
        for (const member of scene.cast) {
            let counts = shared.get(member.player);
            if (counts === undefined) shared.set(member.player, (counts = new Map()));
            for (const other of scene.cast) {
                if (other.player !== member.player) counts.set(other.player, (counts.get(other.player) || 0) + 1);
            }
        }
    }
    const lists = new Map();
    for (const [player, counts] of shared) {
        lists.set(player, Array.from(counts, ([companion, count]) => ({ player: companion, scenes: count }))
            .sort((a, b) => (b.scenes - a.scenes) || (a.player - b.player)));
    }
    return lists;
}
