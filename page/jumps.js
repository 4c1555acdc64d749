// Jumps and Back. The clock of a block across days, and of a block in a day
// narrowed by a list, shows the message in its conversation: its day with
// both lists on "-", the message in the middle of the panel and marked for
// a moment. "Back" returns to the view it came from, scrolled as it was.
import { ShownEntryOf } from "./chat_log.js";
import { ClockInText } from "./message_block.js";
import { BlockRecord } from "./panel_places.js";
import { CurrentView, DayViewNarrowed, view } from "./view.js";
import { LeaveVoyage, RestoreView, SetLists } from "./view_change.js";
import { SetPlacedRecord } from "./bookmarks.js";

const BACK_VIEWS_KEPT = 50;
const back_views = [];      // views left by jumps, the latest last

// The view as it stands kept for Back, before another replaces it.
export function KeepForBack() {
    back_views.push(CurrentView());
    if (back_views.length > BACK_VIEWS_KEPT) back_views.shift();
    ShowBack();
}

export function JumpToRecord(record) {
    const entry = ShownEntryOf(record);
    if (entry === null) return;
    KeepForBack();
    LeaveVoyage();
    view.kind = "history";
    SetLists(0, 0);
    view.day = entry.day;
    view.anchor = { record: record, offset: null, mark: true };
    SetPlacedRecord(record);
    window.ShowHistory(view.day, view.location, view.player);
    ShowBack();
}

export function CanGoBack() {
    return back_views.length > 0;
}

export function GoBack() {
    const given = back_views.pop();
    if (given === undefined) return;
    RestoreView(given);
    ShowBack();
}

function ShowBack() {
    document.getElementById("history_back").hidden = back_views.length === 0;
}

// In a narrowed day the blocks keep their plain form, so the clock there is
// found under the pointer in the text just before the name.
function DayClockAt(x, y) {
    if (!DayViewNarrowed() || typeof document.caretRangeFromPoint !== "function") return null;
    const caret = document.caretRangeFromPoint(x, y);
    if (caret === null) return null;
    const text = caret.startContainer;
    const name = text.nextSibling;
    if (text.nodeType !== Node.TEXT_NODE || name === null || name.nodeType !== Node.ELEMENT_NODE ||
        !name.classList.contains("chat_name")) {
        return null;
    }
    const place = ClockInText(text.data);
    const block = text.parentNode.parentNode;
    if (place === null || block === null || block.parentNode === null ||
        !block.parentNode.classList.contains("chat_group")) {
        return null;
    }
    const clock = document.createRange();
    clock.setStart(text, place[0]);
    clock.setEnd(text, place[1]);
    for (const box of clock.getClientRects()) {
        if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) return { range: clock, block: block };
    }
    return null;
}

function PanelClicked(event) {
    const link = event.target.closest("a.chat_clock");
    if (link !== null) {
        event.preventDefault();
        JumpToRecord(BlockRecord(link.closest("div.chat_message[data-record]")));
        return;
    }
    const clock = DayClockAt(event.clientX, event.clientY);
    if (clock !== null) JumpToRecord(BlockRecord(clock.block));
}

function PanelHovered(event) {
    const clock = DayClockAt(event.clientX, event.clientY);
    const panel = document.getElementById("history_chat");
    panel.classList.toggle("chat_clock_hover", clock !== null);
    if (clock !== null) panel.title = "Show in its conversation";
    else panel.removeAttribute("title");
    if (typeof CSS !== "undefined" && CSS.highlights && typeof Highlight === "function") {
        if (clock !== null) CSS.highlights.set("chat_clock_hover", new Highlight(clock.range));
        else CSS.highlights.delete("chat_clock_hover");
    }
}

export function WireJumps() {
    document.getElementById("history_back").addEventListener("click", function (event) {
        event.preventDefault();
        GoBack();
    });
    const panel = document.getElementById("history_chat");
    panel.addEventListener("click", PanelClicked);
    panel.addEventListener("mousemove", PanelHovered);
}
