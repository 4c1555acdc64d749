// Printing and saving: the whole view, every message of the current draw in
// order, whatever the panel has built or unfolded, as the text that copying
// the whole view gives, as a self-contained web page, or as the printed
// copy that the page holds while the engine prints. Built in slices, so
// that "All days" never holds the page for long. The Scenes view keeps its
// rows so, and its scenes as a table for scripts (JSON, CSV).
import { NumericValue } from "./records.js";
import { Log } from "./page_data.js";
import { EntrySpokenText, LogIndexed } from "./chat_log.js";
import { AddressedView } from "./address_memory.js";
import { AddressNamesScenes } from "./view_address.js";
import { ListedForKeeping, SceneReadName, ViewDrawn } from "./scenes_view.js";
import { ScenesReady, StartScenes } from "./scenes.js";
import { ScenesCsv, ScenesJson } from "./scene_table.js";
import { Searching } from "./search_run.js";
import { RestoreView } from "./view_change.js";
import { BlockText, BlockTextRanges, DaySeparatorText } from "./message_block.js";
import { CurrentDraw, OpensDay } from "./panel.js";
import { QueueSlice, RegisterSliceJob } from "./slices.js";
import { EntryText } from "./copy.js";
import { ShownBlanks } from "./copy_text.js";
import { FileNameOf, ViewTitle } from "./view_title.js";
import { SAVED_DOCUMENT_END, SavedDayLine, SavedDocumentStart, SavedMessage, SavedTitle, MarkedText }
    from "./saved_document.js";
import { EndPrintedView, NextPrintedPart, PrintedView } from "./printed_view.js";
import { view } from "./view.js";
import { SaveWhosWho, WhosWhoName, WhosWhoReady, WhosWhoShown } from "./save_whos_who.js";
import { BookmarkItems } from "./bookmarks_view.js";
import { LoadBookmarks, Shell } from "./bookmarks.js";
import { BookmarksDocument, BookmarksFormKnown, BookmarksTitle } from "./bookmarks_export.js";

// Messages made between two looks at the clock.
const STRIDE = 64;
let save_job = null;
let saved_content = "";      // the last content made, until it is taken part by part
let cancels = 0;            // CancelSave's calls, which also end a save still waiting to start
let printing = null;        // { draw, title } of the view whose printed copy PrintPart makes (draw null: made whole)

// The name that a list's chosen option shows, "" when it narrows nothing.
function ListName(list, value) {
    if (NumericValue(value) <= 0) return "";
    const option = document.querySelector("#" + list + ' option[value="' + NumericValue(value) + '"]');
    return option === null ? "" : ShownBlanks(option.textContent);
}

function DrawTitle(draw) {
    const scene = SceneReadName();
    if (scene !== null) return scene;
    return ViewTitle({
        across_days: draw.across_days !== null,
        day: NumericValue(view.day),
        query: view.query.trim(),
        location: ListName("location", view.location),
        player: ListName("player", view.player),
        count: draw.entries.length,
    });
}

function MessageMarkup(draw, at) {
    const entry = draw.entries[at];
    const acrossDays = draw.across_days !== null;
    const line = acrossDays && OpensDay(draw.entries, at) ? SavedDayLine(DaySeparatorText(entry.day)) : "";
    const spoken = EntrySpokenText(entry);
    const ranges = acrossDays ? BlockTextRanges(entry, spoken, draw.names, true, draw.across_days.terms) : [];
    const text = ShownBlanks(MarkedText(BlockText(entry, spoken, draw.names, acrossDays), ranges));
    return line + SavedMessage(text, entry.color);
}

// The view's title and the file name offered for it, or null before the
// log has arrived.
export function ViewName() {
    if (WhosWhoShown()) return WhosWhoName();
    if (view.kind === "scenes") {
        const listed = ListedForKeeping();
        return listed === null ? null : { title: listed.title, name: FileNameOf(listed.title) };
    }
    const draw = CurrentDraw();
    if (draw === null || Log() === null) return null;
    if (view.kind === "bookmarks") return { title: "Bookmarks", name: "Bookmarks" };
    const title = DrawTitle(draw);
    return { title: title, name: FileNameOf(title) };
}

// What each form makes of a message, and of the parts made.
const FORMS = {
    // The title's line, then the messages, an empty line before each.
    text: {
        start: function (title) { return [title]; },
        message: EntryText,
        add: function (job, part) { job.parts.push(part); },
        end: function (job) { return job.parts.join("\n\n") + "\n"; },
    },
    html: {
        start: function (title) { return [SavedDocumentStart(title)]; },
        message: MessageMarkup,
        add: function (job, part) { job.parts.push(part); },
        end: function (job) { return job.parts.join("") + SAVED_DOCUMENT_END; },
    },
    // The printed copy goes into the page a slice at a time, a part of the
    // view at a time (PrintPart), the title before the first.
    print: {
        start: function (title) { return [SavedTitle(title)]; },
        message: MessageMarkup,
        add: function (job, part) {
            job.parts.push(part);
            if (job.parts.length >= STRIDE) FlushPrinted(job);
        },
        end: function (job) {
            FlushPrinted(job);
            return "";
        },
    },
};

function FlushPrinted(job) {
    job.printed.insertAdjacentHTML("beforeend", job.parts.join(""));
    job.parts = [];
}

const TABLE_FORMS = { json: ScenesJson, csv: ScenesCsv };

// The Scenes view's list as `form`, made at once: a few thousand rows at
// most, each a line.
function SaveScenes(form) {
    const listed = ListedForKeeping();
    if (listed === null) return Promise.reject(new Error("the scenes are not listed yet"));
    CancelSave();
    const title = listed.title;
    const rowsMarkup = function () { return listed.rows.map(function (row) { return SavedMessage(row, null); }).join(""); };
    if (form in TABLE_FORMS) {
        saved_content = TABLE_FORMS[form](listed.scenes, listed.place_name);
    } else if (form === "text") {
        saved_content = title + "\n\n" + listed.rows.join("\n") + "\n";
    } else if (form === "html") {
        saved_content = SavedDocumentStart(title) + rowsMarkup() + SAVED_DOCUMENT_END;
    } else if (form === "print") {
        // A few thousand lines: the printed copy is made whole, one part.
        PrintedView().insertAdjacentHTML("beforeend", SavedTitle(title) + rowsMarkup());
        printing = { draw: null, title: title };
        saved_content = "";
    } else {
        return Promise.reject(new Error("no such form: " + form));
    }
    return Promise.resolve({ title: title, name: FileNameOf(title), content: saved_content });
}

// The bookmarks as `form` ("markdown", "text", "html", "json"), read from
// the shell first: a promise of { title, name, content }.
async function SaveBookmarks(form) {
    if (!BookmarksFormKnown(form)) throw new Error("the bookmarks are saved as .md, .txt, .html or .json");
    if (Shell() === null) throw new Error("the bookmarks are kept by the application's window");
    const listed = await LoadBookmarks();
    if (listed === null) throw new Error("the bookmarks could not be read");
    const items = BookmarkItems();
    saved_content = BookmarksDocument(items, form);
    return { title: BookmarksTitle(items.length), name: "Bookmarks", content: saved_content };
}

// The view as `form` ("text", "html" or "print"; a list of scenes also
// "json" and "csv", the Bookmarks view also "markdown" and "json", and no
// "print"): a promise of { title, name, content, count }. The view is the
// draw at the call; a later save replaces one under way, which then fails.
// "print" makes no content: it holds the view for PrintPart, which puts its
// printed copy into the page a part at a time.
export function SaveView(form) {
    if (WhosWhoShown()) {
        CancelSave();
        try {
            const saved = SaveWhosWho(form);
            saved_content = saved.content;
            return Promise.resolve(saved);
        } catch (error) {
            return Promise.reject(error);
        }
    }
    if (view.kind === "bookmarks") return SaveBookmarks(form);
    if (view.kind === "scenes") return SaveScenes(form);
    if (form === "markdown") {
        return Promise.reject(new Error("Markdown and JSON are forms of the bookmarks (view=bookmarks)"));
    }
    if (form in TABLE_FORMS) {
        return Promise.reject(new Error("a ." + form + " file holds a list of scenes (--view scenes, or a view's " +
            "address with &scenes=1)" + (form === "json" ? ", the bookmarks (view=bookmarks)" : "") + " or the cast (view=cast)"));
    }
    const draw = CurrentDraw();
    const made = FORMS[form];
    if (made === undefined) return Promise.reject(new Error("no such form: " + form));
    if (draw === null) return Promise.reject(new Error("the view is not drawn yet"));
    CancelSave();
    const title = DrawTitle(draw);
    if (form === "print") {
        printing = { draw: draw, title: title };
        return Promise.resolve({ title: title, name: FileNameOf(title), content: "", count: draw.entries.length });
    }
    return StartSave(draw, made, title, 0, draw.entries.length, null);
}

function StartSave(draw, made, title, from, to, printed) {
    return new Promise(function (resolve, reject) {
        save_job = {
            draw: draw, form: made, title: title, at: from, end: to, parts: from === 0 ? made.start(title) : [],
            printed: printed, resolve: resolve, reject: reject,
        };
        if (printed !== null) FlushPrinted(save_job);
        QueueSlice();
    });
}

// The printed copy of the view that SaveView("print") holds, from its
// `from`th message, at most `count` of them (the title before the first), in
// place of the part before: a promise of { next, count }, `next` the first
// message of the part after, `count` the view's. The engine prints one part
// at a time: all of the voyage at once would hold the page for half a
// minute.
export function PrintPart(from, count) {
    if (printing === null) return Promise.reject(new Error("no printed copy is being made"));
    if (printing.draw === null) return Promise.resolve({ next: 0, count: 0 });
    const draw = printing.draw;
    const to = Math.min(draw.entries.length, from + count);
    return StartSave(draw, FORMS.print, printing.title, from, to, NextPrintedPart()).then(function () {
        return { next: to, count: draw.entries.length };
    });
}

const POLL_MS = 50;

function Until(condition) {
    return new Promise(function (resolve) {
        (function Look() {
            if (condition()) resolve();
            else setTimeout(Look, POLL_MS);
        })();
    });
}

// SaveView of the view that `address` names (the address fragment's form,
// "view=15&player=176"; "" for the view shown), once the log is indexed
// and any search has drawn its results. A bad address fails with its fault.
export async function SaveAddressedView(form, address) {
    const cancels_at_call = cancels;
    await Until(LogIndexed);
    if (cancels !== cancels_at_call) throw new Error("cancelled");
    if (AddressNamesScenes(address)) {
        StartScenes();
        await Until(ScenesReady);
        if (cancels !== cancels_at_call) throw new Error("cancelled");
    }
    if (address !== "") {
        // A view's bare name ("cast", "all", "21") stands for its address.
        const addressed = AddressedView(/^(cast|all|bookmarks|[0-9]+)$/.test(address) ? "view=" + address : address);
        if (addressed.fault !== undefined) throw new Error(addressed.fault);
        RestoreView(addressed.view);
    }
    await Until(function () {
        return WhosWhoShown() ? WhosWhoReady() : !Searching() && ViewDrawn() && (view.kind === "scenes" || CurrentDraw() !== null);
    });
    if (cancels !== cancels_at_call) throw new Error("cancelled");
    return SaveView(form);
}

// Ends a save under way (its promise fails) and the printed copy.
export function CancelSave() {
    cancels++;
    const job = save_job;
    save_job = null;
    if (job !== null) job.reject(new Error("cancelled"));
}

// The printed copy out of the page again, once the engine has printed it.
export function EndPrint() {
    CancelSave();
    printing = null;
    EndPrintedView();
}

function SaveSome(deadline) {
    const job = save_job;
    if (job === null) return false;
    while (job.at < job.end) {
        const end = Math.min(job.end, job.at + STRIDE);
        for (; job.at < end; job.at++) job.form.add(job, job.form.message(job.draw, job.at));
        if (job.at < job.end && performance.now() >= deadline) return true;
    }
    save_job = null;
    saved_content = job.form.end(job);
    job.resolve({ title: job.title, name: FileNameOf(job.title), content: saved_content, count: job.draw.entries.length });
    return false;
}

// The last content made, from `start` (a UTF-16 offset), at most `count`
// code units and never half a surrogate pair: { text, next } ("" past its
// end, which also lets the content go). The shell takes megabytes this way,
// a part at a time, so that no single answer holds its main loop.
export function SavedPart(start, count) {
    let end = Math.min(saved_content.length, start + count);
    const last = saved_content.charCodeAt(end - 1);
    if (end < saved_content.length && last >= 0xd800 && last <= 0xdbff) end--;
    const text = saved_content.slice(start, end);
    if (text === "") saved_content = "";
    return { text: text, next: end };
}

RegisterSliceJob("save", SaveSome);
