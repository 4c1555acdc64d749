// The desktop's colour scheme and contrast as the page follows them. The
// style sheet does the work (prefers-color-scheme, and data-contrast on the
// root, which the shell sets from the desktop's contrast setting); the page
// gives it the grounds against which the messages' colours were made
// readable, and redraws the strip, whose canvas takes its colours from the
// sheet only when it draws.
import { CONTRAST_DARK_GROUND, CONTRAST_LIGHT_GROUND, DARK_GROUND } from "./contrast.js";
import { DrawStripSoon } from "./strip.js";

export function SetGrounds() {
    const root = document.documentElement.style;
    root.setProperty("--dark-ground", DARK_GROUND);
    root.setProperty("--contrast-light-ground", CONTRAST_LIGHT_GROUND);
    root.setProperty("--contrast-dark-ground", CONTRAST_DARK_GROUND);
}

export function WireAppearance() {
    if (typeof matchMedia === "function") {
        matchMedia("(prefers-color-scheme: dark)").addEventListener("change", DrawStripSoon);
    }
    new MutationObserver(DrawStripSoon).observe(document.documentElement, { attributeFilter: ["data-contrast"] });
}
