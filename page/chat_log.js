// The chat log as redraws read it, made once per log. Reading the outer
// records is cheap and is done for the whole log at once: where the walk
// ends (at its first empty entry) and which records fall on each game day,
// by their outer time. Decoding the messages is not cheap, and each record
// is decoded once, on first need: the records of a day when a redraw first
// shows that day, all others in background slices, which also make each
// message's markup and search text. `entries[i]` is undefined until record
// i is decoded, then BAD_RECORD, null (a record without a valid time: never
// shown, not bad) or its entry. The bad records are known once the whole
// log is decoded; a redraw made before that writes its console report then.
import { Catalogue, Log, Table, TableText } from "./page_data.js";
import { DecodeMessage, GameClock, GameDay, MessageColour, MessageForm, NumericValue } from "./records.js";
import { DisplayLines } from "./display_text.js";
import { BuildLocationNames, LocationLines } from "./locations.js";
import { SearchText } from "./search_text.js";
import { BuildSearchIndex } from "./search_index.js";
import { BlockTail, SpokenText, TailSpokenPieces, TailSpokenText } from "./message_block.js";
import { RegisterSliceJob } from "./slices.js";

const BAD_RECORD = Object.freeze({ bad: true });
let prepared_log = null;

export function PreparedLog() {
    const source = Log();
    if (prepared_log !== null && prepared_log.source === source) return prepared_log;
    // A log that is replaced still owes its reports: finish it first.
    if (prepared_log !== null) DecodeSome(Infinity);
    const records = source === null ? [] : source;
    let end = 0;
    while (end < records.length && records[end]) end++;
    const days = new Map();
    for (let i = 0; i < end; i++) {
        const recordDay = GameDay(records[i].time);
        if (recordDay === null) continue;
        let list = days.get(recordDay);
        if (list === undefined) days.set(recordDay, (list = []));
        list.push(i);
    }
    prepared_log = {
        source: source,
        records: records,
        end: end,
        days: days,
        entries: new Array(end),
        next: 0,            // where the background decoding goes on
        bad: null,          // the stored texts of the bad records, once known
        index: null,        // the search index, once the whole log is decoded
        reports: 0,         // redraws whose console report waits for them
    };
    if (end === 0) prepared_log.bad = [];
    return prepared_log;
}

function DecodeRecord(log, index) {
    const record = log.records[index];
    const message = DecodeMessage(record.message);
    if (message === null) {
        log.entries[index] = BAD_RECORD;
        return;
    }
    const clock = GameClock(record.time);
    if (clock === null) {
        log.entries[index] = null;
        return;
    }
    const form = MessageForm(message.message);
    log.entries[index] = {
        record: index,
        day: GameDay(record.time),
        clock: clock,
        location: message.locationId,
        location_value: NumericValue(message.locationId),
        speaker: NumericValue(message.id),
        color: MessageColour(message.color),
        action: form.action,
        name: message.name,
        text: form.text,
        tail: null,         // the block's markup after its clock, once made
        haystack: null,     // the folded search text, until the search index takes it
    };
}

function Shown(entry) {
    return entry !== undefined && entry !== null && entry !== BAD_RECORD;
}

// One copy of each name, whichever message it came with: a speaker keeps
// one name for hundreds of messages.
const shared_names = new Map();

function SharedName(name) {
    const shared = shared_names.get(name);
    if (shared !== undefined) return shared;
    shared_names.set(name, name);
    return name;
}

// Makes an entry's markup and search text from its name and text. The text
// it then keeps no more, as a day's redraw needs only the markup; the name
// as stored it keeps, once for all its messages, for the cast.
export function PrepareEntry(entry) {
    if (entry.tail !== null) return;
    const name = DisplayLines(entry.name);
    const text = DisplayLines(entry.text);
    entry.haystack = SearchText(LocationLines(PreparedLocationNames(), entry.location),
        SpokenText({ name: name, text: text }, entry.action));
    entry.tail = BlockTail(name, text, entry.action);
    entry.name = SharedName(entry.name);
    entry.text = null;
}

// One slice of the background decoding; true while records remain. When
// the last record is done, the search index is made and the waiting console
// reports are written.
export function DecodeSome(deadline) {
    const log = prepared_log;
    if (log === null || log.bad !== null) return false;
    const entries = log.entries;
    while (log.next < log.end) {
        if (entries[log.next] === undefined) DecodeRecord(log, log.next);
        const entry = entries[log.next];
        if (Shown(entry)) PrepareEntry(entry);
        log.next++;
        if ((log.next & 63) === 0 && performance.now() >= deadline) return true;
    }
    const bad = [];
    const shown = [];
    const haystacks = [];
    for (let i = 0; i < log.end; i++) {
        const entry = entries[i];
        if (entry === BAD_RECORD) bad.push(log.records[i].message);
        if (!Shown(entry)) continue;
        shown.push(entry);
        haystacks.push(entry.haystack);
        entry.haystack = null;
    }
    log.index = BuildSearchIndex(shown, haystacks);
    log.bad = bad;
    for (; log.reports > 0; log.reports--) WriteReport(bad);
    return false;
}

RegisterSliceJob("decode", DecodeSome);

// The bad records as stored, then their count.
function WriteReport(bad) {
    for (let i = 0; i < bad.length; i++) console.log(bad[i]);
    console.log(bad.length);
}

// Every redraw reports the whole log's bad records and then their count on
// the console; until the whole log is decoded, the report waits for it.
export function ReportBadRecords(log) {
    if (log.bad !== null) WriteReport(log.bad);
    else log.reports++;
}

// Whether an entry passes the lists' narrowing to a location and a speaker,
// each while above 0 ("-" in the lists gives 0).
export function ListsAdmit(location, player) {
    const wantedLocation = NumericValue(location);
    const wantedPlayer = NumericValue(player);
    const byLocation = wantedLocation > 0;
    const byPlayer = wantedPlayer > 0;
    return function (entry) {
        return (!byLocation || entry.location_value === wantedLocation) && (!byPlayer || entry.speaker === wantedPlayer);
    };
}

// `entries` narrowed to a location and a speaker: the same array when
// neither list narrows them, so the caller keeps it as it is.
export function NarrowedEntries(entries, location, player) {
    if (NumericValue(location) <= 0 && NumericValue(player) <= 0) return entries;
    return entries.filter(ListsAdmit(location, player));
}

// The messages of one day, narrowed to a location and a speaker, in log
// order. Decodes the day's records that are not decoded yet.
export function SelectMessages(log, day, location, player) {
    const list = log.days.get(NumericValue(day));
    if (list === undefined) return [];
    const admitted = ListsAdmit(location, player);
    const shown = [];
    for (let i = 0; i < list.length; i++) {
        if (log.entries[list[i]] === undefined) DecodeRecord(log, list[i]);
        const entry = log.entries[list[i]];
        if (Shown(entry) && admitted(entry)) shown.push(entry);
    }
    return shown;
}

// Every shown message of the log, in order; decodes what is left first.
export function AllDaysEntries(log) {
    if (log.index === null) DecodeSome(Infinity);
    return log.index === null ? [] : log.index.entries;
}

// The decoded entry of a log record that a view can show, or null.
export function ShownEntryOf(record) {
    const entry = prepared_log === null ? undefined : prepared_log.entries[record];
    return Shown(entry) ? entry : null;
}

// The entry of any record of the log, decoded now if it was not yet (a
// link or a bookmark may name a day that no view has shown), or null.
export function EntryOfRecord(record) {
    const log = Log() === null ? null : PreparedLog();
    if (log === null || !Number.isInteger(record) || record < 0 || record >= log.end) return null;
    if (log.entries[record] === undefined) DecodeRecord(log, record);
    return ShownEntryOf(record);
}

// The speaker's name and the text as the block shows them, each one line.
export function EntryWords(entry) {
    const lines = MessageLines(entry);
    return { speaker: lines.name.join(" "), text: lines.text.join(" ") };
}

// Whether the whole log is decoded and its search index made.
export function LogIndexed() {
    return prepared_log !== null && prepared_log.index !== null;
}

// The display lines of a message's name and text, decoded again from its
// record: the day's markup is all that a decoded entry keeps of its text.
export function MessageLines(entry) {
    const message = DecodeMessage(prepared_log.records[entry.record].message);
    return { name: DisplayLines(message.name), text: DisplayLines(MessageForm(message.message).text) };
}

// The entry's name and text as one run (SpokenText), from its markup once
// that is made.
export function EntrySpokenText(entry) {
    return entry.tail !== null ? TailSpokenText(entry.tail) : SpokenText(MessageLines(entry), entry.action);
}

// The same as pieces pushed onto `into`.
export function EntrySpokenPieces(entry, into) {
    if (entry.tail !== null) TailSpokenPieces(entry.tail, into);
    else into.push(SpokenText(MessageLines(entry), entry.action));
}

// The catalogue's names, remade only when the catalogue or the table changes.
let prepared_names = { catalogue: null, table: null, names: new Map() };

export function PreparedLocationNames() {
    const catalogue = Catalogue();
    if (prepared_names.catalogue !== catalogue || prepared_names.table !== Table()) {
        prepared_names = {
            catalogue: catalogue,
            table: Table(),
            names: catalogue === null ? new Map() : BuildLocationNames(catalogue, TableText),
        };
    }
    return prepared_names.names;
}

// A place's name in one line, as the panel shows it before the clock.
export function PlaceName(locationId) {
    return LocationLines(PreparedLocationNames(), locationId).join(" ");
}
