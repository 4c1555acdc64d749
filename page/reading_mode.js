// Reading mode lets the panel fill the window at a comfortable width, with
// the controls in a slim bar on top; the panel stays at the same message.
// The margins beside the panel scroll it too: the page itself has nothing to
// scroll there.
import { ChatBar } from "./page_data.js";
import { CurrentAnchor, PlaceRecord } from "./panel_places.js";
import { DrawStrip } from "./strip.js";
import { PlanOpen } from "./plan_view.js";

const WHEEL_LINE_PX = 40;

let reading_mode = false;

export function ReadingMode() {
    return reading_mode;
}

export function SetReadingMode(on) {
    if (on === reading_mode) return;
    const anchor = CurrentAnchor();
    reading_mode = on;
    document.body.classList.toggle("reading_mode", on);
    const control = document.getElementById("reading_mode");
    control.textContent = on ? "Collapse" : "Expand";
    control.title = on ? "Back to the page (Esc)" : "Fill the window with the chat panel (F)";
    if (ChatBar().recalculate) ChatBar().recalculate();
    PlaceRecord(anchor);
    DrawStrip();
}

// A wheel turned over the margins, in reading mode, moves what the panel's
// place shows; over the panel or the plan their own scrolling takes it.
function MarginWheel(event) {
    if (!reading_mode || event.ctrlKey || !(event.target instanceof Element)) return;
    if (event.target.closest("#history_chat, #plan_view, select") !== null) return;
    const scroller = PlanOpen() ? document.getElementById("plan_drawing") : ChatBar().getScrollElement();
    // in pixels, lines or pages
    const unit = [1, WHEEL_LINE_PX, scroller.clientHeight][event.deltaMode] || 1;
    scroller.scrollTop += event.deltaY * unit;
}

export function WireReadingMode() {
    document.addEventListener("wheel", MarginWheel, { passive: true });
    document.getElementById("reading_mode").addEventListener("click", function (event) {
        event.preventDefault();
        SetReadingMode(!reading_mode);
    });
}
