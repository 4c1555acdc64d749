// The Bookmarks view, in the chat panel's place (as the plan is): the
// reader's bookmarks by day, each with its place, clock, speaker, the
// message's opening words and its note. Enter or a click on one shows the
// message in its conversation, as a clock's link does; its note can be
// edited and it can be removed (with Undo). A bookmark whose message the log
// no longer holds as it was is listed as "not found", with what it
// remembered. Built with DOM calls, each text a text node.
import { EntryOfRecord, EntryWords, MessageLines, PreparedLocationNames } from "./chat_log.js";
import { BookmarkFound, BookmarksByDay, MessageLink, OpeningWords } from "./bookmark_rules.js";
import { DayLabel, CountText } from "./labels.js";
import { LocationLines } from "./locations.js";
import { AllBookmarks, RemoveBookmark, SetBookmarkNote, Shell, WhenBookmarksChange } from "./bookmarks.js";
import { view } from "./view.js";
import { HideKindPanels } from "./kind_panels.js";
import { RememberViewSoon } from "./address_memory.js";
import { JumpToRecord } from "./jumps.js";
import { PlanOpen, SetPlanOpen } from "./plan_view.js";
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

// What the view says of one bookmark: its entry when found.
function Described(bookmark) {
    const entry = EntryOfRecord(bookmark.record);
    const words = entry === null ? null : EntryWords(entry);
    const found = BookmarkFound(bookmark, entry, words === null ? null : words.speaker);
    return { entry: found ? entry : null, words: found ? words : null };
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

function BookmarkItem(list, bookmark, described) {
    const item = Text(list, "li", "bookmark_item", "");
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
        return;
    }
    Button(item, bookmark.note === "" ? "Add note" : "Edit note", function () { EditBookmarkNote(bookmark.record); });
    Button(item, "Remove", function () { RemoveBookmark(bookmark.record); });
    if (bookmark.note !== "") Text(item, "p", "bookmark_note", bookmark.note);
}

function PlaceOf(entry) {
    return LocationLines(PreparedLocationNames(), entry.location).join(" ");
}

// The bookmarks in the view's order, as bookmarks_export.js writes them.
export function BookmarkItems() {
    const all = AllBookmarks();
    const described = new Map(all.map((bookmark) => [bookmark, Described(bookmark)]));
    const items = [];
    for (const day of BookmarksByDay(all, (bookmark) => described.get(bookmark).entry !== null)) {
        for (const { bookmark } of day.bookmarks) {
            const entry = described.get(bookmark).entry;
            items.push({
                record: bookmark.record, day: bookmark.day, clock: bookmark.clock, speaker: bookmark.speaker,
                note: bookmark.note, created: bookmark.created,
                place: entry === null ? null : PlaceOf(entry),
                message: entry === null ? [] : MessageLines(entry).text,
                link: MessageLink("view=" + bookmark.day, bookmark.record),
            });
        }
    }
    return items;
}

export function DrawBookmarks() {
    if (!bookmarks_open) return;
    const list = document.getElementById("bookmarks_list");
    const caption = document.getElementById("bookmarks_caption");
    list.textContent = "";
    const all = AllBookmarks();
    if (Shell() === null) {
        caption.textContent = "Bookmarks are kept by the application's window.";
        return;
    }
    caption.textContent = all.length === 0 ? "No bookmarks yet: Ctrl+D bookmarks the message you read." :
        CountText(all.length, "bookmark", "bookmarks");
    const described = new Map();
    for (const bookmark of all) described.set(bookmark, Described(bookmark));
    for (const day of BookmarksByDay(all, function (bookmark) { return described.get(bookmark).entry !== null; })) {
        Text(list, "h3", "", DayLabel(day.day));
        const items = Text(list, "ul", "", "");
        for (const { bookmark } of day.bookmarks) BookmarkItem(items, bookmark, described.get(bookmark));
    }
}

WhenBookmarksChange(DrawBookmarks);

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
