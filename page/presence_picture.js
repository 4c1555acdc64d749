// A character's presence drawn on a canvas: a row of 96 quarter hours for
// each day, each cell in the colour of where they were (the style sheet's
// --area-… colours, read when it draws, so that the dark and high-contrast
// styles reach it), hours marked above. One element instead of a thousand:
// the page about the busiest character is drawn within a frame.
import { FIRST_DAY } from "./records.js";
import { ShortDayLabel } from "./labels.js";
import { DAY_COUNT, QUARTERS_PER_DAY } from "./cast_rule.js";

const LABEL = 48;       // the day's name before its row
const HEADER = 12;      // the hours above the rows
const CELL = 8;         // a cell's step, a pixel of it a gap
const ROW = 11;         // a row's step, a pixel of it a gap

export const PRESENCE_WIDTH = LABEL + QUARTERS_PER_DAY * CELL;
export const PRESENCE_HEIGHT = HEADER + DAY_COUNT * ROW;

// Draws `cells` (PresenceCells' rows) on `canvas`, which has the picture's
// size. A canvas not laid out (or a document without layout) has nothing to
// draw on.
export function DrawPresence(canvas, cells) {
    if (canvas.clientWidth === 0) return;
    const context = canvas.getContext("2d");
    if (context === null) return;
    const style = getComputedStyle(canvas);
    const colour = (name) => style.getPropertyValue(name).trim();
    context.clearRect(0, 0, canvas.width, canvas.height);
    context.fillStyle = style.color;
    context.font = "9px sans-serif";
    context.textBaseline = "top";
    for (let hour = 0; hour < 24; hour += 3) context.fillText(String(hour).padStart(2, "0"), LABEL + hour * 4 * CELL, 1);
    const empty = colour("--presence-empty");
    const areas = new Map();
    cells.forEach(function (row, d) {
        const top = HEADER + d * ROW;
        context.fillStyle = style.color;
        context.fillText(ShortDayLabel(FIRST_DAY + d), 0, top);
        row.forEach(function (cell, quarter) {
            let fill = empty;
            if (cell !== null) {
                if (!areas.has(cell.area)) areas.set(cell.area, colour("--area-" + cell.area));
                fill = areas.get(cell.area);
            }
            context.fillStyle = fill;
            context.fillRect(LABEL + quarter * CELL, top, CELL - 1, ROW - 1);
        });
    });
}

// The cell under a point of the page (client coordinates): { day, quarter }
// or null outside the cells.
export function PresenceCellAt(canvas, clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    const scale = box.width > 0 ? canvas.width / box.width : 1;
    const x = (clientX - box.left) * scale - LABEL;
    const y = (clientY - box.top) * scale - HEADER;
    if (x < 0 || y < 0) return null;
    const quarter = Math.floor(x / CELL);
    const d = Math.floor(y / ROW);
    if (quarter >= QUARTERS_PER_DAY || d >= DAY_COUNT) return null;
    return { day: FIRST_DAY + d, quarter: quarter };
}

// The box of a cell in client coordinates, as an element's would be.
export function PresenceCellBox(canvas, day, quarter) {
    const box = canvas.getBoundingClientRect();
    const scale = box.width > 0 ? box.width / canvas.width : 1;
    return new DOMRect(box.left + (LABEL + quarter * CELL) * scale, box.top + (HEADER + (day - FIRST_DAY) * ROW) * scale,
        (CELL - 1) * scale, (ROW - 1) * scale);
}
