// The one home of a message block's form, "(place, clock) name: text" (an
// action reads "name text"), as markup for a day's panel and for a view
// across days, and as text for copying; and the clock found again in a
// block that the page shows. Pure.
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
// the other styles and "Readable colours" show instead (the style sheet
// takes them up only there); a block with marks adds the colours of its
// marked words on the marks' grounds. Made once per colour.
const SCREEN_COLOURS = ["dark", "contrast_light", "contrast_dark", "readable"];
const MARK_COLOURS = ["mark", "dark_mark", "contrast_light_mark", "contrast_dark_mark"];
const colour_styles = new Map();
const marked_colour_styles = new Map();

// "--dark-colour" for "dark".
function ColourProperty(name) {
    return "--" + name.replace(/_/g, "-") + "-colour";
}

function Properties(shown, names) {
    return names.map(function (name) { return " " + ColourProperty(name) + ": " + shown[name] + ";"; }).join("");
}

export function ColourStyle(color, marked = false) {
    const styles = marked ? marked_colour_styles : colour_styles;
    let style = styles.get(color);
    if (style === undefined) {
        const shown = StyleColours(color);
        style = "color: " + color + ";" + Properties(shown, SCREEN_COLOURS) +
            (marked ? Properties(shown, MARK_COLOURS) : "");
        styles.set(color, style);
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
        markup += EscapedMarkup((i === 0 ? before : "") + lines[i] + (i === last ? after : ""));
    }
    return markup;
}

function EscapedMarkup(text) {
    return text.replace(MARKUP_CHARACTER, function (c) { return MARKUP_ESCAPE[c]; });
}

// The markup after the clock: the name, the text and the block's end. Made
// once per message and kept in place of its name and text.
export function BlockTail(nameLines, textLines, action) {
    return NAME_OPEN + LinesMarkup("", nameLines, "") + NAME_CLOSE +
        LinesMarkup(NameSeparator(action), textLines, "") + TAIL_CLOSE;
}

// `make(names, locationId)` made once per location and catalogue: a busy
// day's redraw or copy would otherwise make the same few location texts
// thousands of times, all of it garbage by the next one.
function PerLocation(make) {
    let made = { names: null, values: new Map() };
    return function (names, locationId) {
        if (made.names !== names) made = { names: names, values: new Map() };
        let value = made.values.get(locationId);
        if (value === undefined) {
            value = make(names, locationId);
            made.values.set(locationId, value);
        }
        return value;
    };
}

// The location's lines as markup.
const LocationMarkup = PerLocation(function (names, locationId) {
    return LinesMarkup("", LocationLines(names, locationId), "");
});

// A day's block of an entry whose tail is made.
export function BlockMarkup(entry, names) {
    const start = entry.color === null ? BLOCK_START :
        '<div class="chat_message"><div class="chat_message" style="' + ColourStyle(entry.color) + '">';
    return start + PLACE_OPEN + LocationMarkup(names, entry.location) + CLOCK_OPEN + entry.clock + CLOCK_CLOSE +
        entry.tail;
}

// ---- Across days --------------------------------------------------------------
// A block across days carries its record, shows the day before the clock and
// the clock as a link, and marks the terms. It is markup too, for the same
// reasons as a day's: a search's results are drawn at every keystroke.

export function DaySeparatorText(dayOfMonth) {
    return "— " + DayLabel(dayOfMonth) + " —";
}

// A heading, so that a screen reader goes from day to day.
export function DaySeparatorMarkup(dayOfMonth) {
    return '<h2 class="chat_day">' + EscapedMarkup(DaySeparatorText(dayOfMonth)) + "</h2>";
}

const CLOCK_LINK_OPEN = '<a class="chat_clock" href="#" title="Show in its conversation">';
const MARK_OPEN = "<mark>";
const MARK_CLOSE = "</mark>";
const LINE_FEEDS = /\n/g;

// `lines` are the entry's { name, text } display lines.
export function AcrossDaysMarkup(entry, lines, names, terms) {
    const start = '<div class="chat_message" data-record="' + entry.record + '"><div class="chat_message"' +
        (entry.color === null ? ">" : ' style="' + ColourStyle(entry.color, terms.length > 0) + '">');
    const place = ShownLines(LocationLines(names, entry.location));
    // The name and the text are searched as one run, so a match may begin
    // in the name and end in the text: its marks are cut at the name's end.
    const spoken = SpokenText(lines, entry.action);
    const ranges = Ranges(spoken, terms);
    const nameEnd = ShownLines(lines.name).length;
    return start + PLACE_OPEN + MarkedMarkup(place, Ranges(place, terms), 0, place.length) + CLOCK_OPEN +
        CLOCK_LINK_OPEN + EscapedMarkup(ClockText(entry, true)) + "</a>" + CLOCK_CLOSE +
        NAME_OPEN + MarkedMarkup(spoken, ranges, 0, nameEnd) + NAME_CLOSE +
        MarkedMarkup(spoken, ranges, nameEnd, spoken.length) + TAIL_CLOSE;
}

function Ranges(text, terms) {
    return terms.length === 0 ? [] : MatchRanges(text, terms);
}

// `text` from `from` to `to` as markup, a line feed a <br>, and the parts
// of `ranges` ([start, end) of `text`, in order) inside `mark` elements. The
// text is ShownLines': a field's own line feeds are blanks there already, so
// each line feed left is a line break.
function MarkedMarkup(text, ranges, from, to) {
    let markup = "";
    let at = from;
    for (const [start, end] of ranges) {
        const markStart = Math.max(start, from);
        const markEnd = Math.min(end, to);
        if (markStart >= markEnd) continue;
        markup += BrokenMarkup(text.slice(at, markStart)) + MARK_OPEN + BrokenMarkup(text.slice(markStart, markEnd)) +
            MARK_CLOSE;
        at = markEnd;
    }
    return markup + BrokenMarkup(text.slice(at, to));
}

function BrokenMarkup(text) {
    return EscapedMarkup(text).replace(LINE_FEEDS, "<br>");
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
    const pieces = [];
    TailSpokenPieces(tail, pieces);
    return pieces.join("");
}

// The name alone, as TailSpokenPieces gives it, and the name's and the
// text's parts of the tail as markup (escaped, "<br>" between lines; ": "
// before speech): enough for what reads only words, without the cost of
// unescaping.
export function TailName(tail) {
    return TailLinesText(TailNameMarkup(tail));
}

export function TailNameMarkup(tail) {
    return tail.slice(NAME_OPEN.length, tail.indexOf(NAME_CLOSE));
}

export function TailTextMarkup(tail) {
    return tail.slice(tail.indexOf(NAME_CLOSE) + NAME_CLOSE.length, tail.length - TAIL_CLOSE.length);
}

// The same as two pieces, the name's and the text's, pushed onto `into`.
export function TailSpokenPieces(tail, into) {
    const nameEnd = tail.indexOf(NAME_CLOSE);
    into.push(TailLinesText(tail.slice(NAME_OPEN.length, nameEnd)),
        TailLinesText(tail.slice(nameEnd + NAME_CLOSE.length, tail.length - TAIL_CLOSE.length)));
}

// The text before the clock.
const PlaceText = PerLocation(function (names, locationId) {
    return PLACE_OPEN + ShownLines(LocationLines(names, locationId)) + CLOCK_OPEN;
});

// A message's block as a day (or, `acrossDays`, a view across days) shows
// it; `spoken` is its SpokenText.
export function BlockText(entry, spoken, names, acrossDays) {
    const pieces = [];
    BlockTextPieces(entry, names, acrossDays, pieces);
    pieces.push(spoken);
    return pieces.join("");
}

// The same up to the name, as pieces pushed onto `into`.
export function BlockTextPieces(entry, names, acrossDays, into) {
    into.push(PlaceText(names, entry.location), ClockText(entry, acrossDays), CLOCK_CLOSE);
}

// Where a search's `terms` are marked in the block's text (BlockText's,
// `spoken` its SpokenText): [start, end) pairs in order, in the place's name
// and in the name and text, as a view across days marks them.
export function BlockTextRanges(entry, spoken, names, acrossDays, terms) {
    if (terms.length === 0) return [];
    const placeText = PlaceText(names, entry.location);
    const place = placeText.slice(PLACE_OPEN.length, placeText.length - CLOCK_OPEN.length);
    const spokenAt = placeText.length + ClockText(entry, acrossDays).length + CLOCK_CLOSE.length;
    const shifted = function (at) { return function ([start, end]) { return [start + at, end + at]; }; };
    return Ranges(place, terms).map(shifted(PLACE_OPEN.length)).concat(Ranges(spoken, terms).map(shifted(spokenAt)));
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
