// The ship's plan in place of the chat panel: the decks from the boat deck
// down, each place, cabin and lifeboat coloured by how many messages of the
// view were said there (the view's day or days, narrowed by the player list
// and a search as the panel is, but not by the location list, which the
// plan sets), the places off the ship in lists beside it. Built once per
// catalogue with DOM calls; a redraw of the view only recolours it.
import { Catalogue } from "./page_data.js";
import { PlaceName } from "./chat_log.js";
import { BoatStations, Boarded, BuildPlan, CountByPlace, CountLevel, FloodState, LevelRanges, PlaceLabel, SinkingEnd }
    from "./deck_plan.js";
import { LAST_DAY, NumericValue } from "./records.js";
import { BarCount, BarName, StripBar } from "./strip_counts.js";

const SVG = "http://www.w3.org/2000/svg";
const DECK_GAP = 16;      // between a deck's hull and the next, room for its name
const BOAT = { length: 16, beam: 5, gap: 3 };

let plan_open = false;
// What the plan counts: the view's entries (a function, so that a closed
// plan costs a redraw nothing), whether they span days, and their day.
let source = { entries: function () { return []; }, across_days: false, day: null };
// { catalogue, records (by id), items: [{ id, name, deck, x, y, element, and
//   what it shows: count, level, water }], counts }
let built = null;
let choose = function () {};
// The place under the pointer, which the caption names before the one that
// the keys are on.
let pointed = null;

export function PlanOpen() {
    return plan_open;
}

function Element(name, attributes, parent) {
    const element = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
    if (parent) parent.appendChild(element);
    return element;
}

function PointsText(points) {
    return points.map((p) => p[0] + "," + p[1]).join(" ");
}

function Item(id, deck, box, shape) {
    shape.classList.add("plan_place");
    shape.setAttribute("tabindex", "-1");
    shape.setAttribute("role", "button");
    shape.setAttribute("data-location", String(id));
    Element("title", {}, shape);
    return {
        id: id, name: PlaceName(id), deck: deck, x: (box[0] + box[2]) / 2, y: (box[1] + box[3]) / 2, element: shape,
        count: -1, level: "", water: "",   // as shown
    };
}

// Lifeboats lie along the outer edge of the place they are boarded from.
function DrawBoats(group, deckIndex, place, boats, items, mid) {
    const [left, top, right, bottom] = place.box;
    const step = Math.min(BOAT.length + BOAT.gap, (right - left) / boats.length);
    const y = (top + bottom) / 2 < mid ? top + 1 : bottom - BOAT.beam - 1;
    boats.forEach(function (boat, k) {
        const x = left + k * step + BOAT.gap / 2;
        const shape = Element("rect", { x: x, y: y, width: Math.max(1, step - BOAT.gap), height: BOAT.beam, rx: 2 }, group);
        shape.classList.add("plan_boat");
        items.push(Item(NumericValue(boat.id), deckIndex, [x, y, x + step, y + BOAT.beam], shape));
    });
}

function BuildDecks(plan, catalogue, items) {
    const svg = Element("svg", { role: "group", "aria-label": "The ship's decks" });
    const all = plan.decks.flatMap((d) => d.hull);
    const left = Math.min(...all.map((p) => p[0]));
    const right = Math.max(...all.map((p) => p[0]));
    const top = Math.min(...all.map((p) => p[1]));
    const beam = Math.max(...all.map((p) => p[1])) - top;
    const stations = BoatStations(catalogue);
    svg.setAttribute("viewBox", [left - 4, top - DECK_GAP, right - left + 8, plan.decks.length * (beam + DECK_GAP)].join(" "));
    plan.decks.forEach(function (deck, k) {
        const group = Element("g", { transform: "translate(0 " + k * (beam + DECK_GAP) + ")" }, svg);
        Element("polygon", { points: PointsText(deck.hull), class: "plan_hull" }, group);
        Element("text", { x: left, y: top - 4, class: "plan_deck_name" }, group).textContent = deck.label;
        for (const place of deck.places) {
            const shape = Element("path", {
                d: place.outlines.map((points) => "M" + PointsText(points) + "Z").join(""),
            }, group);
            items.push(Item(place.id, k, place.box, shape));
        }
        for (const place of deck.places) {
            if (stations.has(place.id)) DrawBoats(group, k, place, stations.get(place.id), items, top + beam / 2);
        }
    });
    return svg;
}

function BuildOffShip(plan, items) {
    const lists = document.createElement("div");
    lists.id = "plan_off_ship";
    for (const area of plan.off_ship) {
        const heading = document.createElement("div");
        heading.className = "plan_area";
        heading.textContent = area.label;
        lists.appendChild(heading);
        for (const id of area.ids) {
            const entry = document.createElement("div");
            entry.className = "plan_place plan_listed";
            entry.setAttribute("tabindex", "-1");
            entry.setAttribute("role", "button");
            entry.setAttribute("data-location", String(id));
            lists.appendChild(entry);
            items.push({ id: id, name: PlaceName(id), deck: -1, x: 0, y: items.length, element: entry, count: -1, level: "", water: "" });
        }
    }
    return lists;
}

function Build() {
    const catalogue = Catalogue();
    if (built !== null && built.catalogue === catalogue) return;
    const drawing = document.getElementById("plan_drawing");
    drawing.replaceChildren();
    const items = [];
    const records = new Map();
    if (catalogue !== null) {
        for (const record of catalogue) if (record) records.set(NumericValue(record.id), record);
        const plan = BuildPlan(catalogue);
        drawing.appendChild(BuildDecks(plan, catalogue, items));
        drawing.appendChild(BuildOffShip(plan, items));
    }
    if (items.length > 0) items[0].element.setAttribute("tabindex", "0");
    const sinking = document.getElementById("plan_sinking");
    sinking.max = String(catalogue === null ? 0 : SinkingEnd(catalogue));
    built = { catalogue: catalogue, records: records, items: items, counts: new Map() };
    pointed = null;
}

// The view's entries, or those of the slider's quarter hour (or day).
function CountedEntries() {
    const entries = source.entries();
    const bar = Number(document.getElementById("plan_time").value);
    if (bar < 0) return entries;
    return entries.filter((entry) => StripBar(entry, source.across_days) === bar);
}

function ShowTimes() {
    const time = document.getElementById("plan_time");
    // quarter hours and days are not the same slider: a change of kind starts over
    if (time.max !== String(BarCount(source.across_days) - 1)) time.value = time.min;
    time.max = String(BarCount(source.across_days) - 1);
    const bar = Number(time.value);
    const shown = bar < 0 ? (source.across_days ? "every day of the view" : "the whole day")
        : BarName(bar, source.across_days);
    document.getElementById("plan_time_label").textContent = shown;
    // Said as words, not as the slider's number ("-1" is the whole day).
    time.setAttribute("aria-valuetext", shown.replace("–", " to "));
    const lastDay = !source.across_days && NumericValue(source.day) === LAST_DAY;
    document.getElementById("plan_sinking_row").hidden = !lastDay;
    const sinking = document.getElementById("plan_sinking");
    if (!lastDay) sinking.value = sinking.min;
    const second = Number(sinking.value);
    const moment = second < 0 ? "not shown" : "minute " + second / 60 + " of " + Math.ceil(Number(sinking.max) / 60);
    document.getElementById("plan_sinking_label").textContent = moment;
    sinking.setAttribute("aria-valuetext", moment);
}

// On the sinking's timeline: each place dry, flooding or flooded, each boat
// boarded or not; nothing while its slider is before the start.
// Sets one of an item's classes of a kind ("level", "water"), touching the
// element only when it changes: a slider step leaves most places as they were.
function ShowClass(item, kind, name) {
    if (item[kind] === name) return;
    if (item[kind]) item.element.classList.remove(item[kind]);
    if (name) item.element.classList.add(name);
    item[kind] = name;
}

function ShowSinking() {
    const second = Number(document.getElementById("plan_sinking").value);
    for (const item of built.items) {
        const record = built.records.get(item.id);
        let water = "";
        if (second >= 0 && record !== undefined) {
            if (record.parent_location === "lifeboat") water = Boarded(record, second) ? "plan_boarded" : "";
            else water = { dry: "", flooding: "plan_flooding", flooded: "plan_flooded" }[FloodState(record, second)];
        }
        ShowClass(item, "water", water);
    }
}

function Recolour() {
    Build();
    ShowTimes();
    const counts = CountByPlace(CountedEntries());
    let most = 0;
    for (const item of built.items) most = Math.max(most, counts.get(item.id) || 0);
    for (const item of built.items) {
        const count = counts.get(item.id) || 0;
        ShowClass(item, "level", "plan_level_" + CountLevel(count, most));
        if (item.count === count) continue;
        item.count = count;
        const label = PlaceLabel(item.name, count);
        const element = item.element;
        element.setAttribute("aria-label", label);
        if (element.firstChild && element.firstChild.nodeName === "title") element.firstChild.textContent = label;
        else element.textContent = label;
    }
    built.counts = counts;
    DrawLegend(most);
    ShowSinking();
    ShowCaption();
}

function DrawLegend(most) {
    const legend = document.getElementById("plan_legend");
    legend.replaceChildren();
    const ranges = [{ level: 0, from: 0, to: 0 }].concat(LevelRanges(most));
    for (const range of ranges) {
        const key = document.createElement("span");
        key.className = "plan_key plan_level_" + range.level;
        const text = document.createElement("span");
        text.textContent = range.from === range.to ? String(range.from) : range.from + "–" + range.to;
        legend.append(key, text);
    }
}

// What the plan counts (see `source`).
export function SetPlanSource(entries, acrossDays, day) {
    source = { entries: entries, across_days: acrossDays, day: day };
    if (plan_open) Recolour();
}

export function SetPlanOpen(open) {
    if (open === plan_open) return;
    plan_open = open;
    document.body.classList.toggle("plan_open", open);
    const container = document.getElementById("plan_view");
    container.hidden = !open;
    const control = document.getElementById("plan_control");
    control.textContent = open ? "Messages" : "Plan";
    control.title = open ? "Back to the messages (Esc)" : "The ship's plan: where the view's messages were said (P)";
    if (!open) {
        if (container.contains(document.activeElement)) control.focus();
        return;
    }
    Recolour();
    const roving = Roving();
    if (roving !== undefined) roving.element.focus();
}

// The plan's { open, places: [{ id, count, label }] } in plan order.
export function PlanState() {
    if (built === null) return { open: plan_open, places: [] };
    return {
        open: plan_open,
        places: built.items.map((item) => ({ id: item.id, count: built.counts.get(item.id) || 0, label: item.element.getAttribute("aria-label") })),
    };
}

function ItemOf(element) {
    return built === null ? undefined : built.items.find((item) => item.element === element);
}

// The one place that Tab reaches, and the arrow keys start from.
function Roving() {
    return built.items.find((item) => item.element.getAttribute("tabindex") === "0");
}

function SetRoving(item) {
    const before = Roving();
    if (before === item) return;
    if (before !== undefined) before.element.setAttribute("tabindex", "-1");
    item.element.setAttribute("tabindex", "0");
}

function Focus(item) {
    SetRoving(item);
    item.element.focus();
}

// The place that an arrow key leads to: along the deck, or to the nearest
// place of the deck above or below; the lists off the ship in their order.
function Neighbour(item, key) {
    const items = built.items;
    const along = key === "ArrowLeft" || key === "ArrowRight";
    const forward = key === "ArrowRight" || key === "ArrowDown";
    if (along || item.deck < 0) {
        const same = items.filter((other) => other.deck === item.deck).sort((a, b) => (a.x - b.x) || (a.y - b.y));
        return same[same.indexOf(item) + (forward ? 1 : -1)];
    }
    const deck = item.deck + (forward ? 1 : -1);
    let best;
    for (const other of items) {
        if (other.deck !== deck) continue;
        const distance = Math.abs(other.x - item.x) + Math.abs(other.y - item.y) / 4;
        if (best === undefined || distance < best.distance) best = { item: other, distance: distance };
    }
    return best === undefined ? undefined : best.item;
}

// Arrow keys, Enter and Space on a place of the open plan; true when taken.
export function PlanKeyPressed(event) {
    if (!plan_open) return false;
    const item = ItemOf(event.target);
    if (item === undefined) return false;
    if (event.key === "Enter" || event.key === " ") {
        choose(item.id);
        return true;
    }
    if (!["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown"].includes(event.key)) return false;
    const next = Neighbour(item, event.key);
    if (next !== undefined) Focus(next);
    return true;
}

// The caption names the place under the pointer, or else the one that the
// keys are on, with what the plan counts there now.
function ShowCaption() {
    if (built === null) return;
    const item = pointed !== null ? pointed : Roving();
    const caption = document.getElementById("plan_caption");
    const text = item === undefined ? "" : item.element.getAttribute("aria-label");
    if (caption.textContent !== text) caption.textContent = text;
}

function Pointed(event) {
    const item = ItemOf(event.target);
    pointed = item === undefined ? null : item;
    ShowCaption();
}

function Focused(event) {
    const item = ItemOf(event.target);
    if (item === undefined) return;
    SetRoving(item);
    ShowCaption();
}

// `chooseLocation(id)` is what a click on a place does.
export function WirePlan(chooseLocation) {
    choose = chooseLocation;
    const container = document.getElementById("plan_view");
    container.addEventListener("click", function (event) {
        const item = ItemOf(event.target);
        if (item !== undefined) choose(item.id);
    });
    container.addEventListener("mouseover", Pointed);
    container.addEventListener("mouseleave", Pointed);
    container.addEventListener("focusin", Focused);
    document.getElementById("plan_time").addEventListener("input", Recolour);
    document.getElementById("plan_sinking").addEventListener("input", function () {
        ShowTimes();
        ShowSinking();
    });
    document.getElementById("plan_control").addEventListener("click", function (event) {
        event.preventDefault();
        SetPlanOpen(!plan_open);
    });
}
