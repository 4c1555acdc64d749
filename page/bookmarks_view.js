// The Bookmarks view, in the chat panel's place (as the plan is): the
// reader's bookmarks by day, each with its place, clock, speaker, the
// message's opening words and its note. Enter or a click on one shows the
// message in its conversation, as a clock's link does; its note can be
// edited and it can be removed (with Undo). A bookmark whose message the log
// no longer holds as it was is listed as "not found", with what it
// remembered. Built with DOM calls, each text a text node.
import { EntryOfRecord, EntryWords, LogIndexed, MessageLines, PreparedLocationNames } from "./chat_log.js";
import { BookmarkFound, BookmarksByDay, MessageLink, OpeningWords } from "./bookmark_rules.js";
import { DayLabel, CountText } from "./labels.js";
import { LocationLines } from "./locations.js";
import { AllBookmarks, RemoveBookmark, SetBookmarkNote, Shell, WhenBookmarksChange } from "./bookmarks.js";
import { view } from "./view.js";
import { HideKindPanels } from "./kind_panels.js";
import { RememberViewSoon } from "./address_memory.js";
import { JumpToRecord } from "./jumps.js";
import { PlanOpen, SetPlanOpen } from "./plan_view.js";
import { QueueSlice, QueueSliceAfterFrame, RegisterSliceJob } from "./slices.js";
import { LeaveScenes } from "./scenes_view.js";

let bookmarks_open = false;
let editing = -1;     // the record whose note is being edited

export function BookmarksOpen() {
    return bookmarks_open;
}

export function SetBookmarksOpen(open) {
    if (open === bookmarks_open) return;
    // They open over the messages: a list of scenes or a scene gives way to them first.
    if (open) LeaveScenes();
    bookmarks_open = open;
    view.kind = open ? "bookmarks" : "history";
    if (open && PlanOpen()) SetPlanOpen(false);
    if (open) HideKindPanels();
    document.body.classList.toggle("bookmarks_open", open);
    document.getElementById("bookmarks_view").hidden = !open;
    const control = document.getElementById("bookmarks_control");
    control.textContent = open ? "Messages" : "Bookmarks";
    control.title = open ? "Back to the messages (Esc)" : "Your bookmarks (B); Ctrl+D bookmarks the message you read";
    if (open) {
        DrawBookmarks();
        const first = document.querySelector("#bookmarks_list .bookmark_jump, #bookmarks_list button");
        (first !== null ? first : control).focus();
    } else {
        editing = -1;
        drawing = null;
        if (document.getElementById("bookmarks_view").contains(document.activeElement)) control.focus();
    }
    RememberViewSoon();
}

// Opens the view with the note of `record` in its editor.
export function EditBookmarkNote(record) {
    editing = record;
    if (!bookmarks_open) SetBookmarksOpen(true);
    else DrawBookmarks();
    const field = document.querySelector("#bookmarks_list textarea");
    if (field !== null) field.focus();
}

function Text(parent, tag, className, text) {
    const element = document.createElement(tag);
    if (className !== "") element.className = className;
    element.textContent = text;
    parent.appendChild(element);
    return element;
}

function Button(parent, label, run) {
    const button = Text(parent, "button", "", label);
    button.type = "button";
    button.addEventListener("click", run);
    return button;
}

// What the log holds at a bookmark's record ({ entry, words }, entry null
// when nothing), kept: the log never changes while the page lives.
const at_record = new Map();

function AtRecord(record) {
    let found = at_record.get(record);
    // Before the log is indexed a record may not be decoded yet: nothing is kept.
    if (found === undefined && !LogIndexed()) {
        const entry = EntryOfRecord(record);
        return { entry: entry, words: entry === null ? null : EntryWords(entry) };
    }
    if (found === undefined) {
        const entry = EntryOfRecord(record);
        found = { entry: entry, words: entry === null ? null : EntryWords(entry) };
        at_record.set(record, found);
    }
    return found;
}

// What the view says of one bookmark: its entry when found.
function Described(bookmark) {
    const held = AtRecord(bookmark.record);
    const found = BookmarkFound(bookmark, held.entry, held.words === null ? null : held.words.speaker);
    return { entry: found ? held.entry : null, words: found ? held.words : null };
}

// The bookmarks in the view's order: [{ bookmark, described }].
function Ordered(all) {
    const described = new Map(all.map((bookmark) => [bookmark, Described(bookmark)]));
    const order = [];
    for (const day of BookmarksByDay(all, (bookmark) => described.get(bookmark).entry !== null)) {
        for (const { bookmark } of day.bookmarks) order.push({ bookmark: bookmark, described: described.get(bookmark) });
    }
    return order;
}

function NoteEditor(item, bookmark) {
    const field = document.createElement("textarea");
    field.rows = 2;
    field.value = bookmark.note;
    field.setAttribute("aria-label", "Note");
    item.appendChild(field);
    const save = function () {
        editing = -1;
        SetBookmarkNote(bookmark.record, field.value);
    };
    const cancel = function () {
        editing = -1;
        DrawBookmarks();
    };
    field.addEventListener("keydown", function (event) {
        if (event.key === "Enter" && !event.shiftKey) {
            event.preventDefault();
            save();
        } else if (event.key === "Escape") {
            event.preventDefault();
            event.stopPropagation();
            cancel();
        }
    });
    Button(item, "Save note", save);
    Button(item, "Cancel", cancel);
}

function BookmarkItem(bookmark, described) {
    const item = document.createElement("li");
    item.className = "bookmark_item";
    item.setAttribute("data-record", String(bookmark.record));
    if (described.entry !== null) {
        const place = PlaceOf(described.entry);
        const link = Text(item, "a", "bookmark_jump", place + " · " + bookmark.clock + " · " + described.words.speaker +
            ": " + OpeningWords(described.words.text));
        link.href = "#";
        link.title = "Show in its conversation";
        link.addEventListener("click", function (event) {
            event.preventDefault();
            SetBookmarksOpen(false);
            JumpToRecord(bookmark.record);
        });
    } else {
        Text(item, "span", "bookmark_lost", "not found");
        item.appendChild(document.createTextNode(": " + bookmark.clock + " · " + bookmark.speaker +
            " (record " + bookmark.record + ")"));
    }
    if (editing === bookmark.record) {
        NoteEditor(item, bookmark);
        return item;
    }
    Button(item, bookmark.note === "" ? "Add note" : "Edit note", function () { EditBookmarkNote(bookmark.record); });
    Button(item, "Remove", function () { RemoveBookmark(bookmark.record); });
    if (bookmark.note !== "") Text(item, "p", "bookmark_note", bookmark.note);
    return item;
}

function PlaceOf(entry) {
    return LocationLines(PreparedLocationNames(), entry.location).join(" ");
}

// The bookmarks in the view's order, as bookmarks_export.js writes them.
export function BookmarkItems() {
    return Ordered(AllBookmarks()).map(function ({ bookmark, described }) {
        const entry = described.entry;
        return {
            record: bookmark.record, day: bookmark.day, clock: bookmark.clock, speaker: bookmark.speaker,
            note: bookmark.note, created: bookmark.created,
            place: entry === null ? null : PlaceOf(entry),
            message: entry === null ? [] : MessageLines(entry).text,
            link: MessageLink("view=" + bookmark.day, bookmark.record),
        };
    });
}

// The view's draw: the items in order, drawn from the first; the first
// ones at once, the rest in slices after the first frame, so that a list of
// a thousand opens at once. { order, at (items drawn), list (the day's
// list drawn last), day, shown: [{ item, sign }] }
const FIRST_ITEMS = 20;
let drawing = null;

// What an item shows, to tell whether a change of the list changed it.
function ItemSign(bookmark, described) {
    return JSON.stringify(bookmark) + (described.entry !== null) + (editing === bookmark.record);
}

function DrawItems(draw, end) {
    const container = document.getElementById("bookmarks_list");
    for (; draw.at < Math.min(end, draw.order.length); draw.at++) {
        const { bookmark, described } = draw.order[draw.at];
        if (bookmark.day !== draw.day) {
            draw.day = bookmark.day;
            Text(container, "h3", "", DayLabel(draw.day));
            draw.list = Text(container, "ul", "", "");
        }
        const item = BookmarkItem(bookmark, described);
        draw.list.appendChild(item);
        draw.shown.push({ item: item, sign: ItemSign(bookmark, described) });
    }
}

function DrawMore(deadline) {
    const draw = drawing;
    if (draw === null || !bookmarks_open) return false;
    while (draw.at < draw.order.length) {
        DrawItems(draw, draw.at + 10);
        if (performance.now() >= deadline) return draw.at < draw.order.length;
    }
    return false;
}

RegisterSliceJob("bookmark_items", DrawMore);

function SameRecords(a, b) {
    return a.length === b.length && a.every((item, i) => item.bookmark.record === b[i].bookmark.record);
}

// The items drawn whose bookmark changed, drawn again in their place.
function RedrawChanged(draw, order) {
    draw.order = order;
    for (let i = 0; i < draw.shown.length; i++) {
        const { bookmark, described } = order[i];
        const sign = ItemSign(bookmark, described);
        if (sign === draw.shown[i].sign) continue;
        const item = BookmarkItem(bookmark, described);
        draw.shown[i].item.replaceWith(item);
        draw.shown[i] = { item: item, sign: sign };
    }
}

export function DrawBookmarks() {
    if (!bookmarks_open) return;
    const list = document.getElementById("bookmarks_list");
    const caption = document.getElementById("bookmarks_caption");
    const all = AllBookmarks();
    if (Shell() === null) {
        caption.textContent = "Bookmarks are kept by the application's window.";
        return;
    }
    caption.textContent = all.length === 0 ? "No bookmarks yet: Ctrl+D bookmarks the message you read." :
        CountText(all.length, "bookmark", "bookmarks");
    const order = Ordered(all);
    if (drawing !== null && SameRecords(drawing.order, order)) {
        RedrawChanged(drawing, order);
    } else {
        list.textContent = "";
        drawing = { order: order, at: 0, list: null, day: null, shown: [] };
        DrawItems(drawing, FIRST_ITEMS);
        if (drawing.at < order.length) QueueSliceAfterFrame();
    }
    // The note being edited is drawn, wherever it is in the list.
    const at = order.findIndex((item) => item.bookmark.record === editing);
    if (at >= drawing.at) DrawItems(drawing, at + 1);
}

// What the log holds at each bookmark's record, read in slices once the
// list arrives, so that the view's first opening does not decode them all.
let warming = 0;

function WarmSome(deadline) {
    if (!LogIndexed()) return false;
    const all = AllBookmarks();
    while (warming < all.length) {
        AtRecord(all[warming++].record);
        if (performance.now() >= deadline) return warming < all.length;
    }
    return false;
}

RegisterSliceJob("bookmark_records", WarmSome);

WhenBookmarksChange(DrawBookmarks);
WhenBookmarksChange(function () {
    warming = 0;
    QueueSlice();
});

export function WireBookmarksView() {
    document.getElementById("bookmarks_control").addEventListener("click", function (event) {
        event.preventDefault();
        SetBookmarksOpen(!bookmarks_open);
    });
    // The plan takes the panel's place too, and a day, All days or a list
    // chosen is a view of messages.
    const close = function () { SetBookmarksOpen(false); };
    document.getElementById("plan_control").addEventListener("click", close, true);
    document.getElementById("day_buttons").addEventListener("click", function (event) {
        if (event.target.classList.contains("deck_button")) close();
    }, true);
    document.getElementById("all_days").addEventListener("click", close, true);
    for (const list of ["location", "player"]) document.getElementById(list).addEventListener("change", close, true);
}
