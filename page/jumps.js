// Jumps, Back and Forward. The clock of a block across days, and of a block
// in a day narrowed by a list, shows the message in its conversation: its
// day with both lists on "-", the message in the middle of the panel, marked
// for a moment and holding the focus. "Back" and "Forward" walk the views
// that the reader went through, each scrolled as it was left.
import { ShownEntryOf } from "./chat_log.js";
import { ClockInText } from "./message_block.js";
import { BlockRecord } from "./panel_places.js";
import { DayViewNarrowed, view } from "./view.js";
import { LeaveAcrossDays, RestoreView, SetLists } from "./view_change.js";
import { SetPlacedRecord } from "./bookmarks.js";
import { KeepViewForBack, TakeBackStep, TakeForwardStep } from "./view_history.js";

// The view as it stands kept for Back, before another replaces it without
// a draw of the panel's that would tell the history of it.
export function KeepForBack() {
    KeepViewForBack();
}

export function JumpToRecord(record) {
    const entry = ShownEntryOf(record);
    if (entry === null) return;
    KeepForBack();
    LeaveAcrossDays();
    view.kind = "history";
    SetLists(0, 0);
    view.day = entry.day;
    view.anchor = { record: record, offset: null, mark: true };
    SetPlacedRecord(record);
    window.ShowHistory(view.day, view.location, view.player);
}

export function GoBack() {
    const given = TakeBackStep();
    if (given !== null) RestoreView(given);
}

export function GoForward() {
    const given = TakeForwardStep();
    if (given !== null) RestoreView(given);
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
    document.getElementById("history_forward").addEventListener("click", function (event) {
        event.preventDefault();
        GoForward();
    });
    const panel = document.getElementById("history_chat");
    panel.addEventListener("click", PanelClicked);
    panel.addEventListener("mousemove", PanelHovered);
}
