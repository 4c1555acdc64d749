// The status line says what the panel shows; in a view across days each
// day's count is a link to that day's first message there. The line wraps
// between the links, and the panel gives it the lines it takes, so that the
// frame keeps its height.
import { ChatBar, Log } from "./page_data.js";
import { NumericValue } from "./records.js";
import { CountText, DayLabel, MessageCount, ShortDayLabel } from "./labels.js";
import { CurrentDraw } from "./panel.js";
import { EntryBlock, PlaceEntry } from "./panel_places.js";

// An offer that the status line holds after what the view says, whatever
// the view: { text, run } ("Continue reading: …"), or null.
let offer = null;
let last_parts = [];

export function SetStatusOffer(given) {
    offer = given;
    SetStatus(last_parts);
}

// `parts`: texts, and links { day, text, title } to a day of the view.
export function SetStatus(parts) {
    last_parts = parts;
    const status = document.getElementById("history_status");
    status.textContent = "";
    for (const part of parts) {
        if (typeof part === "string") {
            status.appendChild(document.createTextNode(part));
            continue;
        }
        const link = document.createElement("a");
        link.href = "#";
        link.className = "status_day";
        link.setAttribute("data-day", String(part.day));
        link.title = part.title;
        link.textContent = part.text;
        status.appendChild(link);
    }
    if (offer !== null) {
        const link = document.createElement("a");
        link.href = "#";
        link.className = "status_offer";
        link.title = "Return where you were reading (R)";
        link.textContent = offer.text;
        if (parts.length > 0) status.appendChild(document.createTextNode(" · "));
        status.appendChild(link);
    }
}

export function ShowDayStatus(shownDay, count) {
    if (Log() === null) SetStatus([]);
    else SetStatus([DayLabel(NumericValue(shownDay)) + " · " + MessageCount(count)]);
}

// `query` is null for the whole voyage.
export function ShowAcrossDaysStatus(shown, query) {
    if (query !== null && shown.length === 0) {
        SetStatus(["No message contains “" + query + "”"]);
        return;
    }
    const counts = new Map();
    for (const entry of shown) counts.set(entry.day, (counts.get(entry.day) || 0) + 1);
    const parts = [(query === null ? "All days · " : "") + MessageCount(shown.length) +
        " on " + CountText(counts.size, "day", "days") + (counts.size > 0 ? ": " : "")];
    let first = true;
    for (const [shownDay, count] of counts) {
        if (!first) parts.push(" · ");
        first = false;
        parts.push({
            day: shownDay,
            // the day by its name: "12: 37" would read as a clock
            text: ShortDayLabel(shownDay) + " " + count.toLocaleString("en-US"),
            title: DayLabel(shownDay) + " · " + MessageCount(count),
        });
    }
    SetStatus(parts);
}

// Scrolls a view across days to the line that opens `shownDay`.
function ScrollToDay(shownDay) {
    const draw = CurrentDraw();
    if (draw === null || draw.across_days === null) return;
    const at = draw.entries.findIndex(function (entry) { return entry.day === shownDay; });
    if (at < 0) return;
    PlaceEntry(draw, at, { offset: 0, mark: false });
    const line = EntryBlock(draw, at).previousElementSibling;
    if (line !== null && line.classList.contains("chat_day")) {
        const scroller = ChatBar().getScrollElement();
        scroller.scrollTop += line.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
    }
}

export function StatusClicked(event) {
    if (event.target.closest("a.status_offer") !== null && offer !== null) {
        event.preventDefault();
        offer.run();
        return;
    }
    const link = event.target.closest("a.status_day");
    if (link === null) return;
    event.preventDefault();
    ScrollToDay(Number(link.getAttribute("data-day")));
}

// The panel's height less what the bar has grown by (a custom property that
// the style sheet subtracts).
export function WatchStatusHeight() {
    if (typeof ResizeObserver !== "function") return;
    const bar = document.getElementById("history_bar");
    const base = parseFloat(getComputedStyle(bar).minHeight) || 0;
    new ResizeObserver(function () {
        const growth = Math.max(0, bar.offsetHeight - base);
        document.documentElement.style.setProperty("--status-growth", growth + "px");
    }).observe(bar);
}
