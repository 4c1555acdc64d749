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
    ShowHistory(day, player_location, player_player);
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
    if (DrawSome(deadline) || EmptySome(deadline) || DecodeSome(deadline)) QueueSlice();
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
        clock: clock,
        location: message.locationId,
        location_value: NumericValue(message.locationId),
        speaker: NumericValue(message.id),
        color: MessageColour(message.color),
        action: form.action,
        name: message.name,
        text: form.text,
        tail: null,         // the markup after the location and clock, once made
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
    const wantedLocation = NumericValue(location);
    const wantedPlayer = NumericValue(player);
    const byLocation = wantedLocation > 0;
    const byPlayer = wantedPlayer > 0;
    const shown = [];
    for (let i = 0; i < list.length; i++) {
        if (log.entries[list[i]] === undefined) DecodeRecord(log, list[i]);
        const entry = log.entries[list[i]];
        if (entry === null || entry === BAD_RECORD) continue;
        if (byLocation && entry.location_value !== wantedLocation) continue;
        if (byPlayer && entry.speaker !== wantedPlayer) continue;
        shown.push(entry);
    }
    return shown;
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
    entry.tail = '<span class="chat_name">' + LinesMarkup("", DisplayLines(entry.name), "") + "</span>" +
        LinesMarkup(entry.action ? " " : ": ", DisplayLines(entry.text), "") + "</div><br></div>";
    entry.name = null;
    entry.text = null;
}

function MessageBlockMarkup(entry, names) {
    MakeTail(entry);
    const start = entry.color === null ? BLOCK_START :
        '<div class="chat_message"><div class="chat_message" style="color: ' + entry.color + ';">';
    return start + LinesMarkup("(", LocationLines(names, entry.location), ", " + entry.clock + ") ") + entry.tail;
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
// groups in view; a view of no more than WHOLE_VIEW_BLOCKS is filled whole.
// The other groups of a bigger view are filled in background slices, in
// order, or at once when the reader scrolls to one first. Each group takes
// its blocks in one insertion of parsed markup. A newer redraw ends an
// unfinished one.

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
let current_draw = null;

function StartDraw(content, entries, names, scrollTop, viewHeight) {
    const draw = {
        entries: entries,
        names: names,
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
        group.wrapper.className = "chat_group";
        const index = draw.groups.length;
        if (folding && (index < first || index > last)) Fold(group);
        else FillGroup(draw, group);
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
    let markup = "";
    for (let i = group.start; i < group.start + group.count; i++) {
        markup += MessageBlockMarkup(draw.entries[i], draw.names);
    }
    group.wrapper.innerHTML = markup;
    group.filled = true;
}

function Fold(group) {
    group.wrapper.classList.add("chat_folded");
    SetFoldedHeight(group);
    group.folded = true;
}

function SetFoldedHeight(group) {
    group.wrapper.style.height = Math.round(group.count * block_height) + "px";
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
        draw.observer.unobserve(group.wrapper);
        if (!group.filled) FillGroup(draw, group);
        const estimated = group.wrapper.offsetHeight;
        group.wrapper.classList.remove("chat_folded");
        group.wrapper.style.height = "";
        group.folded = false;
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

// One slice of the current draw: fills the next groups in order; true while
// groups remain unfilled.
function DrawSome(deadline) {
    const draw = current_draw;
    if (draw === null) return false;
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
    const scroller = chat_bar.getScrollElement();
    const scrollTop = scroller.scrollTop;
    const viewHeight = scroller.clientHeight;
    const content = chat_bar.getContentElement();
    EndDraw();
    content.textContent = "";
    const log = PreparedLog();
    const shown = SelectMessages(log, day, location, player);
    if (shown.length > 0) {
        StartDraw(content, shown, PreparedLocationNames(), scrollTop, viewHeight);
        if (shown.length <= WHOLE_VIEW_BLOCKS) DrawSome(Infinity);
    }
    ReportBadRecords(log);
    QueueSliceAfterFrame();
}

window.addEventListener("load", function () {
    SendRequest("json/translate.json", TranslateHandler);
    chat_bar = new SimpleBar(document.getElementById("history_chat"));
    document.getElementById("day_buttons").addEventListener("click", function (event) {
        if (!event.target.classList.contains("deck_button")) return;
        day = event.target.getAttribute("data-day");
        ShowHistory(day, player_location, player_player);
    });
    document.getElementById("location").addEventListener("change", function () {
        player_location = this.value;
        ShowHistory(day, player_location, player_player);
    });
    document.getElementById("player").addEventListener("change", function () {
        player_player = this.value;
        ShowHistory(day, player_location, player_player);
    });
    ErrorHandlerRegister();
});
