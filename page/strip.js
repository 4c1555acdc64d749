// The strip under the status line: one bar per quarter of an hour of a
// day's view, or per game day of a view across days, as tall as the number
// of the view's messages there, and a marker over the part that the panel
// shows. Its colours come from the style sheet. The bar under the pointer
// is named in a tip of the page's own over that bar: the toolkit's tooltip
// for a title stays where it first came up while the title changes.
import { CountStrip, StripLabel, StripBar, StripSummary } from "./strip_counts.js";
import { CurrentDraw } from "./panel.js";
import { PlaceEntry, VisibleEntries } from "./panel_places.js";

let strip = null;   // CountStrip's figures for the view drawn last
let strip_frame_queued = false;

function Canvas() {
    return document.getElementById("history_strip");
}

export function StripFigures() {
    return strip;
}

export function MakeStrip(entries, acrossDays) {
    strip = CountStrip(entries, acrossDays);
    HideStripTip();
    Canvas().setAttribute("aria-label", StripSummary(strip));
    // In the next frame, whose layout finds where the panel reads.
    DrawStripSoon();
}

export function ClearStrip() {
    strip = null;
    HideStripTip();
    Canvas().setAttribute("aria-label", "Messages over time: nothing shown");
    DrawStripSoon();
}

export function DrawStrip() {
    const canvas = Canvas();
    // A strip that is not laid out (or a document without layout) has nothing to draw on.
    const width = canvas.clientWidth;
    if (width === 0) return;
    const context = canvas.getContext("2d");
    if (canvas.width !== width) canvas.width = width;
    context.clearRect(0, 0, canvas.width, canvas.height);
    if (strip === null) return;
    const style = getComputedStyle(canvas);
    const bars = strip.counts.length;
    const most = Math.max.apply(null, strip.counts);
    const step = width / bars;
    context.fillStyle = style.color;
    for (let k = 0; k < bars; k++) {
        if (strip.counts[k] === 0) continue;
        const height = Math.max(1, Math.round(strip.counts[k] / most * canvas.height));
        context.fillRect(Math.floor(k * step), canvas.height - height, Math.max(1, Math.floor(step) - 1), height);
    }
    const shown = VisibleEntries();
    if (shown === null) return;
    const entries = CurrentDraw().entries;
    const from = StripBar(entries[shown[0]], strip.across_days);
    const to = StripBar(entries[shown[1]], strip.across_days);
    context.fillStyle = style.getPropertyValue("--strip-marker").trim();
    context.fillRect(Math.floor(from * step), 0, Math.ceil((to - from + 1) * step), canvas.height);
}

export function DrawStripSoon() {
    if (strip_frame_queued || typeof requestAnimationFrame !== "function") return;
    strip_frame_queued = true;
    requestAnimationFrame(function () {
        strip_frame_queued = false;
        DrawStrip();
    });
}

function StripBarAt(event) {
    const canvas = Canvas();
    if (strip === null || canvas.clientWidth === 0) return -1;
    const bar = Math.floor(event.offsetX / canvas.clientWidth * strip.counts.length);
    return bar >= 0 && bar < strip.counts.length ? bar : -1;
}

function Tip() {
    return document.getElementById("strip_tip");
}

export function StripHovered(event) {
    const bar = StripBarAt(event);
    const tip = Tip();
    if (bar < 0) {
        tip.hidden = true;
        return;
    }
    tip.textContent = StripLabel(strip, bar);
    tip.hidden = false;
    // Centred over its bar, and kept inside the strip's width.
    const canvas = Canvas();
    const centre = canvas.offsetLeft + (bar + 0.5) * canvas.clientWidth / strip.counts.length;
    const widest = canvas.offsetLeft + canvas.clientWidth - tip.offsetWidth;
    tip.style.left = Math.max(canvas.offsetLeft, Math.min(widest, centre - tip.offsetWidth / 2)) + "px";
}

export function HideStripTip() {
    const tip = Tip();
    if (!tip.hidden) tip.hidden = true;
}

export function StripClicked(event) {
    const bar = StripBarAt(event);
    const draw = CurrentDraw();
    if (bar < 0 || strip.first[bar] < 0 || draw === null) return;
    PlaceEntry(draw, strip.first[bar], { offset: 0, mark: false });
    DrawStrip();
}
