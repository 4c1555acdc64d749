// The one home of a message block's form, "(place, clock) name: text" (an
// action reads "name text"), as markup for a day's panel, as nodes for a
// view across days, and as text for copying; and the clock found again in a
// block that the page shows. Pure but for the node builders, which use the
// page's document.
import { LocationLines } from "./locations.js";
import { ShownLines } from "./display_text.js";
import { MatchRanges } from "./search_text.js";
import { DayLabel, ShortDayLabel } from "./labels.js";
import { StyleColours } from "./contrast.js";

const PLACE_OPEN = "(";
const CLOCK_OPEN = ", ";
const CLOCK_CLOSE = ") ";
const CLOCK_FORM = /^[0-9]{2}:[0-9]{2}:[0-9]{2}$/;

function NameSeparator(action) {
    return action ? " " : ": ";
}

// A view across days shows the day before the clock.
function ClockText(entry, acrossDays) {
    return acrossDays ? ShortDayLabel(entry.day) + " " + entry.clock : entry.clock;
}

// The block's style: its colour, and as custom properties the colours that
// the dark and high-contrast styles show instead (the style sheet takes
// them up only in those styles). Made once per colour.
const colour_styles = new Map();

export function ColourStyle(color) {
    let style = colour_styles.get(color);
    if (style === undefined) {
        const shown = StyleColours(color);
        style = "color: " + color + "; --dark-colour: " + shown.dark + "; --contrast-light-colour: " +
            shown.contrast_light + "; --contrast-dark-colour: " + shown.contrast_dark + ";";
        colour_styles.set(color, style);
    }
    return style;
}

// ---- As markup -------------------------------------------------------------
// One message: div.chat_message > div.chat_message (in the message's colour)
// followed by a <br>. A day's blocks are written as markup: the engine's
// parser makes the elements and text nodes faster than script does one by
// one, and nodes that no script holds are freed as soon as they leave the
// panel, without waiting for the garbage collector. The texts are escaped,
// so that they stay text; the colour has passed MessageColour.

const MARKUP_CHARACTER = /[&<>]/g;
const MARKUP_ESCAPE = { "&": "&amp;", "<": "&lt;", ">": "&gt;" };
const BLOCK_START = '<div class="chat_message"><div class="chat_message">';
const NAME_OPEN = '<span class="chat_name">';
const NAME_CLOSE = "</span>";
const TAIL_CLOSE = "</div><br></div>";

// `lines` as markup: each line as text, "<br>" between each two; `before`
// and `after` join the first and the last line. An empty line makes no text.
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

// The markup after the clock: the name, the text and the block's end. Made
// once per message and kept in place of its name and text.
export function BlockTail(nameLines, textLines, action) {
    return NAME_OPEN + LinesMarkup("", nameLines, "") + NAME_CLOSE +
        LinesMarkup(NameSeparator(action), textLines, "") + TAIL_CLOSE;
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

// A day's block of an entry whose tail is made.
export function BlockMarkup(entry, names) {
    const start = entry.color === null ? BLOCK_START :
        '<div class="chat_message"><div class="chat_message" style="' + ColourStyle(entry.color) + '">';
    return start + PLACE_OPEN + LocationMarkup(names, entry.location) + CLOCK_OPEN + entry.clock + CLOCK_CLOSE +
        entry.tail;
}

// ---- As nodes ------------------------------------------------------------------
// A block across days carries its record, shows the day before the clock and
// the clock as a link, and marks the terms; built from text nodes.

export function DaySeparatorText(dayOfMonth) {
    return "— " + DayLabel(dayOfMonth) + " —";
}

export function DaySeparator(dayOfMonth) {
    const line = document.createElement("div");
    line.className = "chat_day";
    line.textContent = DaySeparatorText(dayOfMonth);
    return line;
}

// `lines` are the entry's { name, text } display lines.
export function VoyageBlock(entry, lines, names, terms) {
    const outer = document.createElement("div");
    outer.className = "chat_message";
    outer.setAttribute("data-record", String(entry.record));
    const inner = document.createElement("div");
    inner.className = "chat_message";
    if (entry.color !== null) inner.setAttribute("style", ColourStyle(entry.color));
    inner.append(PLACE_OPEN);
    const place = ShownLines(LocationLines(names, entry.location));
    AppendMarked(inner, place, Ranges(place, terms), 0, place.length);
    inner.append(CLOCK_OPEN);
    const clock = document.createElement("a");
    clock.className = "chat_clock";
    clock.href = "#";
    clock.title = "Show in its conversation";
    clock.textContent = ClockText(entry, true);
    inner.append(clock, CLOCK_CLOSE);
    // The name and the text are searched as one run, so a match may begin
    // in the name and end in the text: its marks are cut at the name's end.
    const spoken = SpokenText(lines, entry.action);
    const ranges = Ranges(spoken, terms);
    const nameEnd = ShownLines(lines.name).length;
    const name = document.createElement("span");
    name.className = "chat_name";
    AppendMarked(name, spoken, ranges, 0, nameEnd);
    inner.append(name);
    AppendMarked(inner, spoken, ranges, nameEnd, spoken.length);
    outer.appendChild(inner);
    outer.appendChild(document.createElement("br"));
    return outer;
}

function Ranges(text, terms) {
    return terms.length === 0 ? [] : MatchRanges(text, terms);
}

// `text` from `from` to `to` into `parent` as text nodes, a line feed a
// <br>, and the parts of `ranges` ([start, end) of `text`, in order) inside
// `mark` elements. The text is ShownLines': a field's own line feeds are
// blanks there already, so each line feed left is a line break.
function AppendMarked(parent, text, ranges, from, to) {
    let at = from;
    for (const [start, end] of ranges) {
        const markStart = Math.max(start, from);
        const markEnd = Math.min(end, to);
        if (markStart >= markEnd) continue;
        AppendLines(parent, text.slice(at, markStart));
        const mark = document.createElement("mark");
        AppendLines(mark, text.slice(markStart, markEnd));
        parent.appendChild(mark);
        at = markEnd;
    }
    AppendLines(parent, text.slice(at, to));
}

function AppendLines(parent, text) {
    const lines = text.split("\n");
    for (let i = 0; i < lines.length; i++) {
        if (i > 0) parent.appendChild(document.createElement("br"));
        if (lines[i] !== "") parent.append(lines[i]);
    }
}

// ---- As text ---------------------------------------------------------------------

// The name and the text as the block shows them, one run of text: "Name: text",
// or "Name text" for an action. `lines` are the { name, text } display lines.
export function SpokenText(lines, action) {
    return ShownLines(lines.name) + NameSeparator(action) + ShownLines(lines.text);
}

// The same run of text read back from the block's tail (BlockTail's
// markup), which a decoded entry keeps: much cheaper than decoding its
// record again. The tail's only markup is the name's span and "<br>"
// between lines; a line's own line feed shows as a blank.
const TAIL_MARKUP = /<br>|\n|&amp;|&lt;|&gt;/g;
const TAIL_MARKUP_TEXT = { "<br>": "\n", "\n": " ", "&amp;": "&", "&lt;": "<", "&gt;": ">" };

function TailLinesText(markup) {
    return markup.replace(TAIL_MARKUP, function (found) { return TAIL_MARKUP_TEXT[found]; });
}

export function TailSpokenText(tail) {
    const nameEnd = tail.indexOf(NAME_CLOSE);
    return TailLinesText(tail.slice(NAME_OPEN.length, nameEnd)) +
        TailLinesText(tail.slice(nameEnd + NAME_CLOSE.length, tail.length - TAIL_CLOSE.length));
}

// A message's block as a day (or, `acrossDays`, a view across days) shows
// it; `spoken` is its SpokenText.
export function BlockText(entry, spoken, names, acrossDays) {
    return PLACE_OPEN + ShownLines(LocationLines(names, entry.location)) + CLOCK_OPEN +
        ClockText(entry, acrossDays) + CLOCK_CLOSE + spoken;
}

// A day's block text with the entry's day put before its clock.
export function TextWithDay(text, entry) {
    const clock = CLOCK_OPEN + entry.clock + CLOCK_CLOSE;
    const at = text.indexOf(clock);
    if (at < 0) return text;
    const before = at + CLOCK_OPEN.length;
    return text.slice(0, before) + ShortDayLabel(entry.day) + " " + text.slice(before);
}

// ---- The clock of a shown block ----------------------------------------------------

// Where the clock stands in the text node that a day's block has just
// before its name: [start, end) of `text`, or null when it is no such node.
export function ClockInText(text) {
    const end = text.length - CLOCK_CLOSE.length;
    if (end < 0 || text.slice(end) !== CLOCK_CLOSE) return null;
    const start = text.lastIndexOf(CLOCK_OPEN, end) + CLOCK_OPEN.length;
    if (start < CLOCK_OPEN.length || !CLOCK_FORM.test(text.slice(start, end))) return null;
    return [start, end];
}
