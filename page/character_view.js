// One character's page in the chat panel's place: their names, colours and
// counts, their first and last message, where they were over the voyage
// (the ten days by quarter hours, each coloured by the place's deck, or
// ashore, or a lifeboat), their busiest places, and the ways on: their
// whole voyage, a place of theirs, their scenes or those they share with a
// companion. Each picture has a table beside it
// that screen readers read, which shows itself when the keyboard enters it.
import { Catalogue } from "./page_data.js";
import { PreparedCast, PreparedCompanions, WhenCastReady } from "./cast.js";
import { PresenceCells, PresenceRuns } from "./cast_rule.js";
import { ScenesReady, WhenScenesReady } from "./scenes.js";
import { ShowScenes } from "./scenes_view.js";
import { PLACE_AREAS, PlaceArea } from "./deck_plan.js";
import { CountText, DayLabel, MessageCount } from "./labels.js";
import { FIRST_DAY, NumericValue } from "./records.js";
import { BarName } from "./strip_counts.js";
import { QueueSliceAfterFrame, RegisterSliceJob } from "./slices.js";
import { DrawPresence, PRESENCE_HEIGHT, PRESENCE_WIDTH, PresenceCellAt, PresenceCellBox } from "./presence_picture.js";
import { RegisterKind } from "./kind_panels.js";
import { SetStatus } from "./status_line.js";
import { JumpToRecord } from "./jumps.js";
import { view } from "./view.js";
import { LeaveAcrossDays, OpenKind, SetLists, ShowMessages } from "./view_change.js";
import { AppendElement, CharacterLink, JumpLink, MasterMark, NameText, PlaceName, Swatches, WhoClicked } from "./cast_view.js";

const BUSIEST_PLACES = 10;
const AREA_LABELS = new Map(PLACE_AREAS.map((a) => [a.area, a.label]));

// { player, character, cells } of the page shown
let shown = null;
let areas = { catalogue: null, of: new Map() };

// The area of a location (PlaceArea), by its id.
export function AreaOf(location) {
    const catalogue = Catalogue();
    if (areas.catalogue !== catalogue) {
        const of = new Map();
        for (const record of catalogue || []) if (record) of.set(NumericValue(record.id), PlaceArea(record));
        areas = { catalogue: catalogue, of: of };
    }
    return areas.of.get(location) || PlaceArea(undefined);
}

function Action(parent, text, action, title) {
    const link = AppendElement(parent, "a", "character_action", text);
    link.href = "#";
    link.setAttribute("data-action", action);
    if (title) link.title = title;
    return link;
}

// A table that screen readers read in place of a picture: [head texts],
// rows of cells, each a text or a function that fills its cell.
function ScreenTable(parent, caption, heads, rows) {
    const table = AppendElement(parent, "table", "screen_table");
    AppendElement(table, "caption", "", caption);
    const head = AppendElement(AppendElement(table, "thead"), "tr");
    for (const text of heads) AppendElement(head, "th", "", text).setAttribute("scope", "col");
    const body = AppendElement(table, "tbody");
    for (const cells of rows) {
        const row = AppendElement(body, "tr");
        for (const cell of cells) {
            const element = AppendElement(row, "td");
            if (typeof cell === "function") cell(element);
            else element.textContent = cell;
        }
    }
    return table;
}

// Tables for screen readers that follow the picture's first frame: for the
// busiest character they hold hundreds of rows, whose layout would hold
// that frame back. [{ holder, caption, heads, rows (a function) }]
let later_tables = [];

function LaterTable(parent, caption, heads, rows) {
    const holder = AppendElement(parent, "div", "screen_table_holder");
    later_tables.push({ holder: holder, caption: caption, heads: heads, rows: rows });
    QueueSliceAfterFrame();
}

function TablesSome(deadline) {
    while (later_tables.length > 0) {
        const table = later_tables.shift();
        if (table.holder.isConnected) ScreenTable(table.holder, table.caption, table.heads, table.rows());
        if (performance.now() >= deadline) return later_tables.length > 0;
    }
    return false;
}

RegisterSliceJob("screen_tables", TablesSome);

function Heading(page, character) {
    const title = AppendElement(page, "h2", "character_title", NameText(character.names[0].name));
    title.id = "character_title";
    if (character.master) MasterMark(title);
    if (character.names.length > 1) {
        AppendElement(page, "p", "character_names", "Names: " +
            character.names.map((n) => NameText(n.name) + " (" + MessageCount(n.messages) + ")").join(", "));
    }
    const colours = AppendElement(page, "p", "character_colours", "Colours: ");
    Swatches(colours, character);
    const counts = AppendElement(page, "p", "character_counts", MessageCount(character.messages) + ": " +
        character.speech.toLocaleString("en-US") + " spoken, " + CountText(character.actions, "action", "actions") +
        " · first ");
    JumpLink(counts, character.first);
    counts.appendChild(document.createTextNode(" · last "));
    JumpLink(counts, character.last);
    const ways = AppendElement(page, "p", "character_ways");
    Action(ways, "Read their whole voyage", "voyage", "All days, only their messages");
    ways.appendChild(document.createTextNode(" · "));
    Action(ways, "Their scenes", "scenes", "The scenes they speak in, on all days");
    ways.appendChild(document.createTextNode(" · "));
    Action(ways, "The cast", "cast", "Who's who (C)");
}

function CellLabel(cell) {
    return DayLabel(cell.day) + ", " + BarName(cell.quarter, false) + " · " + PlaceName(cell.location) + " · " +
        MessageCount(cell.messages);
}

// The ten days as rows of quarter-hour cells on a canvas, a legend of the
// areas they were in, and the same as a table of runs at one place.
function Presence(page, cells) {
    AppendElement(page, "h3", "", "Where they were");
    const canvas = AppendElement(page, "canvas", "presence");
    canvas.width = PRESENCE_WIDTH;
    canvas.height = PRESENCE_HEIGHT;
    canvas.setAttribute("aria-hidden", "true");
    const seen = new Set();
    for (const row of cells) for (const cell of row) if (cell !== null) seen.add(cell.area);
    const legend = AppendElement(page, "div", "presence_legend");
    legend.setAttribute("aria-hidden", "true");
    for (const { area, label } of PLACE_AREAS) {
        if (!seen.has(area)) continue;
        AppendElement(legend, "span", "presence_key area_" + area);
        AppendElement(legend, "span", "", label);
    }
    const caption = AppendElement(page, "div", "presence_caption");
    caption.id = "presence_caption";
    caption.setAttribute("aria-hidden", "true");
    LaterTable(page, "Where they were, by quarter hours at one place", ["Day", "From", "To", "Place", "Where", "Messages", "Read"],
        function () {
            return PresenceRuns(cells).map((run) => [
                DayLabel(run.day), BarName(run.from, false).split("–")[0], BarName(run.to, false).split("–")[1],
                PlaceName(run.location), AREA_LABELS.get(run.area), run.messages.toLocaleString("en-US"),
                function (element) { JumpLink(element, run.first); },
            ]);
        });
    return canvas;
}

function Places(page, character) {
    AppendElement(page, "h3", "", "Their places");
    const bars = AppendElement(page, "div", "place_bars");
    bars.setAttribute("aria-hidden", "true");
    const most = character.places[0].messages;
    for (const { location, messages } of character.places.slice(0, BUSIEST_PLACES)) {
        const bar = AppendElement(bars, "button", "place_bar");
        bar.type = "button";
        bar.tabIndex = -1;
        bar.setAttribute("data-location", String(location));
        bar.title = "Their messages there, on all days";
        const fill = AppendElement(bar, "span", "place_fill area_" + AreaOf(location));
        fill.style.width = (100 * messages / most).toFixed(1) + "%";
        AppendElement(bar, "span", "place_label", PlaceName(location) + " · " + MessageCount(messages));
    }
    LaterTable(page, "Their messages per place", ["Place", "Messages", "Read"], () => character.places.map(({ location, messages }) => [
        PlaceName(location), messages.toLocaleString("en-US"),
        function (element) {
            const link = Action(element, "Their messages there", "place");
            link.setAttribute("data-location", String(location));
        },
    ]));
}

function CompanionsShown(section, character, made) {
    section.replaceChildren();
    AppendElement(section, "h3", "", "Companions");
    const list = CharacterCompanions(character.player);
    if (list === null) {
        AppendElement(section, "p", "", "Finding the scenes…");
        return;
    }
    if (list.length === 0) {
        AppendElement(section, "p", "", "They share no scene with anyone.");
        return;
    }
    AppendElement(section, "p", "", "The characters they share scenes with, the most shared first.");
    ScreenTableShown(section, list, made);
}

// Companions are a table for every reader: a name leads to their page.
function ScreenTableShown(section, list, made) {
    const table = AppendElement(section, "table", "companions");
    table.setAttribute("aria-label", "Companions");
    const head = AppendElement(AppendElement(table, "thead"), "tr");
    for (const text of ["Character", "Shared scenes"]) AppendElement(head, "th", "", text).setAttribute("scope", "col");
    const body = AppendElement(table, "tbody");
    for (const { player, scenes } of list) {
        const row = AppendElement(body, "tr");
        const other = made.by_player.get(player);
        const cell = AppendElement(row, "td");
        if (other === undefined) cell.textContent = "Player " + player;
        else CharacterLink(cell, other, NameText(other.names[0].name));
        const link = Action(AppendElement(row, "td"), CountText(scenes, "scene", "scenes"), "shared", "The scenes they share");
        link.setAttribute("data-player", String(player));
    }
}

// Companions come from the scenes, which may still be in the making.
function Companions(page, character, made) {
    const section = AppendElement(page, "section", "character_companions");
    CompanionsShown(section, character, made);
    if (ScenesReady()) return;
    WhenScenesReady(function () {
        if (shown !== null && shown.character === character && section.isConnected) CompanionsShown(section, character, made);
    });
}

function NeverSpeaks(page, player) {
    const option = document.querySelector('#player option[value="' + player + '"]');
    const name = option === null ? "Player " + player : option.textContent.trim();
    AppendElement(page, "h2", "character_title", name).id = "character_title";
    AppendElement(page, "p", "", name + " never speaks in the log.");
    const ways = AppendElement(page, "p", "character_ways");
    Action(ways, "The cast", "cast", "Who's who (C)");
}

function Draw(made, player) {
    const page = document.getElementById("character_page");
    const character = made.by_player.get(player);
    document.getElementById("character_view").scrollTop = 0;
    page.replaceChildren();
    later_tables = [];
    document.getElementById("character_waiting").hidden = true;
    if (character === undefined) {
        shown = { player: player, character: null, cells: null, canvas: null };
        NeverSpeaks(page, player);
        SetStatus(["Who's who · no message"]);
        return;
    }
    const cells = PresenceCells(character.entries, AreaOf);
    shown = { player: player, character: character, cells: cells, canvas: null };
    Heading(page, character);
    shown.canvas = Presence(page, cells);
    Places(page, character);
    Companions(page, character, made);
    SetStatus(["Who's who · " + NameText(character.names[0].name) + " · " + MessageCount(character.messages)]);
    DrawPresence(shown.canvas, cells);
    // where the keyboard and a screen reader begin on the page
    const title = document.getElementById("character_title");
    title.tabIndex = -1;
    title.focus();
}

export function ShowCharacter(player) {
    document.getElementById("character_waiting").hidden = PreparedCast() !== null;
    if (PreparedCast() === null) document.getElementById("character_page").replaceChildren();
    WhenCastReady(function (made) {
        if (view.kind === "character" && view.kind_id === player) Draw(made, player);
    });
}

// The page's figures as shown: { player, title, messages, cells (filled
// presence cells: { day, quarter, location, area, messages, first }),
// places: [{ location, label }] of its bars }; null before one is drawn.
export function CharacterState() {
    if (shown === null) return null;
    const page = document.getElementById("character_page");
    return {
        player: shown.player,
        title: page.querySelector("#character_title") === null ? "" : page.querySelector("#character_title").textContent,
        messages: shown.character === null ? 0 : shown.character.messages,
        cells: shown.cells === null ? [] : shown.cells.flat().filter((cell) => cell !== null).map((cell) => ({
            day: cell.day, quarter: cell.quarter, location: cell.location, area: cell.area, messages: cell.messages,
            first: cell.first.record,
        })),
        places: Array.from(page.querySelectorAll(".place_bar"), (bar) => ({
            location: Number(bar.getAttribute("data-location")),
            label: bar.textContent,
        })),
    };
}

// The characters who share scenes with `player` ([{ player, scenes }] the
// most shared first), or null until the scenes are found.
export function CharacterCompanions(player) {
    const companions = PreparedCompanions();
    return companions === null ? null : companions.get(player) || [];
}

// All days, narrowed to the character and, given one, to a place.
function ReadVoyage(location) {
    LeaveAcrossDays();
    view.all_days = true;
    SetLists(location, shown.player);
    ShowMessages();
}

// The presence cell under the pointer, where they said something; or null.
function CellUnder(event) {
    if (shown === null || shown.canvas === null || event.target !== shown.canvas) return null;
    const at = PresenceCellAt(shown.canvas, event.clientX, event.clientY);
    return at === null ? null : shown.cells[at.day - FIRST_DAY][at.quarter];
}

function Clicked(event) {
    const cell = CellUnder(event);
    if (cell !== null) {
        JumpToRecord(cell.first.record);
        return;
    }
    const bar = event.target.closest(".place_bar");
    if (bar !== null) {
        ReadVoyage(bar.getAttribute("data-location"));
        return;
    }
    const action = event.target.closest("a.character_action");
    if (action !== null) {
        event.preventDefault();
        const kind = action.getAttribute("data-action");
        if (kind === "voyage") ReadVoyage(0);
        else if (kind === "place") ReadVoyage(action.getAttribute("data-location"));
        else if (kind === "cast") OpenKind("cast", 0);
        else if (kind === "scenes") ShowScenes({ all_days: true, player: shown.player });
        else if (kind === "shared") {
            ShowScenes({ all_days: true, player: shown.player, with_player: Number(action.getAttribute("data-player")) });
        }
        return;
    }
    WhoClicked(event);
}

function Hovered(event) {
    if (shown === null || shown.canvas === null || event.target !== shown.canvas) return;
    const cell = CellUnder(event);
    const label = cell === null ? "" : CellLabel(cell);
    document.getElementById("presence_caption").textContent = label;
    shown.canvas.classList.toggle("presence_over", cell !== null);
    if (cell === null) shown.canvas.removeAttribute("title");
    else shown.canvas.title = label;
}

// The picture again in the colours of the style now in force.
export function RedrawPresence() {
    if (shown !== null && shown.canvas !== null && shown.canvas.isConnected) DrawPresence(shown.canvas, shown.cells);
}

// Where a cell of the picture lies, as an element's box would: for the
// tests and the benchmark, which point at it.
export function PresenceCellElement(day, quarter) {
    return { getBoundingClientRect: () => PresenceCellBox(shown.canvas, day, quarter) };
}

export function WireCharacter() {
    RegisterKind("character", "character_view", ShowCharacter);
    const container = document.getElementById("character_view");
    container.addEventListener("click", Clicked);
    container.addEventListener("mousemove", Hovered);
}
