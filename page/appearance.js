// The desktop's colour scheme and contrast as the page follows them. The
// style sheet does the work (prefers-color-scheme, and data-contrast on the
// root, which the shell sets from the desktop's contrast setting); the page
// gives it the grounds against which the messages' colours were made
// readable, and redraws the strip and a character's presence, whose
// canvases take their colours from the sheet only when they draw.
import { CONTRAST_DARK_GROUND, CONTRAST_LIGHT_GROUND, DARK_GROUND } from "./contrast.js";
import { DrawStripSoon } from "./strip.js";
import { RedrawPresence } from "./character_view.js";

// What is drawn in the colours of the style sheet, drawn again.
function Redraw() {
    DrawStripSoon();
    RedrawPresence();
}

export function SetGrounds() {
    const root = document.documentElement.style;
    root.setProperty("--dark-ground", DARK_GROUND);
    root.setProperty("--contrast-light-ground", CONTRAST_LIGHT_GROUND);
    root.setProperty("--contrast-dark-ground", CONTRAST_DARK_GROUND);
}

export function WireAppearance() {
    if (typeof matchMedia === "function") {
        matchMedia("(prefers-color-scheme: dark)").addEventListener("change", Redraw);
    }
    new MutationObserver(Redraw).observe(document.documentElement, { attributeFilter: ["data-contrast"] });
}
