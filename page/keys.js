// The page's keys. Ctrl+PageDown and Ctrl+PageUp step through the days,
// Ctrl+F and "/" go to the search, F and Esc switch reading mode, P and Esc
// the ship's plan (whose places take the arrow keys; Esc closes it from its
// sliders too), C and Esc who's who, S and Esc the Scenes view (whose rows take the arrows,
// Home, End and Enter), "]" and "[" the next and previous scene while one
// is read, B and Esc the bookmarks, Ctrl+D bookmarks the message read,
// R continues reading where the reader was at the last run, Alt+Left goes
// back and Alt+Right forward, Ctrl+Shift+H switches "Readable colours"; with
// no field in focus the panel's keys scroll it (with Shift they extend the
// selection, as the engine does; Space and Shift+Space page down and up),
// and Enter or Space press the day button in focus. Fields and lists keep
// their own keys.
import { ChatBar } from "./page_data.js";
import { FIRST_DAY, LAST_DAY, NumericValue } from "./records.js";
import { ScrollToEnd } from "./panel_places.js";
import { view } from "./view.js";
import { GoBack, GoForward } from "./jumps.js";
import { CanGoBack, CanGoForward } from "./view_history.js";
import { FocusSearch } from "./search_box.js";
import { ReadingMode, SetReadingMode } from "./reading_mode.js";
import { PlanKeyPressed, PlanOpen, SetPlanOpen } from "./plan_view.js";
import { KindOpen } from "./kind_panels.js";
import { BackToMessages, OpenKind } from "./view_change.js";
import { CloseScenes, OpenScenes, ScenesKeyPressed, ScenesOpen } from "./scenes_view.js";
import { AddBookmark, ReadingRecord } from "./bookmarks.js";
import { BookmarksOpen, SetBookmarksOpen } from "./bookmarks_view.js";
import { CanContinue, ContinueReading } from "./reading_position.js";
import { ToggleReadableColours } from "./readable_colours.js";

const SCROLL_LINE_PX = 40;
const PANEL_KEYS = new Set(["ArrowUp", "ArrowDown", "PageUp", "PageDown", "Home", "End"]);

function StepDay(step) {
    const next = Math.min(LAST_DAY, Math.max(FIRST_DAY, NumericValue(view.day) + step));
    const dayView = !view.all_days && view.query === "";
    if (dayView && next === NumericValue(view.day)) return;
    document.querySelector('.deck_button[data-day="' + next + '"]').click();
}

// The plan's sliders are fields, but Esc there means the plan.
function InPlan(target) {
    return target instanceof Element && target.closest("#plan_view") !== null;
}

// Space pages as it does in a browser, except on a button, which it presses.
function PagingSpace(event) {
    return event.key === " " && !(event.target instanceof Element && event.target.closest("button") !== null);
}

function ScrollPanel(key) {
    const scroller = ChatBar().getScrollElement();
    const page = scroller.clientHeight * 0.9;
    const moves = { ArrowUp: -SCROLL_LINE_PX, ArrowDown: SCROLL_LINE_PX, PageUp: -page, PageDown: page };
    if (key === "Home") scroller.scrollTop = 0;
    else if (key === "End") ScrollToEnd();
    else scroller.scrollTop += moves[key];
}

export function KeyPressed(event) {
    if (event.defaultPrevented) return;
    const inField = event.target instanceof Element && event.target.matches("input, select, textarea");
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    let handled = true;
    if (event.ctrlKey && !event.altKey && (event.key === "PageDown" || event.key === "PageUp")) {
        StepDay(event.key === "PageDown" ? 1 : -1);
    } else if (event.ctrlKey && !event.altKey && (event.key === "f" || event.key === "F")) {
        FocusSearch();
    } else if (event.ctrlKey && !event.altKey && !event.shiftKey && !inField && (event.key === "d" || event.key === "D")) {
        const record = BookmarksOpen() ? -1 : ReadingRecord();
        if (record >= 0) AddBookmark(record);
    } else if (event.ctrlKey && event.shiftKey && !event.altKey && (event.key === "h" || event.key === "H")) {
        ToggleReadableColours();
    } else if (event.altKey && !event.ctrlKey && event.key === "ArrowLeft" && CanGoBack()) {
        GoBack();
    } else if (event.altKey && !event.ctrlKey && event.key === "ArrowRight" && CanGoForward()) {
        GoForward();
    } else if (event.key === "Escape" && plain && PlanOpen() && (!inField || InPlan(event.target))) {
        SetPlanOpen(false);
    } else if (inField || !plain) {
        handled = false;
    } else if (event.key === "/") {
        FocusSearch();
    } else if (PlanKeyPressed(event)) {
        handled = true;
    } else if (event.key === "f" || event.key === "F") {
        SetReadingMode(!ReadingMode());
    } else if (event.key === "c" || event.key === "C") {
        if (view.kind === "cast") BackToMessages();
        else OpenKind("cast", 0);
    } else if (event.key === "Escape" && KindOpen()) {
        BackToMessages();
    } else if ((event.key === "p" || event.key === "P") && !KindOpen()) {
        SetBookmarksOpen(false);
        SetPlanOpen(!PlanOpen());
    } else if (event.key === "b" || event.key === "B") {
        SetBookmarksOpen(!BookmarksOpen());
    } else if ((event.key === "r" || event.key === "R") && CanContinue()) {
        ContinueReading();
    } else if (event.key === "Escape" && BookmarksOpen()) {
        SetBookmarksOpen(false);
    } else if (event.key === "s" || event.key === "S") {
        if (ScenesOpen()) CloseScenes();
        else OpenScenes();
    } else if (ScenesKeyPressed(event)) {
        handled = true;
    } else if (event.key === "Escape" && ReadingMode()) {
        SetReadingMode(false);
    } else if ((event.key === "Enter" || event.key === " ") && event.target instanceof Element &&
               event.target.matches(".deck_button, #all_days")) {
        event.target.click();
    } else if (PANEL_KEYS.has(event.key) && !event.shiftKey) {
        ScrollPanel(event.key);
    } else if (PagingSpace(event)) {
        ScrollPanel(event.shiftKey ? "PageUp" : "PageDown");
    } else {
        handled = false;
    }
    if (handled) event.preventDefault();
}
