// A view saved outside the application, as one self-contained web page: a
// small inline style sheet, the title, each day's line (a heading) and each
// message in its colour made readable on white paper, the colour itself
// kept beside it (`data-colour`), and no script. Every text is escaped, so
// no element comes from the data or a query. The printed view uses the
// same markup and style. Pure.
import { MARK_GROUND, PAPER_GROUND, ReadableColour, TEXT_RATIO } from "./contrast.js";

// The style of `.kept_view` (the class that saved files have always carried)
// and what it holds; the printed page gets it too.
// Without ligatures, a PDF's text reads back (and is found) as it was written.
export const SAVED_STYLE =
    ".kept_view { font: 11pt/1.35 sans-serif; font-variant-ligatures: none; color: #222; background: #fff; }\n" +
    ".kept_view h1 { font-size: 13pt; margin: 0 0 1em; }\n" +
    ".kept_view .day { font-size: inherit; font-weight: bold; margin: 1.2em 0 0.6em; }\n" +
    ".kept_view .message { margin: 0 0 0.8em; white-space: pre-wrap; overflow-wrap: anywhere; }\n" +
    ".kept_view mark { background: " + MARK_GROUND + "; color: inherit; print-color-adjust: exact; }\n";

const TEXT_CHARACTER = /[&<>"']/g;
const TEXT_ESCAPE = { "&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;", "'": "&#39;" };

export function EscapedText(text) {
    return text.replace(TEXT_CHARACTER, function (c) { return TEXT_ESCAPE[c]; });
}

// Line feeds stay line feeds: the style keeps them (pre-wrap), and a copy
// of the page's text keeps them as well.
export function SavedTitle(title) {
    return "<h1>" + EscapedText(title) + "</h1>\n";
}

export function SavedDayLine(text) {
    return '<h2 class="day">' + EscapedText(text) + "</h2>\n";
}

// A search's marks travel in a message's text as two characters of Unicode's
// private use area around each marked part, which the blanks' rules leave
// alone; SavedMessage turns them into marks.
const MARK_START = "\ue000";
const MARK_END = "\ue001";
const MARK_SIGN = /[\ue000\ue001]/;

// `text` with the [start, end) parts of `ranges` (in order) marked.
export function MarkedText(text, ranges) {
    let marked = "";
    let at = 0;
    for (const [start, end] of ranges) {
        marked += text.slice(at, start) + MARK_START + text.slice(start, end) + MARK_END;
        at = end;
    }
    return marked + text.slice(at);
}

// `color` is a message's colour that has passed the log's colour rule, or
// null; the marked parts of `text` (MarkedText's) take the colour made
// readable on the mark.
export function SavedMessage(text, color) {
    const style = color === null ? "" : ' style="color: ' + Lifted(color, PAPER_GROUND) + ';" data-colour="' +
        EscapedText(color) + '"';
    const mark = color === null ? "<mark>" : '<mark style="color: ' + Lifted(color, MARK_GROUND) + ';">';
    const markup = text.split(MARK_SIGN).map(function (part, k) {
        return (k === 0 ? "" : k % 2 === 1 ? mark : "</mark>") + EscapedText(part);
    }).join("");
    return '<p class="message"' + style + ">" + markup + "</p>\n";
}

// `color` made readable on `ground`, made once per colour and ground.
const lifted_colours = new Map();

function Lifted(color, ground) {
    const key = color + ground;
    let lifted = lifted_colours.get(key);
    if (lifted === undefined) {
        lifted = ReadableColour(color, ground, TEXT_RATIO);
        lifted_colours.set(key, lifted);
    }
    return lifted;
}

export function SavedDocumentStart(title) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n" +
        "<title>" + EscapedText(title) + "</title>\n<style>\n" + SAVED_STYLE + "</style>\n</head>\n" +
        '<body class="kept_view">\n<main>\n' + SavedTitle(title);
}

export const SAVED_DOCUMENT_END = "</main>\n</body>\n</html>\n";
