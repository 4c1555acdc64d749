// The reader's choice "Readable colours": on the light style's parchment,
// each message in its colour lifted to read at 4.5:1 (the colour that
// every block carries as --readable-colour). The style sheet does the
// rest; the dark and high-contrast styles are readable already and do not
// change. Without the choice the page is drawn exactly as before.
const ATTRIBUTE = "data-colours";
const READABLE = "readable";

export function ReadableColours() {
    return document.documentElement.getAttribute(ATTRIBUTE) === READABLE;
}

export function SetReadableColours(on) {
    if (on) document.documentElement.setAttribute(ATTRIBUTE, READABLE);
    else document.documentElement.removeAttribute(ATTRIBUTE);
}

export function ToggleReadableColours() {
    SetReadableColours(!ReadableColours());
}
