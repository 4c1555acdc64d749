// The grounds of the styles, of the search's marks and of paper, and the
// message colours that each shows: the speaker's colour kept in hue, its
// lightness moved (in HSL, where a hue stays exactly the same while the
// lightness moves) just far enough that the text reaches the ratio that the
// style asks of it against its ground. The one home of that rule. Pure.

export const DARK_GROUND = "#1e1c18";
export const CONTRAST_LIGHT_GROUND = "#ffffff";
export const CONTRAST_DARK_GROUND = "#000000";
// The parchment behind the light style's panel, as its commonest pixel:
// the ground of "Readable colours".
export const PARCHMENT_GROUND = "#f4eacd";
// Printed and saved pages: no parchment, white paper.
export const PAPER_GROUND = "#ffffff";
// The grounds of a search's marks: the light style's (on the parchment and
// on paper), the dark style's, and the one of both high contrasts.
export const MARK_GROUND = "#f2d36b";
export const DARK_MARK_GROUND = "#5c4810";
export const CONTRAST_MARK_GROUND = "#ffd400";

// Ratios of the WCAG 2 formula: 4.5:1 for ordinary text, 7:1 for high contrast.
export const DARK_RATIO = 4.5;
export const CONTRAST_RATIO = 7;
export const TEXT_RATIO = 4.5;

function Channels(hex) {
    return [1, 3, 5].map(function (at) { return parseInt(hex.slice(at, at + 2), 16) / 255; });
}

function Hex(channels) {
    return "#" + channels.map(function (c) { return Math.round(c * 255).toString(16).padStart(2, "0"); }).join("");
}

// WCAG 2 relative luminance of an sRGB colour "#rrggbb".
export function RelativeLuminance(hex) {
    const linear = Channels(hex).map(function (c) {
        return c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
    });
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
}

export function ContrastRatio(a, b) {
    const la = RelativeLuminance(a);
    const lb = RelativeLuminance(b);
    return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

function ToHsl([r, g, b]) {
    const max = Math.max(r, g, b);
    const min = Math.min(r, g, b);
    const lightness = (max + min) / 2;
    const chroma = max - min;
    if (chroma === 0) return [0, 0, lightness];
    const saturation = chroma / (1 - Math.abs(2 * lightness - 1));
    let hue;
    if (max === r) hue = ((g - b) / chroma + 6) % 6;
    else if (max === g) hue = (b - r) / chroma + 2;
    else hue = (r - g) / chroma + 4;
    return [hue * 60, saturation, lightness];
}

function FromHsl([hue, saturation, lightness]) {
    const chroma = (1 - Math.abs(2 * lightness - 1)) * saturation;
    const x = chroma * (1 - Math.abs((hue / 60) % 2 - 1));
    const m = lightness - chroma / 2;
    const sector = Math.floor(hue / 60) % 6;
    const rgb = [[chroma, x, 0], [x, chroma, 0], [0, chroma, x], [0, x, chroma], [x, 0, chroma], [chroma, 0, x]][sector];
    return rgb.map(function (c) { return Math.min(1, Math.max(0, c + m)); });
}

// `hex` with its lightness moved toward white (on a dark ground) or black
// (on a light one) by the least step that reaches `ratio` against `ground`;
// `hex` itself when it reaches it already. With hue and saturation fixed,
// every channel grows with the lightness, so the ratio does too: a search
// by halves finds the step.
export function ReadableColour(hex, ground, ratio) {
    if (ContrastRatio(hex, ground) >= ratio) return hex;
    const [hue, saturation, lightness] = ToHsl(Channels(hex));
    const lighter = RelativeLuminance(ground) < 0.18;
    let reaches = lighter ? 1 : 0;     // white or black always does against these grounds
    let fails = lightness;
    for (let step = 0; step < 24; step++) {
        const middle = (reaches + fails) / 2;
        if (ContrastRatio(Hex(FromHsl([hue, saturation, middle])), ground) >= ratio) reaches = middle;
        else fails = middle;
    }
    return Hex(FromHsl([hue, saturation, reaches]));
}

// Each colour that a message of colour `hex` may show, with its ground
// and ratio: in each style beside the light one (which shows `hex`
// itself), with "Readable colours" on the parchment, on paper, and inside
// a search's mark in each style. Style sheets and tests read this table.
export const SHOWN_COLOURS = [
    // [name, ground, least ratio]
    ["dark", DARK_GROUND, DARK_RATIO],
    ["contrast_light", CONTRAST_LIGHT_GROUND, CONTRAST_RATIO],
    ["contrast_dark", CONTRAST_DARK_GROUND, CONTRAST_RATIO],
    ["readable", PARCHMENT_GROUND, TEXT_RATIO],
    ["paper", PAPER_GROUND, TEXT_RATIO],
    ["mark", MARK_GROUND, TEXT_RATIO],
    ["dark_mark", DARK_MARK_GROUND, DARK_RATIO],
    ["contrast_light_mark", CONTRAST_MARK_GROUND, CONTRAST_RATIO],
    ["contrast_dark_mark", CONTRAST_MARK_GROUND, CONTRAST_RATIO],
];

// The colours of SHOWN_COLOURS for `hex`, by name.
export function StyleColours(hex) {
    const shown = {};
    for (const [name, ground, ratio] of SHOWN_COLOURS) shown[name] = ReadableColour(hex, ground, ratio);
    return shown;
}
