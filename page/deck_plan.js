// The ship's plan from the location catalogue, and how many messages each
// place holds. Pure.
//
// Each place and cabin of the ship has an outline on the plan of its deck:
// x runs from the bow to the stern, y from port to starboard, all decks in
// one frame. The hull is worked out, not stored: the union box of the boxes
// of all the ship's outlines is the ship, its bow narrowing to a point at
// mid-beam over one and a half beams, its stern corners cut at 45 degrees
// by a sixth of the beam; a deck's hull is that shape cut to the union box
// of the deck's own boxes.
import { NumericValue } from "./records.js";
import { MessageCount } from "./labels.js";

// From the top of the ship down.
const DECKS = Object.freeze([
    { deck: "boat_deck", label: "Boat deck" },
    { deck: "a_deck", label: "A deck" },
    { deck: "b_deck", label: "B deck" },
    { deck: "c_deck", label: "C deck" },
    { deck: "d_deck", label: "D deck" },
    { deck: "e_deck", label: "E deck" },
    { deck: "f_deck", label: "F deck" },
    { deck: "lo_deck", label: "Orlop deck" },
    { deck: "tank_deck", label: "Tank top" },
]);

// Places off the ship, by the catalogue's area.
const AREAS = Object.freeze([
    { area: "southampton", label: "Southampton" },
    { area: "naples", label: "Naples" },
    { area: "heroic", label: "The rescue ship" },
]);

// Colour levels above "no message": a count's level grows with its
// logarithm, so that a busy ward does not wash out every other place.
const LEVELS = 4;

// A box member: "123px", some with a blank before; NaN otherwise.
function Pixels(value) {
    const match = /^ ?(\d+)px$/.exec(typeof value === "string" ? value : "");
    return match === null ? NaN : Number(match[1]);
}

// The point lists of an outline, relative to its box: one, or several run
// together without a separator. Lists of fewer than three points are no
// outline.
export function OutlinePoints(path) {
    if (typeof path !== "string") return [];
    return path.split(/(?<=px)(?=\d)/).map(function (list) {
        return Array.from(list.matchAll(/(\d+)px (\d+)px/g), function (m) { return [Number(m[1]), Number(m[2])]; });
    }).filter(function (points) { return points.length >= 3; });
}

function UnionBox(boxes) {
    return [Math.min(...boxes.map((b) => b[0])), Math.min(...boxes.map((b) => b[1])),
        Math.max(...boxes.map((b) => b[2])), Math.max(...boxes.map((b) => b[3]))];
}

function ShipShape(box) {
    const [left, top, right, bottom] = box;
    const beam = bottom - top;
    const mid = (top + bottom) / 2;
    const bow = 1.5 * beam;
    const stern = beam / 6;
    return [[left, mid], [left + bow, top], [right - stern, top], [right, top + stern],
        [right, bottom - stern], [right - stern, bottom], [left + bow, bottom]];
}

function Cross(a, b, p) {
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
}

// The part of a convex polygon inside a box.
function ClipToBox(polygon, box) {
    const [left, top, right, bottom] = box;
    const edges = [[[left, top], [right, top]], [[right, top], [right, bottom]],
        [[right, bottom], [left, bottom]], [[left, bottom], [left, top]]];
    let out = polygon;
    for (const [a, b] of edges) {
        const points = out;
        out = [];
        for (let i = 0; i < points.length; i++) {
            const p = points[(i + points.length - 1) % points.length];
            const q = points[i];
            const cp = Cross(a, b, p);
            const cq = Cross(a, b, q);
            if ((cp >= 0) !== (cq >= 0)) {
                const t = cp / (cp - cq);
                out.push([p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])]);
            }
            if (cq >= 0) out.push(q);
        }
    }
    return out;
}

// { decks: [{ deck, label, hull, places: [{ id, outlines, box }] }] from
//   the top down, only decks with outlines; off_ship: [{ area, label, ids }]:
//   the places ashore, the rescue ship, and those aboard without a readable
//   outline (the dead, a room never drawn) }. Outlines and boxes are in plan
// pixels, in catalogue order.
export function BuildPlan(catalogue) {
    const decks = new Map(DECKS.map((d) => [d.deck, { deck: d.deck, label: d.label, hull: [], places: [] }]));
    const areas = new Map(AREAS.map((a) => [a.area, { area: a.area, label: a.label, ids: [] }]));
    const unplaced = { area: "unplaced", label: "Aboard, not on the plan", ids: [] };
    for (const record of catalogue) {
        if (!record || typeof record !== "object") continue;
        const area = areas.get(record.parent_location);
        if (area !== undefined) area.ids.push(NumericValue(record.id));
        const deck = decks.get(record.deck);
        if (deck === undefined || record.parent_location === "lifeboat" || area !== undefined) continue;
        const left = Pixels(record.path_left);
        const top = Pixels(record.path_top);
        const box = [left, top, left + Pixels(record.path_width), top + Pixels(record.path_height)];
        const outlines = OutlinePoints(record.path);
        if (box.some(Number.isNaN) || outlines.length === 0) {
            unplaced.ids.push(NumericValue(record.id));
            continue;
        }
        deck.places.push({
            id: NumericValue(record.id),
            outlines: outlines.map((points) => points.map(([x, y]) => [left + x, top + y])),
            box: box,
        });
    }
    const drawn = Array.from(decks.values()).filter((d) => d.places.length > 0);
    if (drawn.length > 0) {
        const ship = ShipShape(UnionBox(drawn.flatMap((d) => d.places.map((p) => p.box))));
        for (const deck of drawn) deck.hull = ClipToBox(ship, UnionBox(deck.places.map((p) => p.box)));
    }
    const lists = Array.from(areas.values()).concat([unplaced]);
    return { decks: drawn, off_ship: lists.filter((a) => a.ids.length > 0) };
}

// Where a place lies, as a character's presence is coloured by it: the
// key of its deck ("boat_deck", ...), "lifeboat", "ashore" (either port),
// "rescue" (the rescue ship) or "aboard" (aboard, without an outline on
// the plan); the catalogue's record, or undefined for none.
export function PlaceArea(record) {
    if (record === undefined || record === null) return "aboard";
    if (record.parent_location === "lifeboat") return "lifeboat";
    if (record.parent_location === "southampton" || record.parent_location === "naples") return "ashore";
    if (record.parent_location === "heroic") return "rescue";
    const drawn = DECKS.some((d) => d.deck === record.deck) && OutlinePoints(record.path).length > 0;
    return drawn ? record.deck : "aboard";
}

// Every area that PlaceArea gives, in the order a legend lists them.
export const PLACE_AREAS = Object.freeze(DECKS.map((d) => ({ area: d.deck, label: d.label })).concat([
    { area: "lifeboat", label: "A lifeboat" },
    { area: "aboard", label: "Aboard, not on the plan" },
    { area: "rescue", label: "The rescue ship" },
    { area: "ashore", label: "Ashore" },
]));

// The boarding place of each lifeboat: [place id, [boat records]] in
// catalogue order.
export function BoatStations(catalogue) {
    const stations = new Map();
    for (const record of catalogue) {
        if (!record || record.parent_location !== "lifeboat") continue;
        const place = NumericValue(record.location);
        if (!stations.has(place)) stations.set(place, []);
        stations.get(place).push(record);
    }
    return stations;
}

// Messages per location id, over entries that carry `location_value`.
export function CountByPlace(entries) {
    const counts = new Map();
    for (const entry of entries) counts.set(entry.location_value, (counts.get(entry.location_value) || 0) + 1);
    return counts;
}

// 0 for no message, else 1 to LEVELS, LEVELS for the busiest.
export function CountLevel(count, most) {
    if (!(count > 0)) return 0;
    if (most <= 1) return LEVELS;
    return Math.max(1, Math.ceil(LEVELS * Math.log(1 + count) / Math.log(1 + most)));
}

// The counts each level stands for, for a legend: [{ level, from, to }] of
// the levels that some count up to `most` reaches.
export function LevelRanges(most) {
    const ranges = [];
    for (let count = 1; count <= most; count++) {
        const level = CountLevel(count, most);
        if (ranges.length > 0 && ranges[ranges.length - 1].level === level) ranges[ranges.length - 1].to = count;
        else ranges.push({ level: level, from: count, to: count });
    }
    return ranges;
}

export function PlaceLabel(name, count) {
    return name + " · " + MessageCount(count);
}

// A place at a moment of the sinking's own timeline (seconds from its
// start): "dry", "flooding" from its start_sinking, "flooded" from its
// end_sinking; one that never floods (-1) stays dry.
export function FloodState(record, second) {
    const start = NumericValue(record.start_sinking);
    const end = NumericValue(record.end_sinking);
    if (!(start >= 0) || second < start) return "dry";
    return end >= 0 && second >= end ? "flooded" : "flooding";
}

// Whether a lifeboat has been boarded at a moment of the sinking.
export function Boarded(boat, second) {
    const board = NumericValue(boat.board);
    return board >= 0 && second >= board;
}

// The sinking's last moment: the last place flooded or boat boarded.
export function SinkingEnd(catalogue) {
    let end = 0;
    for (const record of catalogue) {
        if (!record) continue;
        for (const value of [record.end_sinking, record.board]) {
            const second = NumericValue(value);
            if (second > end) end = second;
        }
    }
    return end;
}
