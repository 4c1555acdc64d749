// A view kept outside the application, as one self-contained web page: a
// small inline style sheet, the title, each day's line (a heading) and each
// message in its colour made readable on white paper, the colour itself
// kept beside it (`data-colour`), and no script. Every text is escaped, so
// no element comes from the data or a query. The printed view uses the
// same markup and style. Pure.
import { PAPER_GROUND, ReadableColour, TEXT_RATIO } from "./contrast.js";

// The style of `.kept_view` and what it holds; the printed page gets it too.
// Without ligatures, a PDF's text reads back (and is found) as it was written.
export const KEPT_STYLE =
    ".kept_view { font: 11pt/1.35 sans-serif; font-variant-ligatures: none; color: #222; background: #fff; }\n" +
    ".kept_view h1 { font-size: 13pt; margin: 0 0 1em; }\n" +
    ".kept_view .day { font-size: inherit; font-weight: bold; margin: 1.2em 0 0.6em; }\n" +
    ".kept_view .message { margin: 0 0 0.8em; white-space: pre-wrap; overflow-wrap: anywhere; }\n";

const TEXT_CHARACTER = /[&<>"']/g;
const TEXT_ESCAPE = { "&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;", "'": "&#39;" };

export function EscapedText(text) {
    return text.replace(TEXT_CHARACTER, function (c) { return TEXT_ESCAPE[c]; });
}

// Line feeds stay line feeds: the style keeps them (pre-wrap), and a copy
// of the page's text keeps them as well.
export function KeptTitle(title) {
    return "<h1>" + EscapedText(title) + "</h1>\n";
}

export function KeptDayLine(text) {
    return '<h2 class="day">' + EscapedText(text) + "</h2>\n";
}

// `color` is a message's colour that has passed the log's colour rule, or null.
export function KeptMessage(text, color) {
    const style = color === null ? "" : ' style="color: ' + PaperColour(color) + ';" data-colour="' +
        EscapedText(color) + '"';
    return '<p class="message"' + style + ">" + EscapedText(text) + "</p>\n";
}

const paper_colours = new Map();

function PaperColour(color) {
    let paper = paper_colours.get(color);
    if (paper === undefined) {
        paper = ReadableColour(color, PAPER_GROUND, TEXT_RATIO);
        paper_colours.set(color, paper);
    }
    return paper;
}

export function KeptDocumentStart(title) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n" +
        "<title>" + EscapedText(title) + "</title>\n<style>\n" + KEPT_STYLE + "</style>\n</head>\n" +
        '<body class="kept_view">\n<main>\n' + KeptTitle(title);
}

export const KEPT_DOCUMENT_END = "</main>\n</body>\n</html>\n";
