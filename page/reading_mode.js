// Reading mode lets the panel fill the window at a comfortable width, with
// the controls in a slim bar on top; the panel stays at the same message.
import { ChatBar } from "./page_data.js";
import { CurrentAnchor, PlaceRecord } from "./panel_places.js";
import { DrawStrip } from "./strip.js";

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

export function WireReadingMode() {
    document.getElementById("reading_mode").addEventListener("click", function (event) {
        event.preventDefault();
        SetReadingMode(!reading_mode);
    });
}
