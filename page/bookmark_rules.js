// What a bookmark is and how the reader's places are written, without the
// page: a bookmark remembers its message (record id, day, clock, speaker)
// so that it can tell when the log no longer holds that message; a link is
// the view's address after "velmora-voyage:". Pure.
import { DayLabel } from "./labels.js";

export const LINK_SCHEME = "velmora-voyage:";
const OPENING_CHARACTERS = 80;

// What a bookmark remembers of `entry`, whose speaker is shown as `speaker`.
export function BookmarkOf(entry, speaker) {
    return { record: entry.record, day: entry.day, clock: entry.clock, speaker: speaker };
}

// Whether the log's `entry` (null when the record shows nothing) is still
// the message that `bookmark` was made on.
export function BookmarkFound(bookmark, entry, speaker) {
    return entry !== null && entry.record === bookmark.record && entry.day === bookmark.day &&
        entry.clock === bookmark.clock && speaker === bookmark.speaker;
}

// The bookmarks by day, days in order and each day's in log order (those
// not found by their remembered clock, after the found ones of the same
// clock): [{ day, bookmarks }]. `found(bookmark)` says whether it is found.
export function BookmarksByDay(bookmarks, found) {
    const order = bookmarks.map(function (bookmark) {
        return { bookmark: bookmark, found: found(bookmark) };
    });
    order.sort(function (a, b) {
        return a.bookmark.day - b.bookmark.day || Compare(a.bookmark.clock, b.bookmark.clock) ||
            Number(b.found) - Number(a.found) || a.bookmark.record - b.bookmark.record;
    });
    const days = [];
    for (const item of order) {
        if (days.length === 0 || days[days.length - 1].day !== item.bookmark.day)
            days.push({ day: item.bookmark.day, bookmarks: [] });
        days[days.length - 1].bookmarks.push(item);
    }
    return days;
}

function Compare(a, b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

// The first words of a message's text, cut at a word near 80 characters.
export function OpeningWords(text) {
    const plain = text.replace(/\s+/g, " ").trim();
    if (plain.length <= OPENING_CHARACTERS) return plain;
    const cut = plain.lastIndexOf(" ", OPENING_CHARACTERS);
    return plain.slice(0, cut > OPENING_CHARACTERS / 2 ? cut : OPENING_CHARACTERS) + "…";
}

// "15 of Nov. · 14:02 · Engine Room": where a message was said.
export function PlaceText(day, clock, place) {
    return DayLabel(day) + " · " + clock.slice(0, 5) + " · " + place;
}

// A link to a view's address ("view=15&location=3", without "#"), and to a
// message of it.
export function ViewLink(address) {
    return LINK_SCHEME + address.replace(/^#/, "");
}

export function MessageLink(address, record) {
    const fields = new URLSearchParams(address.replace(/^#/, ""));
    fields.delete("at");
    fields.set("at", String(record));
    return LINK_SCHEME + fields.toString();
}

// The address that a link names, as { fragment } or { fault }. Handlers
// of other programs may add "//" after the scheme, or a "?" or "#".
export function LinkAddress(link) {
    const text = String(link).trim();
    if (!text.toLowerCase().startsWith(LINK_SCHEME)) return { fault: "it is no velmora-voyage: link" };
    const address = text.slice(LINK_SCHEME.length).replace(/^\/\/\/?/, "").replace(/^[?#]/, "");
    if (address === "") return { fault: "it names no view" };
    return { fragment: address };
}
