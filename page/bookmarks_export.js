// The reader's bookmarks written out of the application, each with its
// day, clock, place, speaker, the message, the note and its link: as
// Markdown, plain text, a self-contained web page or JSON. A bookmark whose
// message the log no longer holds is written with what it remembered,
// marked "not found". Pure: `items` come in the Bookmarks view's order,
// { day, clock, place (null when not found), speaker, message (its lines,
// [] when not found), note, link, record, created }.
import { DayLabel, CountText } from "./labels.js";
import { EscapedText, SAVED_DOCUMENT_END, SavedDayLine, SavedDocumentStart } from "./saved_document.js";

export function BookmarksTitle(count) {
    return "Bookmarks · " + CountText(count, "bookmark", "bookmarks");
}

function Heading(item) {
    return item.clock + " · " + (item.place === null ? "not found" : item.place) + " · " + item.speaker;
}

// Markdown's own characters in a text, taken literally.
function MarkdownText(text) {
    return text.replace(/[\\`*_{}[\]()<>#+!|~-]/g, "\\$&");
}

function Markdown(items, title) {
    const parts = ["# " + MarkdownText(title) + "\n"];
    let day = null;
    for (const item of items) {
        if (item.day !== day) parts.push("## " + MarkdownText(DayLabel((day = item.day))) + "\n");
        parts.push("### " + MarkdownText(Heading(item)) + "\n");
        if (item.message.length > 0) parts.push(item.message.map((line) => "> " + MarkdownText(line)).join("  \n") + "\n");
        if (item.note !== "") parts.push("Note: " + item.note.split("\n").map(MarkdownText).join("  \n") + "\n");
        parts.push("<" + item.link + ">\n");
    }
    return parts.join("\n");
}

function Text(items, title) {
    const parts = [title];
    for (const item of items) {
        const lines = [DayLabel(item.day) + " · " + Heading(item), ...item.message];
        if (item.note !== "") lines.push("Note: " + item.note);
        lines.push(item.link);
        parts.push(lines.join("\n"));
    }
    return parts.join("\n\n") + "\n";
}

function Html(items, title) {
    const parts = [SavedDocumentStart(title)];
    let day = null;
    for (const item of items) {
        if (item.day !== day) parts.push(SavedDayLine(DayLabel((day = item.day))));
        let markup = '<p class="message"><strong>' + EscapedText(Heading(item)) + "</strong>";
        if (item.message.length > 0) markup += "\n" + EscapedText(item.message.join("\n"));
        if (item.note !== "") markup += "\n<em>Note: " + EscapedText(item.note) + "</em>";
        markup += '\n<a href="' + EscapedText(item.link) + '">' + EscapedText(item.link) + "</a></p>\n";
        parts.push(markup);
    }
    return parts.join("") + SAVED_DOCUMENT_END;
}

function Json(items) {
    return JSON.stringify({
        format: 1,
        bookmarks: items.map((item) => ({
            record: item.record, day: item.day, clock: item.clock, place: item.place, speaker: item.speaker,
            message: item.message.join("\n"), note: item.note, created: item.created, link: item.link,
            found: item.place !== null,
        })),
    }, null, 1) + "\n";
}

const FORMS = { markdown: Markdown, text: Text, html: Html, json: Json };

export function BookmarksFormKnown(form) {
    return Object.prototype.hasOwnProperty.call(FORMS, form);
}

// The document of `form` ("markdown", "text", "html", "json").
export function BookmarksDocument(items, form) {
    return FORMS[form](items, BookmarksTitle(items.length));
}

