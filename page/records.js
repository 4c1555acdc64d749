// The chat log's records as the page reads them: numbers, the repair of a
// stored message, the game day and clock of a record's time, the action
// form and the colour rule. Pure: no page state, no DOM.

// The voyage's game days, of November.
export const FIRST_DAY = 12;
export const LAST_DAY = 21;

// Game second 0 is the first day at 10:00:00, read in UTC.
const GAME_START = Date.UTC(1970, 0, FIRST_DAY, 10, 0, 0);
const DAY_MS = 86400000;

// Two-digit clock parts: 7 gives "07".
export function pad(number) {
    return ("0" + number).slice(-2);
}

// Ids, days and times come as decimal text or as numbers and are compared by
// value. Anything else (blank text, null, objects) has no value: NaN, which
// equals nothing and is not greater than 0.
export function NumericValue(value) {
    if (typeof value === "number") return value;
    if (typeof value === "string" && value.trim() !== "") return Number(value);
    return NaN;
}

// A stored message is JSON written without escaping the line feeds and
// backslashes that the player typed. Dropping the line feeds (each follows a
// "<br>") and doubling every backslash makes it parse, each typed backslash
// read as itself. Returns null for a bad record: the stored value is not
// text, is still not JSON, or is not an object with a text `name` and
// `message` (a JSON number or null, say).
export function DecodeMessage(stored) {
    if (typeof stored !== "string") return null;
    let message;
    try {
        // Most texts hold neither: they are parsed as they stand.
        const repaired = stored.indexOf("\n") < 0 && stored.indexOf("\\") < 0 ? stored :
            stored.replace(/\n/g, "").replace(/\\/g, "\\\\");
        message = JSON.parse(repaired);
    } catch (error) {
        return null;
    }
    if (message === null || typeof message !== "object" ||
        typeof message.name !== "string" || typeof message.message !== "string") {
        return null;
    }
    return message;
}

// Game day of the month and clock text of a record's time, each null when the
// time gives no valid instant. The same reading as a Date in UTC, without
// making one per record: the clock comes from the instant's place in its UTC
// day, and the day of the month from one Date per day.
const day_of_month = new Map();

function GameInstant(time) {
    const instant = Math.trunc(GAME_START + NumericValue(time) * 1000);
    return Math.abs(instant) <= 8.64e15 ? instant : null;
}

function DayOfMonth(dayIndex) {
    let dayOfMonth = day_of_month.get(dayIndex);
    if (dayOfMonth === undefined) {
        dayOfMonth = new Date(dayIndex * DAY_MS).getUTCDate();
        day_of_month.set(dayIndex, dayOfMonth);
    }
    return dayOfMonth;
}

export function GameDay(time) {
    const instant = GameInstant(time);
    return instant === null ? null : DayOfMonth(Math.floor(instant / DAY_MS));
}

export function GameClock(time) {
    const instant = GameInstant(time);
    if (instant === null) return null;
    const second = Math.floor((instant - Math.floor(instant / DAY_MS) * DAY_MS) / 1000);
    return pad(Math.floor(second / 3600)) + ":" + pad(Math.floor(second / 60) % 60) + ":" + pad(second % 60);
}

// A text holding "/me " anywhere is an action: only what follows its first
// occurrence is shown.
export function MessageForm(text) {
    const at = text.indexOf("/me ");
    if (at < 0) return { action: false, text: text };
    return { action: true, text: text.slice(at + 4) };
}

// The colour that a message block takes, or null to inherit the text colour.
export function MessageColour(color) {
    return typeof color === "string" && /^#[0-9A-Fa-f]{6}$/.test(color) ? color : null;
}
