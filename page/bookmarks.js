// The reader's bookmarks as the page holds them: the list that the shell
// keeps in the reader's data folder (every change goes to the shell, which
// writes it on a worker thread and answers with the list as it now
// stands), the small mark in each bookmarked block, and the bookmark made
// with Ctrl+D or the reader's menu. Another window's change reaches the
// page as the event "bookmarks-changed". Outside the application there is
// no list, and nothing here does anything.
import { EntryOfRecord, EntryWords, PreparedLocationNames } from "./chat_log.js";
import { BookmarkOf, PlaceText } from "./bookmark_rules.js";
import { LocationLines } from "./locations.js";
import { CurrentDraw, GroupBlocks, SetGroupDecorator } from "./panel.js";
import { CurrentAnchor, Scroller } from "./panel_places.js";
import { ShowNotice } from "./reader_notice.js";

export const CHANGED_EVENT = "bookmarks-changed";
const MARK_CLASS = "chat_bookmark";

let bookmarks = [];
let marked = new Set();
let placed_record = -1;       // the message that a jump or a link placed last
const changed_listeners = [];

export function Shell() {
    const api = window.velmora;
    return api !== undefined && api.bookmarks !== undefined ? api.bookmarks : null;
}

export function AllBookmarks() {
    return bookmarks;
}

export function IsBookmarked(record) {
    return marked.has(record);
}

export function WhenBookmarksChange(listener) {
    changed_listeners.push(listener);
}

// The place of a record's message as the reader sees it:
// "15 of Nov. · 14:02 · Engine Room", or null.
export function RecordPlace(record) {
    const entry = EntryOfRecord(record);
    if (entry === null) return null;
    return PlaceText(entry.day, entry.clock, LocationLines(PreparedLocationNames(), entry.location).join(" "));
}

// Takes the shell's answer: the list, and what it has to tell the reader.
function Take(reply) {
    const before = marked;
    bookmarks = reply.bookmarks;
    marked = new Set(bookmarks.map(function (bookmark) { return bookmark.record; }));
    if (reply.notice) ShowNotice(reply.notice, null, true);
    MarkPanel(before);
    for (const listener of changed_listeners) listener();
    return reply;
}

function Failed(error) {
    ShowNotice(String(error), null, true);
    return null;
}

export function LoadBookmarks() {
    const shell = Shell();
    if (shell === null) return Promise.resolve(null);
    return shell.list().then(Take, Failed);
}

// Bookmarks the message of `record`; resolves to the shell's answer, or
// null when there is none.
export function AddBookmark(record) {
    const shell = Shell();
    const entry = EntryOfRecord(record);
    if (shell === null || entry === null) return Promise.resolve(null);
    return shell.add(BookmarkOf(entry, EntryWords(entry).speaker)).then(function (reply) {
        Take(reply);
        const place = RecordPlace(record);
        ShowNotice((reply.added ? "Bookmarked: " : "Already bookmarked: ") + place + ".");
        return reply;
    }, Failed);
}

// Removes the bookmark of `record`, with Undo in the bar for a few seconds.
export function RemoveBookmark(record) {
    const shell = Shell();
    if (shell === null) return Promise.resolve(null);
    return shell.remove({ record: record }).then(function (reply) {
        Take(reply);
        const removed = reply.removed;
        if (removed !== null) {
            ShowNotice("Bookmark removed.", {
                label: "Undo",
                run: function () { shell.restore({ bookmark: removed }).then(Take, Failed); },
            });
        }
        return reply;
    }, Failed);
}

export function SetBookmarkNote(record, note) {
    const shell = Shell();
    if (shell === null) return Promise.resolve(null);
    return shell.setNote({ record: record, note: note }).then(Take, Failed);
}

// Remembers the message that a jump or a link placed: it is the reading
// position while it stays in view.
export function SetPlacedRecord(record) {
    placed_record = record;
}

function InView(block) {
    const box = block.getBoundingClientRect();
    const view = Scroller().getBoundingClientRect();
    return box.bottom > view.top && box.top < view.bottom;
}

function RecordBlock(record) {
    const draw = CurrentDraw();
    if (draw === null) return null;
    const at = draw.entries.findIndex(function (entry) { return entry.record === record; });
    if (at < 0) return null;
    const group = draw.groups[Math.floor(at / draw.group_size)];
    if (!group.filled || group.folded) return null;
    return GroupBlocks(group)[at - group.start] || null;
}

// The message at the reading position: the one a jump or a link placed
// while it is in view, else the first message wholly in view; -1 for none.
export function ReadingRecord() {
    if (placed_record >= 0) {
        const block = RecordBlock(placed_record);
        if (block !== null && InView(block)) return placed_record;
    }
    const anchor = CurrentAnchor();
    if (anchor === null) return -1;
    const draw = CurrentDraw();
    if (anchor.offset >= 0) return anchor.record;
    const at = draw.entries.findIndex(function (entry) { return entry.record === anchor.record; });
    return at >= 0 && at + 1 < draw.entries.length ? draw.entries[at + 1].record : anchor.record;
}

// ---- The mark in a bookmarked block -------------------------------------------

function SetMark(block, on) {
    const inner = block.firstElementChild;
    const mark = inner.firstElementChild !== null && inner.firstElementChild.classList.contains(MARK_CLASS) ?
        inner.firstElementChild : null;
    if (on === (mark !== null)) return;
    if (!on) {
        mark.remove();
        return;
    }
    const made = document.createElement("span");
    made.className = MARK_CLASS;
    made.setAttribute("role", "img");
    made.setAttribute("aria-label", "Bookmarked");
    made.title = "Bookmarked";
    inner.insertBefore(made, inner.firstChild);
}

// A group just filled: its bookmarked blocks get their mark.
function MarkGroup(draw, group) {
    let blocks = null;
    for (let i = group.start; i < group.start + group.count; i++) {
        if (!marked.has(draw.entries[i].record)) continue;
        if (blocks === null) blocks = GroupBlocks(group);
        SetMark(blocks[i - group.start], true);
    }
}

// Where each record stands in a draw, made once per draw.
let draw_places = { id: 0, places: new Map() };

function PlaceInDraw(draw, record) {
    if (draw_places.id !== draw.id) {
        draw_places = { id: draw.id, places: new Map(draw.entries.map((entry, at) => [entry.record, at])) };
    }
    const at = draw_places.places.get(record);
    return at === undefined ? -1 : at;
}

// The blocks of the records whose mark the list's change turned on or off.
function MarkPanel(before) {
    const draw = CurrentDraw();
    if (draw === null) return;
    for (const [from, to] of [[before, marked], [marked, before]]) {
        for (const record of from) {
            if (to.has(record)) continue;
            const at = PlaceInDraw(draw, record);
            if (at < 0) continue;
            const group = draw.groups[Math.floor(at / draw.group_size)];
            if (group.filled && group.wrapper !== null) SetMark(GroupBlocks(group)[at - group.start], marked.has(record));
        }
    }
}

SetGroupDecorator(function (draw, group) {
    if (marked.size > 0) MarkGroup(draw, group);
});

export function WireBookmarks() {
    if (Shell() === null) return;
    window.velmora.event.listen(CHANGED_EVENT, LoadBookmarks);
    LoadBookmarks();
}
