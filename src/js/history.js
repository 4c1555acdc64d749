// The chat panel: the loading chain after the translation table, the redraw
// of one game day narrowed by location and player, and the controls.
"use strict";

// Loaded data, null until its file has arrived. `history` has to be a lexical
// binding: a `var` of that name would land on the window's own read-only
// `history` property, and assigning the log to it would silently keep the
// browser's History object.
let locations = null;
let history = null;
let chat_bar = null;

// View state, changed only by the day buttons and the two lists.
let day = 12;
let player_location = 0;
let player_player = 0;

// Game second 0 is day 12 at 10:00:00, read in UTC.
const GAME_START = Date.UTC(1970, 0, 12, 10, 0, 0);

// A failed catalogue or log is reported with the table's REQUEST_ERROR text.
// When the table did not load (or lacks that text) the page says it itself,
// in the two languages of its translation message. A file that arrives with
// status 200 but is not JSON, or is JSON but not a list, counts as not loaded:
// the same message, and the chain ends there like after a failed request.
const REQUEST_ERROR_FALLBACK = "Ошибка запроса.<br>Request error.";

function RequestErrorText() {
    const text = TranslationText("REQUEST_ERROR");
    return text !== undefined ? text : REQUEST_ERROR_FALLBACK;
}

function TranslateHandler() {
    InitTranslate(this);
    SendRequest("json/locations.json", LocationsHandler);
}

function LocationsHandler() {
    const catalogue = ResponseJson(this);
    if (!Array.isArray(catalogue)) {
        ShowMessage(RequestErrorText());
        return;
    }
    locations = catalogue;
    SendRequest("json/history.json", HistoryHandler);
}

function HistoryHandler() {
    const log = ResponseJson(this);
    if (!Array.isArray(log)) {
        ShowMessage(RequestErrorText());
        return;
    }
    history = log;
    document.getElementById("search").disabled = false;
    const remembered = AddressView(window.location.hash);
    if (remembered === null) ShowHistory(day, player_location, player_player);
    else RestoreView(remembered);
}

// Two-digit clock parts: 7 gives "07".
function pad(number) {
    return ("0" + number).slice(-2);
}

// Ids, days and times come as decimal text or as numbers and are compared by
// value. Anything else (blank text, null, objects) has no value: NaN, which
// equals nothing and is not greater than 0.
function NumericValue(value) {
    if (typeof value === "number") return value;
    if (typeof value === "string" && value.trim() !== "") return Number(value);
    return NaN;
}

// A stored message is JSON written without escaping the line feeds and
// backslashes that the player typed. Dropping the line feeds (each follows a
// "<br>") and doubling every backslash makes it parse, each typed backslash
// read as itself. Returns null for a bad record: the stored value is not
// text, is still not JSON, or is not an object with a text `name` and
// `message` (a JSON number or null, say).
function DecodeMessage(stored) {
    if (typeof stored !== "string") return null;
    let message;
    try {
        // Most texts hold neither: they are parsed as they stand.
        const repaired = stored.indexOf("\n") < 0 && stored.indexOf("\\") < 0 ? stored :
            stored.replace(/\n/g, "").replace(/\\/g, "\\\\");
        message = JSON.parse(repaired);
    } catch (error) {
        return null;
    }
    if (message === null || typeof message !== "object" ||
        typeof message.name !== "string" || typeof message.message !== "string") {
        return null;
    }
    return message;
}

// Game day of the month and clock text of a record's time, each null when the
// time gives no valid instant. The same reading as a Date in UTC, without
// making one per record: the clock comes from the instant's place in its UTC
// day, and the day of the month from one Date per day.
const DAY_MS = 86400000;
const day_of_month = new Map();

function GameInstant(time) {
    const instant = Math.trunc(GAME_START + NumericValue(time) * 1000);
    return Math.abs(instant) <= 8.64e15 ? instant : null;
}

function DayOfMonth(dayIndex) {
    let dayOfMonth = day_of_month.get(dayIndex);
    if (dayOfMonth === undefined) {
        dayOfMonth = new Date(dayIndex * DAY_MS).getUTCDate();
        day_of_month.set(dayIndex, dayOfMonth);
    }
    return dayOfMonth;
}

function GameDay(time) {
    const instant = GameInstant(time);
    return instant === null ? null : DayOfMonth(Math.floor(instant / DAY_MS));
}

function GameClock(time) {
    const instant = GameInstant(time);
    if (instant === null) return null;
    const second = Math.floor((instant - Math.floor(instant / DAY_MS) * DAY_MS) / 1000);
    return pad(Math.floor(second / 3600)) + ":" + pad(Math.floor(second / 60) % 60) + ":" + pad(second % 60);
}

// A text holding "/me " anywhere is an action: only what follows its first
// occurrence is shown.
function MessageForm(text) {
    const at = text.indexOf("/me ");
    if (at < 0) return { action: false, text: text };
    return { action: true, text: text.slice(at + 4) };
}

// The colour that a message block takes, or null to inherit the text colour.
function MessageColour(color) {
    return typeof color === "string" && /^#[0-9A-Fa-f]{6}$/.test(color) ? color : null;
}

// Texts of the log are escaped HTML whose only markup is "<br>". They are
// shown as lines of plain text: split at each "<br>", and in each line the
// character references decoded as an HTML parser decodes them in text. Any
// other tag-like text stays literal, and the lines go into the page as text
// nodes, never as markup.
function DisplayLines(text) {
    const lines = text.split("<br>");
    for (let i = 0; i < lines.length; i++) lines[i] = DecodeReferences(lines[i]);
    return lines;
}

// The log writes five references, each with its semicolon; those decode the
// same wherever they stand, and so does an "&" that can begin no reference
// ("& ", "&##039;"). Anything else ("&copy;", "&#x41;", "&amp" without its
// semicolon) and the characters that the parser rewrites in text (carriage
// return, NUL) go to a real HTML parser, so that the result is always the
// parser's own.
const LOG_REFERENCE = /&(quot;|amp;|lt;|gt;|#0*39;)?/g;
const LOG_REFERENCE_TEXT = { "quot;": "\"", "amp;": "&", "lt;": "<", "gt;": ">" };

function DecodeReferences(line) {
    const rewritten = /[\r\0]/.test(line);
    if (!rewritten && line.indexOf("&") < 0) return line;
    let parserNeeded = rewritten;
    const decoded = line.replace(LOG_REFERENCE, function (match, name, offset) {
        if (name !== undefined) return name.charAt(0) === "#" ? "'" : LOG_REFERENCE_TEXT[name];
        if (CanBeginReference(line, offset + 1)) parserNeeded = true;
        return match;
    });
    return parserNeeded ? ParseText(line) : decoded;
}

// Whether the "&" just before `at` could begin a reference, judged by what
// follows it: a letter or digit, or "#" and then a digit or "x".
function CanBeginReference(text, at) {
    const next = text.charAt(at);
    if (next === "#") return /[0-9Xx]/.test(text.charAt(at + 1));
    return /[0-9A-Za-z]/.test(next);
}

// The text that the HTML parser makes of `line` in an element's content.
// The parse happens in an inert document, and every "<" is escaped first, so
// that no element can form: the parser only decodes references.
let inert_document = null;

function ParseText(line) {
    if (inert_document === null) inert_document = document.implementation.createHTMLDocument("");
    const body = inert_document.body;
    body.innerHTML = line.replace(/</g, "&lt;");
    const text = body.textContent;
    body.textContent = "";
    return text;
}

// The display name of a catalogue record: a lifeboat by its number, any other
// place or cabin by the table's text under its key. Without that text (the
// table did not load, or lacks the key) the key itself is shown, which at
// least tells places apart.
function LocationRecordName(record) {
    if (record.parent_location === "lifeboat") return "Lifeboat " + record.name;
    const text = TranslationText(record.name);
    return text !== undefined ? text : String(record.name);
}

// Display lines of every location by numeric id, made once per catalogue and
// table. Where several records share an id the last one names it, as a walk
// of the whole catalogue would find.
function BuildLocationNames(catalogue) {
    const names = new Map();
    for (let i = 0; i < catalogue.length && catalogue[i]; i++) {
        const id = NumericValue(catalogue[i].id);
        if (!Number.isNaN(id)) names.set(id, DisplayLines(LocationRecordName(catalogue[i])));
    }
    return names;
}

// Lines naming a message's location. An id that the catalogue lacks is shown
// as stored.
function LocationLines(names, locationId) {
    const lines = names.get(NumericValue(locationId));
    if (lines !== undefined) return lines;
    return [typeof locationId === "string" || typeof locationId === "number" ? String(locationId) : "?"];
}

// The catalogue's names, remade only when the catalogue or the table changes.
let prepared_names = { catalogue: null, table: null, names: new Map() };

function PreparedLocationNames() {
    if (prepared_names.catalogue !== locations || prepared_names.table !== translation) {
        prepared_names = {
            catalogue: locations,
            table: translation,
            names: locations === null ? new Map() : BuildLocationNames(locations),
        };
    }
    return prepared_names.names;
}

// ---- Work in slices ----------------------------------------------------------
// Work that would hold the page for longer than a frame runs in slices of
// half a frame's length, each a task of its own, so that input and painting
// get their turn in between: first the rest of the current draw, then freeing the
// blocks of the previous one, then the decoding of the log. A message to a
// channel of the page's own starts the next slice at once; nested timers
// would wait at least 4 ms each.

const SLICE_MS = 8;
let slice_queued = false;
let slice_channel = null;

function QueueSlice() {
    if (slice_queued) return;
    slice_queued = true;
    PostSlice();
}

// The same, but only once the next frame is under way, so that the frame
// that shows a redraw's first blocks is not held back.
function QueueSliceAfterFrame() {
    if (slice_queued) return;
    slice_queued = true;
    if (typeof requestAnimationFrame === "function") requestAnimationFrame(PostSlice);
    else PostSlice();
}

function PostSlice() {
    if (typeof MessageChannel !== "function") {
        setTimeout(RunSlice, 0);
        return;
    }
    if (slice_channel === null) {
        slice_channel = new MessageChannel();
        slice_channel.port1.onmessage = RunSlice;
    }
    slice_channel.port2.postMessage(null);
}

function RunSlice() {
    slice_queued = false;
    const deadline = performance.now() + SLICE_MS;
    if (current_draw !== null && !current_draw.measured) MeasureGroups(current_draw);
    if (SearchSome(deadline) || DrawSome(deadline) || EmptySome(deadline) || DecodeSome(deadline)) QueueSlice();
}

// ---- The chat log as redraws read it -----------------------------------------
// Made once per log. Reading the outer records is cheap and is done for the
// whole log at once: where the walk ends (at its first empty entry) and which
// records fall on each game day, by their outer time. Decoding the messages
// is not cheap, and each record is decoded once, on first need: the records
// of a day when a redraw first shows that day, all others in background
// slices. `entries[i]` is undefined until record i is decoded, then BAD_RECORD,
// null (a record without a valid time: never shown, not bad) or its entry.
// The bad records are known once the whole log is decoded; a redraw made
// before that writes its console report then.

const BAD_RECORD = Object.freeze({ bad: true });
let prepared_log = null;

function PreparedLog() {
    if (prepared_log !== null && prepared_log.source === history) return prepared_log;
    // A log that is replaced still owes its reports: finish it first.
    if (prepared_log !== null) DecodeSome(Infinity);
    const records = history === null ? [] : history;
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
        source: history,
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
        tail: null,         // the markup after the location and clock, once made
        haystack: null,     // the folded search text, until the search index takes it
    };
}

// One slice of the background decoding, which also makes each message's
// markup, so that a day's first draw finds it ready; true while records
// remain. When the last record is done, the waiting console reports are
// written.
function DecodeSome(deadline) {
    const log = prepared_log;
    if (log === null || log.bad !== null) return false;
    const entries = log.entries;
    while (log.next < log.end) {
        if (entries[log.next] === undefined) DecodeRecord(log, log.next);
        const entry = entries[log.next];
        if (entry !== null && entry !== BAD_RECORD) MakeTail(entry);
        log.next++;
        if ((log.next & 63) === 0 && performance.now() >= deadline) return true;
    }
    const bad = [];
    for (let i = 0; i < log.end; i++) {
        if (entries[i] === BAD_RECORD) bad.push(log.records[i].message);
    }
    log.index = BuildSearchIndex(log);
    log.bad = bad;
    for (; log.reports > 0; log.reports--) WriteReport(bad);
    return false;
}

// The bad records as stored, then their count.
function WriteReport(bad) {
    for (let i = 0; i < bad.length; i++) console.log(bad[i]);
    console.log(bad.length);
}

function ReportBadRecords(log) {
    if (log.bad !== null) WriteReport(log.bad);
    else log.reports++;
}

// The messages of one day, narrowed to a location and a speaker while those
// are above 0 ("-" in the lists gives 0), in log order. Decodes the day's
// records that are not decoded yet.
function SelectMessages(log, day, location, player) {
    const list = log.days.get(NumericValue(day));
    if (list === undefined) return [];
    const keep = ListsKeep(location, player);
    const shown = [];
    for (let i = 0; i < list.length; i++) {
        if (log.entries[list[i]] === undefined) DecodeRecord(log, list[i]);
        const entry = log.entries[list[i]];
        if (entry === null || entry === BAD_RECORD) continue;
        if (keep(entry)) shown.push(entry);
    }
    return shown;
}

// Whether an entry is kept by a location and a speaker, each while above 0
// ("-" in the lists gives 0).
function ListsKeep(location, player) {
    const wantedLocation = NumericValue(location);
    const wantedPlayer = NumericValue(player);
    const byLocation = wantedLocation > 0;
    const byPlayer = wantedPlayer > 0;
    return function (entry) {
        return (!byLocation || entry.location_value === wantedLocation) && (!byPlayer || entry.speaker === wantedPlayer);
    };
}

// `lines` as markup: each line as text, "<br>" between each two; `before`
// and `after` join the first and the last line. An empty line makes no text.
const MARKUP_CHARACTER = /[&<>]/g;
const MARKUP_ESCAPE = { "&": "&amp;", "<": "&lt;", ">": "&gt;" };

function LinesMarkup(before, lines, after) {
    const last = lines.length - 1;
    let markup = "";
    for (let i = 0; i <= last; i++) {
        if (i > 0) markup += "<br>";
        const text = (i === 0 ? before : "") + lines[i] + (i === last ? after : "");
        markup += text.replace(MARKUP_CHARACTER, function (c) { return MARKUP_ESCAPE[c]; });
    }
    return markup;
}

// One message: div.chat_message > div.chat_message (in the message's colour)
// followed by a <br>, the inner block reading "(location, hh:mm:ss) " and the
// name, then ": " and the text, or for an action one space and the text. It
// is written as markup: the engine's parser makes the elements and text
// nodes faster than script does one by one, and nodes that no script holds
// are freed as soon as they leave the panel, without waiting for the garbage
// collector. The texts are escaped, so that they stay text, and the colour
// has passed MessageColour. The markup of the name and the text is made
// once, on the message's first draw or by the background decoding, whichever
// comes first, and kept in their stead.
const BLOCK_START = '<div class="chat_message"><div class="chat_message">';

function MakeTail(entry) {
    if (entry.tail !== null) return;
    const name = DisplayLines(entry.name);
    const text = DisplayLines(entry.text);
    entry.haystack = SearchText(LocationLines(PreparedLocationNames(), entry.location), name, text);
    entry.tail = '<span class="chat_name">' + LinesMarkup("", name, "") + "</span>" +
        LinesMarkup(entry.action ? " " : ": ", text, "") + "</div><br></div>";
    entry.name = null;
    entry.text = null;
}

function MessageBlockMarkup(entry, names) {
    MakeTail(entry);
    const start = entry.color === null ? BLOCK_START :
        '<div class="chat_message"><div class="chat_message" style="color: ' + entry.color + ';">';
    return start + "(" + LocationMarkup(names, entry.location) + ", " + entry.clock + ") " + entry.tail;
}

// The location's lines as markup, made once per location and catalogue: a
// busy day's redraw would otherwise escape the same few names thousands of
// times, all of it garbage by the next redraw.
let location_markup = { names: null, markup: new Map() };

function LocationMarkup(names, locationId) {
    if (location_markup.names !== names) location_markup = { names: names, markup: new Map() };
    let markup = location_markup.markup.get(locationId);
    if (markup === undefined) {
        markup = LinesMarkup("", LocationLines(names, locationId), "");
        location_markup.markup.set(locationId, markup);
    }
    return markup;
}

// ---- Drawing -----------------------------------------------------------------
// The blocks of a view go into the panel in groups of GROUP_SIZE, each group a
// wrapper `div.chat_group`, the groups and the blocks in them in order. The
// engine needs about a second to lay out a busy day's blocks all at once, and
// `content-visibility: auto` on the groups hardly helps, since it still styles
// every skipped block. So a group out of view is folded instead: its blocks
// are not displayed (see css/index.css) and the group keeps the height that
// they are expected to take; it unfolds when it comes near the panel's view.
//
// A redraw puts all its groups into the panel at once, so that the panel has
// its full height and keeps its scroll position, then fills and unfolds the
// groups in view; a day of no more than WHOLE_VIEW_BLOCKS is filled whole.
// The other groups of a bigger day are filled in background slices, in
// order, or at once when the reader scrolls to one first; those of a view
// across days only then. A day's group takes its blocks in one insertion of
// parsed markup. A newer redraw ends an unfinished one.

const GROUP_SIZE = 25;
// A view of up to this many blocks is drawn whole before its first frame (a
// few tens of milliseconds at most); a bigger one shows the groups in view
// first.
const WHOLE_VIEW_BLOCKS = 1200;
// What the panel shows beyond its own height, above and below, before the
// reader gets there.
const VIEW_MARGIN_PX = 300;
// Height of one block, measured on the page's first groups: a block is a
// line or two of text and an empty line.
let block_height = 40;
// A bigger view fills its groups only as the reader comes near them: all of
// them would hold thousands of blocks that nobody reads. Every single day
// fits below it. A view across days never fills in the background: its
// blocks are built node by node, and nodes that script made stay in memory
// until the garbage collector runs, so a search typed letter by letter
// would leave thousands of blocks behind at every keystroke. A group comes
// into view folded either way and is unfolded by the observer, so filling it
// then costs one group's blocks.
const BACKGROUND_FILL_BLOCKS = 8000;
let current_draw = null;

function StartDraw(content, entries, names, scrollTop, viewHeight, voyage) {
    const draw = {
        entries: entries,
        names: names,
        voyage: voyage,         // null for one day, else { terms } of a view across days
        groups: [],
        by_wrapper: new Map(),
        next: 0,                // the next group that the background fills
        measured: false,        // whether the groups in view have been measured
        observer: null,
    };
    const folding = typeof IntersectionObserver === "function";
    const groupHeight = GROUP_SIZE * block_height;
    const first = Math.floor((scrollTop - VIEW_MARGIN_PX) / groupHeight);
    const last = Math.floor((scrollTop + viewHeight + VIEW_MARGIN_PX) / groupHeight);
    const all = document.createDocumentFragment();
    for (let start = 0; start < entries.length; start += GROUP_SIZE) {
        const group = {
            wrapper: document.createElement("div"),
            start: start,
            count: Math.min(GROUP_SIZE, entries.length - start),
            filled: false,
            folded: false,
        };
        const index = draw.groups.length;
        if (folding && (index < first || index > last)) {
            Fold(group);
        } else {
            OpenWrapper(group.wrapper);
            FillGroup(draw, group);
        }
        draw.groups.push(group);
        draw.by_wrapper.set(group.wrapper, group);
        all.appendChild(group.wrapper);
    }
    content.appendChild(all);
    current_draw = draw;
    if (!folding) return;
    draw.observer = new IntersectionObserver(function (seen) { GroupsSeen(draw, seen); }, {
        root: chat_bar.getScrollElement(),
        rootMargin: VIEW_MARGIN_PX + "px 0px",
    });
    for (const group of draw.groups) {
        if (group.folded) draw.observer.observe(group.wrapper);
    }
}

// Ends the current draw. Its groups have left the panel, or are about to;
// the blocks in them are freed in background slices. (A group is held by
// script, so it would keep its blocks until the garbage collector runs.)
let groups_to_empty = [];

function EndDraw() {
    if (current_draw === null) return;
    if (current_draw.observer !== null) current_draw.observer.disconnect();
    for (const group of current_draw.groups) {
        if (group.filled) groups_to_empty.push(group.wrapper);
    }
    current_draw = null;
}

function EmptySome(deadline) {
    while (groups_to_empty.length > 0) {
        if (performance.now() >= deadline) return true;
        groups_to_empty.pop().textContent = "";
    }
    return false;
}

function FillGroup(draw, group) {
    if (draw.voyage !== null) {
        FillVoyageGroup(draw, group);
        return;
    }
    let markup = "";
    for (let i = group.start; i < group.start + group.count; i++) {
        markup += MessageBlockMarkup(draw.entries[i], draw.names);
    }
    group.wrapper.innerHTML = markup;
    group.filled = true;
}

// The class and the height go in as attributes, so that script makes no
// class-list or style objects for the thousands of folded groups of a view
// across days: each would stay in memory until the garbage collector runs.
function Fold(group) {
    group.wrapper.className = "chat_group chat_folded";
    group.wrapper.setAttribute("style", "height: " + Math.round(group.count * block_height) + "px;");
    group.folded = true;
}

function OpenWrapper(wrapper) {
    wrapper.className = "chat_group";
    wrapper.removeAttribute("style");
}

function Unfold(draw, group) {
    if (!group.filled) FillGroup(draw, group);
    if (!group.folded) return;
    if (draw.observer !== null) draw.observer.unobserve(group.wrapper);
    OpenWrapper(group.wrapper);
    group.folded = false;
}

// Unfolds the groups that came near the view, filling them first if need be.
// Where an unfolded group above the view turns out taller or shorter than
// its estimate, the scroll position moves with it, so that what the reader
// sees stays put.
function GroupsSeen(draw, seen) {
    if (draw !== current_draw) return;
    const scroller = chat_bar.getScrollElement();
    for (const sighting of seen) {
        const group = draw.by_wrapper.get(sighting.target);
        if (!sighting.isIntersecting || group === undefined || !group.folded) continue;
        const estimated = group.wrapper.offsetHeight;
        Unfold(draw, group);
        const above = group.wrapper.getBoundingClientRect().top < scroller.getBoundingClientRect().top;
        if (above) scroller.scrollTop += group.wrapper.offsetHeight - estimated;
    }
}

// After the first groups have been painted: their real height gives the
// folded groups of the next draws a better estimate. The folded groups of
// this draw keep theirs: resizing them all would lay the whole panel out
// again in the very next frame.
function MeasureGroups(draw) {
    draw.measured = true;
    let height = 0;
    let count = 0;
    draw.groups.forEach(function (group) {
        if (group.folded) return;
        height += group.wrapper.offsetHeight;
        count += group.count;
    });
    if (count === 0 || height === 0) return;
    block_height = height / count;
}

// Whether `draw` fills all its groups in background slices: a day of up to
// BACKGROUND_FILL_BLOCKS does; a bigger day and every view across days fill
// a group only when it comes into view.
function FillsInBackground(draw) {
    return draw.voyage === null && draw.entries.length <= BACKGROUND_FILL_BLOCKS;
}

// One slice of the current draw: fills the next groups in order; true while
// groups remain unfilled.
function DrawSome(deadline) {
    const draw = current_draw;
    if (draw === null || !FillsInBackground(draw)) return false;
    while (draw.next < draw.groups.length) {
        const group = draw.groups[draw.next];
        if (!group.filled) {
            if (performance.now() >= deadline) return true;
            FillGroup(draw, group);
        }
        draw.next++;
    }
    return false;
}

// Redraws the panel in full. Before the log has arrived this only empties it.
// Every redraw reports the whole log's bad records and then their count on
// the console, whatever the day and the filters; until the whole log is
// decoded, the report waits for it.
function ShowHistory(day, location, player) {
    const view = PanelView();
    const content = chat_bar.getContentElement();
    EndDraw();
    content.textContent = "";
    const log = PreparedLog();
    const shown = SelectMessages(log, day, location, player);
    DrawEntries(content, shown, view, null);
    ShowDayStatus(day, shown.length);
    ReportBadRecords(log);
    QueueSliceAfterFrame();
    RememberViewSoon();
}

// The panel's scroll position and height, read before a redraw empties it:
// read after, they would cost a layout and find the position lost.
function PanelView() {
    const scroller = chat_bar.getScrollElement();
    return { top: scroller.scrollTop, height: scroller.clientHeight };
}

// Puts `shown` into the emptied panel. A day keeps the scroll position of
// `view`, a view across days starts at its top, unless a message waits to be
// placed (a jump, a view given back).
function DrawEntries(content, shown, view, voyage) {
    const anchor = pending_anchor;
    pending_anchor = null;
    if (shown.length === 0) {
        ClearStrip();
        return;
    }
    const at = anchor === null ? -1 : shown.findIndex(function (entry) { return entry.record === anchor.record; });
    let scrollTop = voyage === null ? view.top : 0;
    if (at >= 0) scrollTop = Math.max(0, at * block_height - (anchor.offset === null ? view.height / 2 : anchor.offset));
    StartDraw(content, shown, PreparedLocationNames(), scrollTop, view.height, voyage);
    // A small day is filled whole at once; DrawSome leaves a view across days
    // to the groups that come into view.
    if (shown.length <= WHOLE_VIEW_BLOCKS) DrawSome(Infinity);
    if (at >= 0) PlaceEntry(current_draw, at, anchor);
    else if (voyage !== null) chat_bar.getScrollElement().scrollTop = 0;
    MakeStrip(shown, voyage !== null);
}

// ---- Search text --------------------------------------------------------------
// A query matches the text as the reader sees it (references decoded, "<br>"
// a line break, the action form as shown), plus the speaker's name and the
// location name, all folded alike: lower case for Latin and Cyrillic, "ё"
// read as "е", every run of white space as one blank. A query is read as
// words, each of which must occur, and parts in double quotes, each an exact
// phrase; never as markup or as a pattern.

const WHITE_SPACE_RUN = /\s+/g;
const WHITE_SPACE = /\s/;
const YO = /ё/g;
// Between the location, the name and the text of one message, so that no
// phrase runs from one into the next; between two messages the corpus has a
// line feed, which folded text never holds.
const FIELD_BREAK = "\u0001";
const FIELD_BREAKS = /\u0001/g;
const QUOTES = /[“”„]/g;

// Lower case as queries and texts are compared: "ё" read as "е".
function LowerText(text) {
    return text.toLowerCase().replace(YO, "е");
}

function FoldText(text) {
    return LowerText(text).replace(WHITE_SPACE_RUN, " ");
}

// The folded terms of a query, each once; none for a query without words.
function QueryTerms(query) {
    const terms = [];
    const parts = String(query).replace(QUOTES, "\"").split("\"");
    for (let i = 0; i < parts.length; i++) {
        const folded = FoldText(parts[i].replace(FIELD_BREAKS, " ")).trim();
        if (folded === "") continue;
        const words = i % 2 === 1 ? [folded] : folded.split(" ");
        for (const word of words) {
            if (terms.indexOf(word) < 0) terms.push(word);
        }
    }
    return terms;
}

// What a message is searched by: its location, name and text as display
// lines, each field folded.
function SearchText(locationLines, nameLines, textLines) {
    return FoldText(locationLines.join(" ")) + FIELD_BREAK + FoldText(nameLines.join(" ")) +
        FIELD_BREAK + FoldText(textLines.join(" "));
}

// Where the terms occur in `text`: [start, end) ranges of `text`, in order,
// overlapping ones merged.
function MatchRanges(text, terms) {
    const lower = LowerText(text);
    // Most fields of a result hold no term at all.
    const whole = lower.replace(WHITE_SPACE_RUN, " ");
    if (!terms.some(function (term) { return whole.indexOf(term) >= 0; })) return [];
    // Where lower case changes a text's length (a rare letter or two), each
    // character is folded on its own.
    const places = lower.length === text.length ? BlankRunPlaces(text, lower) : CharacterPlaces(text);
    const ranges = [];
    for (const term of terms) {
        for (let at = places.folded.indexOf(term); at >= 0; at = places.folded.indexOf(term, at + 1)) {
            const last = places.source(at + term.length - 1);
            ranges.push([places.source(at), last + (text.codePointAt(last) > 0xffff ? 2 : 1)]);
        }
    }
    ranges.sort(function (a, b) { return a[0] - b[0]; });
    const merged = [];
    for (const range of ranges) {
        const previous = merged[merged.length - 1];
        if (previous !== undefined && range[0] <= previous[1]) previous[1] = Math.max(previous[1], range[1]);
        else merged.push(range);
    }
    return merged;
}

// `text` folded, given its `lower` case of the same length: only the runs of
// white space move what follows them. `source(k)` is where folded character
// k came from; each piece begins at `folded_at[i]` folded and `text_at[i]` in
// `text`.
function BlankRunPlaces(text, lower) {
    const folded_at = [];
    const text_at = [];
    let folded = "";
    let at = 0;
    const piece = function (start, end, pieceText) {
        folded_at.push(folded.length);
        text_at.push(start);
        folded += pieceText;
        at = end;
    };
    for (const run of text.matchAll(WHITE_SPACE_RUN)) {
        if (run.index > at) piece(at, run.index, lower.slice(at, run.index));
        piece(run.index, run.index + run[0].length, " ");
    }
    if (at < text.length) piece(at, text.length, lower.slice(at));
    return {
        folded: folded,
        source: function (k) {
            const i = LastAtOrBefore(folded_at, k, folded_at.length);
            return text_at[i] + (k - folded_at[i]);
        },
    };
}

function CharacterPlaces(text) {
    let folded = "";
    const from = [];
    let blank = false;
    for (let i = 0; i < text.length;) {
        const size = text.codePointAt(i) > 0xffff ? 2 : 1;
        const character = text.slice(i, i + size);
        if (WHITE_SPACE.test(character)) {
            if (!blank) {
                folded += " ";
                from.push(i);
            }
            blank = true;
        } else {
            const lower = LowerText(character);
            folded += lower;
            for (let k = 0; k < lower.length; k++) from.push(i);
            blank = false;
        }
        i += size;
    }
    return { folded: folded, source: function (k) { return from[k]; } };
}

// ---- The search index ---------------------------------------------------------
// Made once the whole log is decoded: the folded search texts of every shown
// message in log order, joined into one string, so that a term is found by
// the engine's own string search over the whole voyage at once. `starts[k]`
// is where message k begins; one past the end closes the last.

function BuildSearchIndex(log) {
    const entries = [];
    const parts = [];
    for (let i = 0; i < log.end; i++) {
        const entry = log.entries[i];
        if (entry === null || entry === BAD_RECORD) continue;
        MakeTail(entry);
        entries.push(entry);
        parts.push(entry.haystack);
        entry.haystack = null;
    }
    const starts = new Int32Array(parts.length + 1);
    let at = 0;
    for (let k = 0; k < parts.length; k++) {
        starts[k] = at;
        at += parts[k].length + 1;
    }
    starts[parts.length] = at;
    return { corpus: parts.join("\n"), starts: starts, entries: entries };
}

// The last index below `end` whose value in the ascending `sorted` is at
// most `value`; 0 when there is none.
function LastAtOrBefore(sorted, value, end) {
    let low = 0;
    let high = end - 1;
    while (low < high) {
        const middle = (low + high + 1) >> 1;
        if (sorted[middle] <= value) low = middle;
        else high = middle - 1;
    }
    return low;
}

// The messages (index positions, in log order) that hold every term: the
// longest term is looked for through the corpus, each message found is
// checked for the others. Resumable: false when the deadline came first.
function ScanSome(job, index, deadline) {
    const corpus = index.corpus;
    const starts = index.starts;
    const first = job.terms[0];
    const others = job.terms.slice(1);
    for (let steps = 1; ; steps++) {
        const found = corpus.indexOf(first, job.position);
        if (found < 0) return true;
        // The message whose text holds the match; the last start closes the corpus.
        const message = LastAtOrBefore(starts, found, starts.length - 1);
        const end = starts[message + 1];
        if (others.length === 0 || HoldsAll(corpus.slice(starts[message], end - 1), others)) job.found.push(message);
        job.position = end;
        if ((steps & 255) === 0 && performance.now() >= deadline) return false;
    }
}

function HoldsAll(text, terms) {
    for (const term of terms) {
        if (text.indexOf(term) < 0) return false;
    }
    return true;
}

// ---- Views across days ---------------------------------------------------------
// Besides one day, the panel shows the whole voyage ("All days") or every
// message that holds a query, both narrowed by the two lists and in log
// order, each block with its day before the clock and a line at each new
// day. The clock of such a block, and of a block in a day narrowed by a
// list, shows the message in its conversation: its day with both lists on
// "-", the message in the middle of the panel. "Back" returns from there.

let all_days = false;
let search_query = "";          // the query as typed, "" while no search runs
let search_job = null;          // the search under way, replaced by a newer one
let view_before_search = null;  // what Esc or the clear control give back
let back_views = [];            // views left by jumps, the latest last
let pending_anchor = null;      // { record, offset (null: centred), mark } for the next draw
let marked_block = null;

const BACK_VIEWS_KEPT = 50;
const MARK_MS = 2000;

function DayLabel(dayOfMonth) {
    return dayOfMonth + " of Nov.";
}

function ShortDayLabel(dayOfMonth) {
    return dayOfMonth + " Nov.";
}

function CountText(count, one, many) {
    return count.toLocaleString("en-US") + " " + (count === 1 ? one : many);
}

// Redraws whatever view the controls now ask for.
function ShowView() {
    if (search_query !== "") StartSearch();
    else if (all_days) ShowVoyage(null);
    else ShowHistory(day, player_location, player_player);
}

// A day chosen by its button ends a search and the whole voyage.
function LeaveVoyage() {
    all_days = false;
    pending_anchor = null;
    if (search_query === "") return;
    ForgetSearch();
    document.getElementById("search").value = "";
}

function ForgetSearch() {
    search_query = "";
    search_job = null;
    view_before_search = null;
}

// Both lists and the view state behind them.
function SetLists(location, player) {
    player_location = location;
    player_player = player;
    document.getElementById("location").value = String(NumericValue(location) > 0 ? location : 0);
    document.getElementById("player").value = String(NumericValue(player) > 0 ? player : 0);
}

function DayViewNarrowed() {
    return !all_days && search_query === "" && (NumericValue(player_location) > 0 || NumericValue(player_player) > 0);
}

// Every shown message of the log, in order; decodes what is left first.
function VoyageEntries(log) {
    if (log.index === null) DecodeSome(Infinity);
    return log.index === null ? [] : log.index.entries;
}

// Draws every message across days, or a search's { entries, terms, query },
// narrowed by the lists, with the terms marked.
function ShowVoyage(search) {
    const view = PanelView();
    const content = chat_bar.getContentElement();
    EndDraw();
    content.textContent = "";
    if (history === null) {
        SetStatus([]);
        return;
    }
    const shown = (search === null ? VoyageEntries(PreparedLog()) : search.entries)
        .filter(ListsKeep(player_location, player_player));
    DrawEntries(content, shown, view, { terms: search === null ? [] : search.terms });
    ShowVoyageStatus(shown, search === null ? null : search.query);
    QueueSliceAfterFrame();
    RememberViewSoon();
}

function FillVoyageGroup(draw, group) {
    const blocks = document.createDocumentFragment();
    for (let i = group.start; i < group.start + group.count; i++) {
        const entry = draw.entries[i];
        if (OpensDay(draw.entries, i)) blocks.appendChild(DaySeparator(entry.day));
        blocks.appendChild(VoyageBlock(entry, draw.names, draw.voyage.terms));
    }
    group.wrapper.appendChild(blocks);
    group.filled = true;
}

// Whether the `at`th of a view's entries is the first of its day there.
function OpensDay(entries, at) {
    return at === 0 || entries[at - 1].day !== entries[at].day;
}

function DaySeparatorText(dayOfMonth) {
    return "— " + DayLabel(dayOfMonth) + " —";
}

function DaySeparator(dayOfMonth) {
    const line = document.createElement("div");
    line.className = "chat_day";
    line.textContent = DaySeparatorText(dayOfMonth);
    return line;
}

// A block as in a day, with the day before the clock and the clock a link;
// built from text nodes, the terms inside `mark` elements.
function VoyageBlock(entry, names, terms) {
    const lines = MessageLines(entry);
    const outer = document.createElement("div");
    outer.className = "chat_message";
    outer.setAttribute("data-record", String(entry.record));
    const inner = document.createElement("div");
    inner.className = "chat_message";
    if (entry.color !== null) inner.setAttribute("style", "color: " + entry.color + ";");
    inner.append("(");
    AppendMarked(inner, LocationLines(names, entry.location), terms);
    inner.append(", ");
    const clock = document.createElement("a");
    clock.className = "chat_clock";
    clock.href = "#";
    clock.title = "Show in its conversation";
    clock.textContent = ShortDayLabel(entry.day) + " " + entry.clock;
    inner.append(clock, ") ");
    const name = document.createElement("span");
    name.className = "chat_name";
    AppendMarked(name, lines.name, terms);
    inner.append(name, entry.action ? " " : ": ");
    AppendMarked(inner, lines.text, terms);
    outer.appendChild(inner);
    outer.appendChild(document.createElement("br"));
    return outer;
}

// Display lines into `parent` as text nodes with a <br> between lines and
// the terms marked. A line feed inside a line shows as a blank, as in the
// day's blocks; here it would be taken for a line break.
function AppendMarked(parent, lines, terms) {
    const text = ShownLines(lines);
    let at = 0;
    const ranges = terms.length === 0 ? [] : MatchRanges(text, terms);
    for (const [start, end] of ranges) {
        AppendLines(parent, text.slice(at, start));
        const mark = document.createElement("mark");
        AppendLines(mark, text.slice(start, end));
        parent.appendChild(mark);
        at = end;
    }
    AppendLines(parent, text.slice(at));
}

function AppendLines(parent, text) {
    const lines = text.split("\n");
    for (let i = 0; i < lines.length; i++) {
        if (i > 0) parent.appendChild(document.createElement("br"));
        if (lines[i] !== "") parent.append(lines[i]);
    }
}

// ---- Searching -------------------------------------------------------------------
// The search runs in slices like a draw, so that typing never waits for it;
// a newer query replaces the job under way, so a stale result is never drawn.

function StartSearch() {
    const terms = QueryTerms(search_query);
    terms.sort(function (a, b) { return b.length - a.length; });
    search_job = { terms: terms, query: search_query.trim(), position: 0, found: [] };
    SetStatus(["Searching…"]);
    QueueSlice();
}

// One slice of the search under way; true while it goes on.
function SearchSome(deadline) {
    const job = search_job;
    if (job === null) return false;
    if (history === null) {
        search_job = null;
        return false;
    }
    const log = PreparedLog();
    if (log.index === null) {
        DecodeSome(deadline);
        return true;
    }
    if (!ScanSome(job, log.index, deadline)) return true;
    search_job = null;
    const entries = job.found.map(function (message) { return log.index.entries[message]; });
    ShowVoyage({ entries: entries, terms: job.terms, query: job.query });
    return false;
}

function SearchTyped() {
    const query = document.getElementById("search").value;
    if (QueryTerms(query).length === 0) {
        EndSearch(false);
        return;
    }
    if (search_query === "") view_before_search = CurrentView();
    search_query = query;
    pending_anchor = null;
    StartSearch();
}

// Ends the search and gives back the view that it replaced.
function EndSearch(clearField) {
    if (clearField) document.getElementById("search").value = "";
    if (search_query === "") return;
    const before = view_before_search;
    ForgetSearch();
    if (before !== null) RestoreView(before);
    else ShowView();
}

// ---- Jumps and Back -----------------------------------------------------------

function CurrentView() {
    return {
        all_days: all_days,
        day: day,
        location: player_location,
        player: player_player,
        query: search_query,
        before_search: view_before_search,
        anchor: CurrentAnchor(),
    };
}

function RestoreView(view) {
    all_days = view.all_days;
    day = view.day;
    SetLists(view.location, view.player);
    search_query = view.query;
    view_before_search = view.before_search;
    search_job = null;
    // A field holding no words stays as typed when the view has no query.
    const field = document.getElementById("search");
    if (view.query !== "" || QueryTerms(field.value).length > 0) field.value = view.query;
    pending_anchor = view.anchor;
    // A day or the whole voyage places it now, a search once it is drawn.
    ShowView();
}

// The first message at least partly in view and how far its top lies below
// the view's top (negative when it begins above).
function CurrentAnchor() {
    const draw = current_draw;
    if (draw === null) return null;
    const viewTop = chat_bar.getScrollElement().getBoundingClientRect().top;
    const g = FirstGroupPast(draw.groups, viewTop, "bottom");
    if (g === draw.groups.length) return null;
    const group = draw.groups[g];
    // Found by halving, so that script touches only a few of the group's
    // blocks: a block touched by script keeps its nodes, even once it has
    // left the panel, until the garbage collector runs.
    const children = group.wrapper.children;
    const at = group.folded ? children.length :
        FirstBoxPast(children.length, function (i) { return children[i].getBoundingClientRect(); }, viewTop, "bottom");
    if (at < children.length) {
        // In a view across days a day's line stands before its first block.
        const child = children[at];
        const block = child.matches("div.chat_day") ? child.nextElementSibling : child;
        const record = draw.voyage === null ? draw.entries[group.start + at].record :
            Number(block.getAttribute("data-record"));
        return { record: record, offset: block.getBoundingClientRect().top - viewTop, mark: false };
    }
    const box = group.wrapper.getBoundingClientRect();
    return { record: draw.entries[group.start].record, offset: box.top - viewTop, mark: false };
}

// The first of `count` boxes standing in order on the screen whose `edge`
// ("top" or "bottom") lies below `y`, or `count` when none does; `box(i)`
// gives the ith.
function FirstBoxPast(count, box, y, edge) {
    let low = 0;
    let high = count;
    while (low < high) {
        const middle = (low + high) >> 1;
        if (box(middle)[edge] > y) high = middle;
        else low = middle + 1;
    }
    return low;
}

function FirstGroupPast(groups, y, edge) {
    return FirstBoxPast(groups.length, function (g) { return groups[g].wrapper.getBoundingClientRect(); }, y, edge);
}

function GroupBlocks(group) {
    return Array.prototype.filter.call(group.wrapper.children, function (child) {
        return child.classList.contains("chat_message");
    });
}

// Shows the `at`th message of the draw `offset` pixels below the view's top
// (in the middle when null), its group filled and unfolded first.
function PlaceEntry(draw, at, anchor) {
    const group = draw.groups[Math.floor(at / GROUP_SIZE)];
    Unfold(draw, group);
    const block = GroupBlocks(group)[at - group.start];
    const scroller = chat_bar.getScrollElement();
    const top = block.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
    const offset = anchor.offset === null ? (scroller.clientHeight - block.offsetHeight) / 2 : anchor.offset;
    scroller.scrollTop = Math.max(0, top - offset);
    if (anchor.mark) MarkBlock(block);
}

function MarkBlock(block) {
    if (marked_block !== null) marked_block.classList.remove("chat_target");
    marked_block = block;
    block.classList.add("chat_target");
    setTimeout(function () {
        block.classList.remove("chat_target");
        if (marked_block === block) marked_block = null;
    }, MARK_MS);
}

// Shows a message in its conversation: its day, both lists on "-", the
// message in the middle of the panel and marked for a moment.
function JumpToRecord(record) {
    const log = PreparedLog();
    const entry = log.entries[record];
    if (entry === undefined || entry === null || entry === BAD_RECORD) return;
    back_views.push(CurrentView());
    if (back_views.length > BACK_VIEWS_KEPT) back_views.shift();
    LeaveVoyage();
    SetLists(0, 0);
    day = entry.day;
    pending_anchor = { record: record, offset: null, mark: true };
    ShowHistory(day, player_location, player_player);
    ShowBack();
}

function GoBack() {
    const view = back_views.pop();
    if (view === undefined) return;
    RestoreView(view);
    ShowBack();
}

function ShowBack() {
    document.getElementById("history_back").hidden = back_views.length === 0;
}

// The record of a block in the panel.
function BlockRecord(block) {
    const stored = block.getAttribute("data-record");
    if (stored !== null) return Number(stored);
    const draw = current_draw;
    const group = draw === null ? undefined : draw.by_wrapper.get(block.parentNode);
    if (group === undefined) return -1;
    const entry = draw.entries[group.start + GroupBlocks(group).indexOf(block)];
    return entry === undefined ? -1 : entry.record;
}

// In a narrowed day the blocks keep their plain form, so the clock there is
// found by the caret: the last "hh:mm:ss" of the text just before the name.
function DayClockAt(x, y) {
    if (!DayViewNarrowed() || typeof document.caretRangeFromPoint !== "function") return null;
    const caret = document.caretRangeFromPoint(x, y);
    if (caret === null) return null;
    const text = caret.startContainer;
    const name = text.nextSibling;
    if (text.nodeType !== Node.TEXT_NODE || name === null || name.nodeType !== Node.ELEMENT_NODE ||
        !name.classList.contains("chat_name") || text.data.length < 10) {
        return null;
    }
    const block = text.parentNode.parentNode;
    if (block === null || block.parentNode === null || !block.parentNode.classList.contains("chat_group")) return null;
    const clock = document.createRange();
    clock.setStart(text, text.data.length - 10);
    clock.setEnd(text, text.data.length - 2);
    for (const box of clock.getClientRects()) {
        if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) return { range: clock, block: block };
    }
    return null;
}

function PanelClicked(event) {
    const link = event.target.closest("a.chat_clock");
    if (link !== null) {
        event.preventDefault();
        JumpToRecord(BlockRecord(link.closest("div.chat_message[data-record]")));
        return;
    }
    const clock = DayClockAt(event.clientX, event.clientY);
    if (clock !== null) JumpToRecord(BlockRecord(clock.block));
}

function PanelHovered(event) {
    const clock = DayClockAt(event.clientX, event.clientY);
    const panel = document.getElementById("history_chat");
    panel.classList.toggle("chat_clock_hover", clock !== null);
    if (clock !== null) panel.title = "Show in its conversation";
    else panel.removeAttribute("title");
    if (typeof CSS !== "undefined" && CSS.highlights && typeof Highlight === "function") {
        if (clock !== null) CSS.highlights.set("chat_clock_hover", new Highlight(clock.range));
        else CSS.highlights.delete("chat_clock_hover");
    }
}

// ---- The status line -------------------------------------------------------------
// Says what the panel shows; in a view across days each day's count is a
// link to that day's first message there.

function SetStatus(parts) {
    const status = document.getElementById("history_status");
    status.textContent = "";
    for (const part of parts) {
        if (typeof part === "string") {
            status.appendChild(document.createTextNode(part));
            continue;
        }
        const link = document.createElement("a");
        link.href = "#";
        link.className = "status_day";
        link.setAttribute("data-day", String(part.day));
        link.title = part.title;
        link.textContent = part.text;
        status.appendChild(link);
    }
}

function ShowDayStatus(shownDay, count) {
    if (history === null) SetStatus([]);
    else SetStatus([DayLabel(NumericValue(shownDay)) + " · " + CountText(count, "message", "messages")]);
}

// `query` is null for the whole voyage.
function ShowVoyageStatus(shown, query) {
    if (query !== null && shown.length === 0) {
        SetStatus(["No message contains “" + query + "”"]);
        return;
    }
    const counts = new Map();
    for (const entry of shown) counts.set(entry.day, (counts.get(entry.day) || 0) + 1);
    const parts = [(query === null ? "All days · " : "") + CountText(shown.length, "message", "messages") +
        " on " + CountText(counts.size, "day", "days") + (counts.size > 0 ? ": " : "")];
    let first = true;
    for (const [shownDay, count] of counts) {
        if (!first) parts.push(" · ");
        first = false;
        parts.push({
            day: shownDay,
            text: shownDay + ": " + count.toLocaleString("en-US"),
            title: DayLabel(shownDay) + " · " + CountText(count, "message", "messages"),
        });
    }
    SetStatus(parts);
}

// Scrolls a view across days to the line that opens `shownDay`.
function ScrollToDay(shownDay) {
    const draw = current_draw;
    if (draw === null || draw.voyage === null) return;
    const at = draw.entries.findIndex(function (entry) { return entry.day === shownDay; });
    if (at < 0) return;
    PlaceEntry(draw, at, { offset: 0, mark: false });
    const group = draw.groups[Math.floor(at / GROUP_SIZE)];
    const line = GroupBlocks(group)[at - group.start].previousElementSibling;
    if (line !== null && line.classList.contains("chat_day")) {
        const scroller = chat_bar.getScrollElement();
        scroller.scrollTop += line.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
    }
}

function WireVoyageControls() {
    const field = document.getElementById("search");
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
    document.getElementById("all_days").addEventListener("click", function () {
        all_days = true;
        pending_anchor = null;
        ShowView();
    });
    document.getElementById("history_back").addEventListener("click", function (event) {
        event.preventDefault();
        GoBack();
    });
    document.getElementById("history_status").addEventListener("click", function (event) {
        const link = event.target.closest("a.status_day");
        if (link === null) return;
        event.preventDefault();
        ScrollToDay(Number(link.getAttribute("data-day")));
    });
    const panel = document.getElementById("history_chat");
    const scroller = chat_bar.getScrollElement();
    scroller.addEventListener("scroll", RememberViewSoon, { passive: true });
    scroller.addEventListener("scroll", DrawStripSoon, { passive: true });
    panel.addEventListener("click", PanelClicked);
    panel.addEventListener("mousemove", PanelHovered);
    const canvas = document.getElementById("history_strip");
    canvas.addEventListener("mousemove", StripHovered);
    canvas.addEventListener("click", StripClicked);
    window.addEventListener("resize", DrawStripSoon);
    document.getElementById("reading_mode").addEventListener("click", function (event) {
        event.preventDefault();
        SetReadingMode(!reading_mode);
    });
    document.addEventListener("keydown", KeyPressed);
}

// ---- The view in the page's address ------------------------------------------
// The view (day or all days, both lists, the query, the first message in
// view) is kept in the address's fragment, so that a page loaded again after
// its process ended comes back where the reader was. The asset scheme never
// sees a fragment, and nothing is written anywhere else.

const REMEMBER_DELAY_MS = 250;
let remember_timer = null;

function ViewAddress() {
    const view = CurrentView();
    const fields = new URLSearchParams();
    fields.set("view", view.all_days ? "all" : String(NumericValue(view.day)));
    if (NumericValue(view.location) > 0) fields.set("location", String(NumericValue(view.location)));
    if (NumericValue(view.player) > 0) fields.set("player", String(NumericValue(view.player)));
    if (view.query !== "") fields.set("q", view.query);
    if (view.anchor !== null) fields.set("at", view.anchor.record + "," + Math.round(view.anchor.offset));
    return "#" + fields.toString();
}

// Soon after a change or a scroll, once the panel has settled.
function RememberViewSoon() {
    if (remember_timer !== null || history === null) return;
    remember_timer = setTimeout(function () {
        remember_timer = null;
        window.history.replaceState(null, "", ViewAddress());
    }, REMEMBER_DELAY_MS);
}

// The view that the address names, or null when it names none. Anything
// that is not a view of this page (an unknown day, a list value without an
// option) is left at its start.
function AddressView(fragment) {
    const fields = new URLSearchParams(fragment.replace(/^#/, ""));
    const shown = fields.get("view");
    if (shown === null) return null;
    const view = { all_days: shown === "all", day: 12, location: 0, player: 0, query: "", before_search: null, anchor: null };
    if (!view.all_days && document.querySelector('.deck_button[data-day="' + Number(shown) + '"]') !== null) {
        view.day = Number(shown);
    }
    for (const list of ["location", "player"]) {
        const value = fields.get(list);
        if (value !== null && /^[0-9]+$/.test(value) &&
            document.querySelector("#" + list + ' option[value="' + value + '"]') !== null) {
            view[list] = value;
        }
    }
    const query = fields.get("q");
    if (query !== null && QueryTerms(query).length > 0) view.query = query;
    const at = /^([0-9]+),(-?[0-9]+)$/.exec(fields.get("at") || "");
    if (at !== null) view.anchor = { record: Number(at[1]), offset: Number(at[2]), mark: false };
    return view;
}

// ---- The strip: the view's messages over time ---------------------------------
// One bar per quarter of an hour of a day's view, or per game day of a view
// across days, as tall as the number of the view's messages there, and a
// marker over the part that the panel shows.

const STRIP_MINUTES = 15;
const STRIP_BAR = "#7a6234";
const STRIP_MARKER = "rgba(176, 138, 46, 0.35)";
let strip = null;   // { counts, first, across_days }, for the view drawn last

// The slice of the strip that an entry falls in.
function StripSlice(entry, acrossDays) {
    if (acrossDays) return entry.day - 12;
    const hours = Number(entry.clock.slice(0, 2));
    const minutes = Number(entry.clock.slice(3, 5));
    return hours * (60 / STRIP_MINUTES) + Math.floor(minutes / STRIP_MINUTES);
}

function MakeStrip(entries, acrossDays) {
    const slices = acrossDays ? 10 : 24 * 60 / STRIP_MINUTES;
    const counts = new Array(slices).fill(0);
    const first = new Array(slices).fill(-1);
    for (let i = 0; i < entries.length; i++) {
        const slice = StripSlice(entries[i], acrossDays);
        if (slice < 0 || slice >= slices) continue;
        if (counts[slice] === 0) first[slice] = i;
        counts[slice]++;
    }
    strip = { counts: counts, first: first, across_days: acrossDays };
    // In the next frame, whose layout finds where the panel reads.
    DrawStripSoon();
}

function ClearStrip() {
    strip = null;
    DrawStripSoon();
}

// The entries of the current draw that the panel shows, to a group.
function VisibleEntries() {
    const draw = current_draw;
    if (draw === null || draw.groups.length === 0) return null;
    const view = chat_bar.getScrollElement().getBoundingClientRect();
    const groups = draw.groups;
    const top = Math.min(FirstGroupPast(groups, view.top, "bottom"), groups.length - 1);
    const bottom = Math.max(top, FirstGroupPast(groups, view.bottom, "top") - 1);
    return [groups[top].start, groups[bottom].start + groups[bottom].count - 1];
}

function DrawStrip() {
    const canvas = document.getElementById("history_strip");
    // A strip that is not laid out (or a document without layout) has nothing to draw on.
    const width = canvas.clientWidth;
    if (width === 0) return;
    const context = canvas.getContext("2d");
    if (canvas.width !== width) canvas.width = width;
    context.clearRect(0, 0, canvas.width, canvas.height);
    if (strip === null) return;
    const slices = strip.counts.length;
    const most = Math.max.apply(null, strip.counts);
    const step = width / slices;
    context.fillStyle = STRIP_BAR;
    for (let k = 0; k < slices; k++) {
        if (strip.counts[k] === 0) continue;
        const height = Math.max(1, Math.round(strip.counts[k] / most * canvas.height));
        context.fillRect(Math.floor(k * step), canvas.height - height, Math.max(1, Math.floor(step) - 1), height);
    }
    const shown = VisibleEntries();
    if (shown === null) return;
    const from = StripSlice(current_draw.entries[shown[0]], strip.across_days);
    const to = StripSlice(current_draw.entries[shown[1]], strip.across_days);
    context.fillStyle = STRIP_MARKER;
    context.fillRect(Math.floor(from * step), 0, Math.ceil((to - from + 1) * step), canvas.height);
}

let strip_frame_queued = false;

function DrawStripSoon() {
    if (strip_frame_queued || typeof requestAnimationFrame !== "function") return;
    strip_frame_queued = true;
    requestAnimationFrame(function () {
        strip_frame_queued = false;
        DrawStrip();
    });
}

function StripSliceAt(event) {
    const canvas = document.getElementById("history_strip");
    if (strip === null || canvas.clientWidth === 0) return -1;
    const slice = Math.floor(event.offsetX / canvas.clientWidth * strip.counts.length);
    return slice >= 0 && slice < strip.counts.length ? slice : -1;
}

function StripLabel(slice) {
    const count = CountText(strip.counts[slice], "message", "messages");
    if (strip.across_days) return DayLabel(12 + slice) + " · " + count;
    const start = slice * STRIP_MINUTES;
    const end = start + STRIP_MINUTES;
    const clock = function (minutes) { return pad(Math.floor(minutes / 60) % 24) + ":" + pad(minutes % 60); };
    return clock(start) + "–" + clock(end) + " · " + count;
}

function StripHovered(event) {
    const slice = StripSliceAt(event);
    const canvas = document.getElementById("history_strip");
    if (slice < 0) canvas.removeAttribute("title");
    else canvas.title = StripLabel(slice);
}

function StripClicked(event) {
    const slice = StripSliceAt(event);
    if (slice < 0 || strip.first[slice] < 0 || current_draw === null) return;
    PlaceEntry(current_draw, strip.first[slice], { offset: 0, mark: false });
    DrawStrip();
}

// ---- Reading mode ------------------------------------------------------------------

let reading_mode = false;

function SetReadingMode(on) {
    if (on === reading_mode) return;
    const anchor = CurrentAnchor();
    reading_mode = on;
    document.body.classList.toggle("reading_mode", on);
    const control = document.getElementById("reading_mode");
    control.textContent = on ? "Collapse" : "Expand";
    control.title = on ? "Back to the page (Esc)" : "Fill the window with the chat panel (F)";
    if (chat_bar.recalculate) chat_bar.recalculate();
    if (anchor !== null && current_draw !== null) {
        const at = current_draw.entries.findIndex(function (entry) { return entry.record === anchor.record; });
        if (at >= 0) PlaceEntry(current_draw, at, anchor);
    }
    DrawStrip();
}

// ---- The keyboard ------------------------------------------------------------------
// Ctrl+PageDown and Ctrl+PageUp step through the days, Ctrl+F and "/" go to
// the search, F and Esc switch reading mode, Alt+Left goes back; with no
// field in focus the panel's keys scroll it (with Shift they extend the
// selection, as the engine does), and Enter or Space press the day button in
// focus. Fields and lists keep their own keys.

const SCROLL_LINE_PX = 40;

function StepDay(step) {
    const next = Math.min(21, Math.max(12, NumericValue(day) + step));
    const dayView = !all_days && search_query === "";
    if (dayView && next === NumericValue(day)) return;
    document.querySelector('.deck_button[data-day="' + next + '"]').click();
}

function FocusSearch() {
    const field = document.getElementById("search");
    if (field.disabled) return;
    field.focus();
    field.select();
}

function ScrollPanel(key) {
    const scroller = chat_bar.getScrollElement();
    const page = scroller.clientHeight * 0.9;
    const moves = { ArrowUp: -SCROLL_LINE_PX, ArrowDown: SCROLL_LINE_PX, PageUp: -page, PageDown: page };
    if (key === "Home") scroller.scrollTop = 0;
    else if (key === "End") ScrollToEnd(scroller);
    else scroller.scrollTop += moves[key];
}

// The groups that the end of the view will show are unfolded first, so that
// their real height, not their estimate, decides where the end is.
function ScrollToEnd(scroller) {
    const draw = current_draw;
    if (draw !== null) {
        let height = 0;
        for (let g = draw.groups.length - 1; g >= 0 && height < scroller.clientHeight + VIEW_MARGIN_PX; g--) {
            Unfold(draw, draw.groups[g]);
            height += draw.groups[g].wrapper.offsetHeight;
        }
    }
    scroller.scrollTop = scroller.scrollHeight;
}

const PANEL_KEYS = new Set(["ArrowUp", "ArrowDown", "PageUp", "PageDown", "Home", "End"]);

function KeyPressed(event) {
    if (event.defaultPrevented) return;
    const inField = event.target instanceof Element && event.target.matches("input, select, textarea");
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    let handled = true;
    if (event.ctrlKey && !event.altKey && (event.key === "PageDown" || event.key === "PageUp")) {
        StepDay(event.key === "PageDown" ? 1 : -1);
    } else if (event.ctrlKey && !event.altKey && (event.key === "f" || event.key === "F")) {
        FocusSearch();
    } else if (event.altKey && !event.ctrlKey && event.key === "ArrowLeft" && back_views.length > 0) {
        GoBack();
    } else if (inField || !plain) {
        handled = false;
    } else if (event.key === "/") {
        FocusSearch();
    } else if (event.key === "f" || event.key === "F") {
        SetReadingMode(!reading_mode);
    } else if (event.key === "Escape" && reading_mode) {
        SetReadingMode(false);
    } else if ((event.key === "Enter" || event.key === " ") && event.target instanceof Element &&
               event.target.matches(".deck_button, #all_days")) {
        event.target.click();
    } else if (PANEL_KEYS.has(event.key) && !event.shiftKey) {
        ScrollPanel(event.key);
    } else {
        handled = false;
    }
    if (handled) event.preventDefault();
}

// ---- The reader's context menu ------------------------------------------------
// A right click, the Menu key or Shift+F10 over a message block tells the
// shell's menu which block it is, in the same turn, before the engine asks the
// shell for its menu: the block's text as shown, the same with its day before
// the clock, and whether its clock leads to its conversation. Outside the
// application's window there is no one to tell.
/* exported ShowMenuBlockInConversation */

let menu_block_record = -1;
let menu_by_pointer = false;

function MenuBlock(target) {
    const element = target instanceof Element ? target : target.parentElement;
    const inner = element === null ? null : element.closest("#history_chat .chat_message > .chat_message");
    return inner === null ? null : inner.parentNode;
}

// The text with the record's day before its clock, where the block shows none.
function TextWithDay(block, text, record) {
    const entry = PreparedLog().entries[record];
    if (block.querySelector("a.chat_clock") !== null || entry === undefined || entry === null) return text;
    const clock = ", " + entry.clock + ") ";
    const at = text.indexOf(clock);
    if (at < 0) return text;
    return text.slice(0, at + 2) + ShortDayLabel(entry.day) + " " + text.slice(at + 2);
}

function MenuOpened(event) {
    const handlers = window.webkit && window.webkit.messageHandlers;
    if (!handlers || !handlers.reader_menu) return;
    // The keys aim the engine's menu at the focus, or at a selection but not
    // at a bare caret: the block of the caret is the one they mean.
    const caret = window.getSelection().focusNode;
    let block = MenuBlock(event.target);
    if (block === null && !menu_by_pointer && caret !== null) block = MenuBlock(caret);
    menu_by_pointer = false;
    menu_block_record = block === null ? -1 : BlockRecord(block);
    if (block === null || menu_block_record < 0) {
        handlers.reader_menu.postMessage(null);
        return;
    }
    const text = block.firstElementChild.innerText;
    handlers.reader_menu.postMessage({
        text: text,
        text_with_day: TextWithDay(block, text, menu_block_record),
        jump: block.querySelector("a.chat_clock") !== null || DayViewNarrowed(),
    });
}

// What the block's clock link does, for the block of the last menu.
function ShowMenuBlockInConversation() {
    if (menu_block_record >= 0) JumpToRecord(menu_block_record);
}

document.addEventListener("mousedown", function (event) {
    menu_by_pointer = event.button === 2;
}, true);
document.addEventListener("contextmenu", MenuOpened);

window.addEventListener("load", function () {
    SendRequest("json/translate.json", TranslateHandler);
    chat_bar = new SimpleBar(document.getElementById("history_chat"));
    // The library's watch for elements that ask for a scroll area of their
    // own is not needed here, and it would touch every block that a redraw
    // adds, which then stays in memory until the garbage collector runs
    // instead of being freed as soon as it leaves the panel.
    SimpleBar.removeObserver();
    document.getElementById("day_buttons").addEventListener("click", function (event) {
        if (!event.target.classList.contains("deck_button")) return;
        day = event.target.getAttribute("data-day");
        LeaveVoyage();
        ShowHistory(day, player_location, player_player);
    });
    document.getElementById("location").addEventListener("change", function () {
        player_location = this.value;
        ShowView();
    });
    document.getElementById("player").addEventListener("change", function () {
        player_player = this.value;
        ShowView();
    });
    ErrorHandlerRegister();
    WireVoyageControls();
});

// ---- Copying -------------------------------------------------------------------------
// Folded groups hold no text that the engine could copy, so a copy whose
// selection touches the panel is written here, from the entries of the
// current draw: every message from the first selected character to the last,
// each as its block shows it (its lines, the day before the clock across
// days, a day's opening line), an empty line between two, plain text only.
// Ctrl+A with the focus or the pointer in the panel selects the panel's
// messages and nothing around them; a copy of that selection takes the whole
// view, whatever the engine makes of its folded start.

let panel_selection = null;     // the selection that Ctrl+A made, as it stood, and its draw

// A field's line feed shows as a blank, the lines apart as line breaks.
function ShownLines(lines) {
    return lines.map(function (line) { return line.replace(/\n/g, " "); }).join("\n");
}

// The display lines of a message's name and text, decoded again from its
// record: the day's markup is all that a decoded entry keeps of its text.
function MessageLines(entry) {
    const message = DecodeMessage(prepared_log.records[entry.record].message);
    return { name: DisplayLines(message.name), text: DisplayLines(MessageForm(message.message).text) };
}

// A message's block as text, as a day (or, `acrossDays`, a view across days) shows it.
function BlockText(entry, names, acrossDays) {
    const lines = MessageLines(entry);
    const clock = acrossDays ? ShortDayLabel(entry.day) + " " + entry.clock : entry.clock;
    return "(" + ShownLines(LocationLines(names, entry.location)) + ", " + clock + ") " + ShownLines(lines.name) +
        (entry.action ? " " : ": ") + ShownLines(lines.text);
}

// The text before a block's own: a view across days opens each day with a line.
function DayLineText(draw, at) {
    if (draw.voyage === null || !OpensDay(draw.entries, at)) return "";
    return DaySeparatorText(draw.entries[at].day) + "\n";
}

function EntryText(draw, at) {
    return DayLineText(draw, at) + BlockText(draw.entries[at], draw.names, draw.voyage !== null);
}

// The text of the draw's entries from `first` to `last`, each a place
// { entry, offset } in an entry's text (offset null: its end).
function DrawText(draw, first, last) {
    const parts = [];
    for (let at = first.entry; at <= last.entry; at++) {
        let text = EntryText(draw, at);
        if (at === last.entry && last.offset !== null) text = text.slice(0, last.offset);
        if (at === first.entry) text = text.slice(first.offset);
        parts.push(text);
    }
    // A boundary just past one block or just before the next selects nothing of it.
    if (parts.length > 1 && parts[0] === "") parts.shift();
    if (parts.length > 1 && parts[parts.length - 1] === "") parts.pop();
    return parts.join("\n\n");
}

// How many characters of `element`'s text (a <br> one line feed) lie
// before the boundary point (node, offset).
function TextBefore(element, node, offset) {
    const point = document.createRange();
    point.setStart(node, offset);
    const walker = document.createTreeWalker(element, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    let count = 0;
    for (let n = walker.nextNode(); n !== null; n = walker.nextNode()) {
        if (n.nodeType === Node.TEXT_NODE) {
            if (point.comparePoint(n, n.data.length) > 0) return n === node ? count + offset : count;
            count += n.data.length;
        } else if (n.localName === "br") {
            if (point.comparePoint(n.parentNode, ChildIndex(n) + 1) > 0) return count;
            count++;
        }
    }
    return count;
}

function ChildIndex(node) {
    return Array.prototype.indexOf.call(node.parentNode.childNodes, node);
}

// The blocks of a group before `child`, one of its children.
function BlocksBefore(child) {
    let count = 0;
    for (let sibling = child.previousElementSibling; sibling !== null; sibling = sibling.previousElementSibling) {
        if (sibling.classList.contains("chat_message")) count++;
    }
    return count;
}

// The place in the draw's text of a selection's boundary point, or null when
// the panel holds something other than the draw's groups there. A point
// before the panel is its start, one after it its end; a point in a folded
// group takes in the whole group.
function DrawPlace(draw, content, node, offset, isEnd) {
    const whole = document.createRange();
    whole.selectNodeContents(content);
    const side = whole.comparePoint(node, offset);
    const end = { entry: draw.entries.length - 1, offset: null };
    if (side < 0) return { entry: 0, offset: 0 };
    if (side > 0) return end;
    if (node === content) return offset < draw.groups.length ? { entry: draw.groups[offset].start, offset: 0 } : end;
    let wrapper = node;
    let child = null;       // the group's child that holds the point
    while (wrapper.parentNode !== content) {
        child = wrapper;
        wrapper = wrapper.parentNode;
    }
    const group = draw.by_wrapper.get(wrapper);
    if (group === undefined) return null;
    const groupEnd = { entry: group.start + group.count - 1, offset: null };
    if (group.folded) return isEnd ? groupEnd : { entry: group.start, offset: 0 };
    if (child === null) {
        const next = wrapper.childNodes[offset];
        return next === undefined ? groupEnd : { entry: group.start + BlocksBefore(next), offset: 0 };
    }
    const at = group.start + BlocksBefore(child);
    if (!child.classList.contains("chat_message")) return { entry: at, offset: TextBefore(child, node, offset) };
    return { entry: at, offset: DayLineText(draw, at).length + TextBefore(child.firstElementChild, node, offset) };
}

// The text that the engine would copy between two boundary points; null
// when they meet. The selection is moved there for the reading.
function EngineText(selection, startNode, startOffset, endNode, endOffset) {
    const range = document.createRange();
    range.setStart(startNode, startOffset);
    range.setEnd(endNode, endOffset);
    if (range.collapsed) return null;
    selection.removeAllRanges();
    selection.addRange(range);
    return selection.toString().trim();
}

// The text of a selection that touches the panel: the view's part from the
// draw, what lies before or after the panel as the engine reads it. Null
// when the selection leaves the panel alone.
function SelectionText(selection) {
    const draw = current_draw;
    if (draw === null || selection.rangeCount === 0 || selection.isCollapsed) return null;
    const content = chat_bar.getContentElement();
    const range = selection.getRangeAt(0);
    if (!range.intersectsNode(content)) return null;
    let first = { entry: 0, offset: 0 };
    let last = { entry: draw.entries.length - 1, offset: null };
    if (!SelectionIsPanel(selection, draw)) {
        first = DrawPlace(draw, content, range.startContainer, range.startOffset, false);
        last = DrawPlace(draw, content, range.endContainer, range.endOffset, true);
        if (first === null || last === null) return null;
    }
    const view = DrawText(draw, first, last);
    const saved = [selection.anchorNode, selection.anchorOffset, selection.focusNode, selection.focusOffset];
    const before = EngineText(selection, range.startContainer, range.startOffset, content, 0);
    const after = EngineText(selection, content, content.childNodes.length, range.endContainer, range.endOffset);
    if (before !== null || after !== null) selection.setBaseAndExtent(saved[0], saved[1], saved[2], saved[3]);
    return [before, view, after].filter(function (text) { return text !== null && text !== ""; }).join("\n\n");
}

function SelectionIsPanel(selection, draw) {
    const made = panel_selection;
    return made !== null && made.draw === draw && made.anchor_node === selection.anchorNode &&
        made.anchor_offset === selection.anchorOffset && made.focus_node === selection.focusNode &&
        made.focus_offset === selection.focusOffset;
}

function SelectPanel() {
    const selection = window.getSelection();
    selection.selectAllChildren(chat_bar.getContentElement());
    panel_selection = {
        draw: current_draw,
        anchor_node: selection.anchorNode,
        anchor_offset: selection.anchorOffset,
        focus_node: selection.focusNode,
        focus_offset: selection.focusOffset,
    };
}

function CopyPressed(event) {
    const text = SelectionText(window.getSelection());
    if (text === null || event.clipboardData === null) return;
    event.clipboardData.setData("text/plain", text);
    event.preventDefault();
}

// Ctrl+A selects the panel's messages while the focus is in the panel, or
// the pointer is and no field has the focus; a field keeps its own.
function SelectAllPressed(event) {
    if (!event.ctrlKey || event.altKey || event.metaKey || (event.key !== "a" && event.key !== "A")) return;
    if (event.defaultPrevented || chat_bar === null) return;
    const panel = document.getElementById("history_chat");
    const focused = document.activeElement;
    const inField = focused instanceof Element && focused.matches("input, select, textarea");
    if (!panel.contains(focused) && (inField || !panel.matches(":hover"))) return;
    event.preventDefault();
    SelectPanel();
}

document.addEventListener("copy", CopyPressed);
document.addEventListener("keydown", SelectAllPressed);
