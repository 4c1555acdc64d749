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
        message = JSON.parse(stored.replace(/\n/g, "").replace(/\\/g, "\\\\"));
    } catch (error) {
        return null;
    }
    if (message === null || typeof message !== "object" ||
        typeof message.name !== "string" || typeof message.message !== "string") {
        return null;
    }
    return message;
}

// Game day of the month and clock text of a record's time, or null when the
// time gives no valid instant. The same reading as a Date in UTC, without
// making one per record: the clock comes from the instant's place in its UTC
// day, and the day of the month from one Date per day.
const DAY_MS = 86400000;
const day_of_month = new Map();

function GameTime(time) {
    const instant = Math.trunc(GAME_START + NumericValue(time) * 1000);
    if (!(Math.abs(instant) <= 8.64e15)) return null;
    const dayIndex = Math.floor(instant / DAY_MS);
    let dayOfMonth = day_of_month.get(dayIndex);
    if (dayOfMonth === undefined) {
        dayOfMonth = new Date(dayIndex * DAY_MS).getUTCDate();
        day_of_month.set(dayIndex, dayOfMonth);
    }
    const second = Math.floor((instant - dayIndex * DAY_MS) / 1000);
    return {
        day: dayOfMonth,
        clock: pad(Math.floor(second / 3600)) + ":" + pad(Math.floor(second / 60) % 60) + ":" +
            pad(second % 60),
    };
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

// The log and the catalogue in the form that redraws use, remade only when
// the loaded data changes. The log is walked to its end or its first empty
// entry; each record is decoded once, and the stored text of every bad record
// is kept, in order, for the console.
let prepared_log = { source: null, entries: [], bad: [] };
let prepared_names = { catalogue: null, table: null, names: new Map() };

function PreparedLog() {
    if (prepared_log.source === history) return prepared_log;
    const entries = [];
    const bad = [];
    const records = history === null ? [] : history;
    for (let i = 0; i < records.length && records[i]; i++) {
        const message = DecodeMessage(records[i].message);
        if (message === null) {
            bad.push(records[i].message);
            continue;
        }
        const time = GameTime(records[i].time);
        if (time === null) continue;
        const form = MessageForm(message.message);
        entries.push({
            day: time.day,
            clock: time.clock,
            location: message.locationId,
            location_value: NumericValue(message.locationId),
            speaker: NumericValue(message.id),
            color: MessageColour(message.color),
            action: form.action,
            name: message.name,
            text: form.text,
            name_lines: null,
            text_lines: null,
        });
    }
    prepared_log = { source: history, entries: entries, bad: bad };
    return prepared_log;
}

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

// The messages of one day, narrowed to a location and a speaker while those
// are above 0 ("-" in the lists gives 0).
function SelectMessages(entries, day, location, player) {
    const wantedDay = NumericValue(day);
    const wantedLocation = NumericValue(location);
    const wantedPlayer = NumericValue(player);
    const byLocation = wantedLocation > 0;
    const byPlayer = wantedPlayer > 0;
    return entries.filter(function (entry) {
        return entry.day === wantedDay &&
            (!byLocation || entry.location_value === wantedLocation) &&
            (!byPlayer || entry.speaker === wantedPlayer);
    });
}

// Appends `lines` as text nodes with a <br> between each two; `before` and
// `after` join the first and the last line.
function AppendLines(parent, before, lines, after) {
    const last = lines.length - 1;
    for (let i = 0; i <= last; i++) {
        if (i > 0) parent.appendChild(document.createElement("br"));
        const text = (i === 0 ? before : "") + lines[i] + (i === last ? after : "");
        if (text !== "") parent.appendChild(document.createTextNode(text));
    }
}

// One message: div.chat_message > div.chat_message (in the message's colour)
// followed by a <br>, the inner block reading "(location, hh:mm:ss) " and the
// name, then ": " and the text, or for an action one space and the text.
function MessageBlock(entry, names) {
    if (entry.name_lines === null) {
        entry.name_lines = DisplayLines(entry.name);
        entry.text_lines = DisplayLines(entry.text);
    }
    const outer = document.createElement("div");
    outer.className = "chat_message";
    const inner = document.createElement("div");
    inner.className = "chat_message";
    if (entry.color !== null) inner.style.color = entry.color;
    AppendLines(inner, "(", LocationLines(names, entry.location), ", " + entry.clock + ") ");
    const name = document.createElement("span");
    name.className = "chat_name";
    AppendLines(name, "", entry.name_lines, "");
    inner.appendChild(name);
    AppendLines(inner, entry.action ? " " : ": ", entry.text_lines, "");
    outer.appendChild(inner);
    outer.appendChild(document.createElement("br"));
    return outer;
}

// The blocks of one redraw, built off the document so that the panel takes
// them in one insertion.
function MessageBlocks(entries, names) {
    const blocks = document.createDocumentFragment();
    for (let i = 0; i < entries.length; i++) blocks.appendChild(MessageBlock(entries[i], names));
    return blocks;
}

// Redraws the panel in full. Before the log has arrived this only empties it.
// Every redraw reports the whole log's bad records and then their count on
// the console, whatever the day and the filters.
function ShowHistory(day, location, player) {
    const content = chat_bar.getContentElement();
    content.textContent = "";
    const log = PreparedLog();
    const shown = SelectMessages(log.entries, day, location, player);
    content.appendChild(MessageBlocks(shown, PreparedLocationNames()));
    for (let i = 0; i < log.bad.length; i++) console.log(log.bad[i]);
    console.log(log.bad.length);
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
