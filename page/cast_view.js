// Who's who in the chat panel's place: one row for every character who
// speaks, with the names the log gives them, a swatch of each colour, their
// count, where they first and last speak (links that jump there), how much
// they speak each day and where most. The table is what screen readers
// read too: its column headers sort it and say how it is sorted. A filter
// box narrows it by name. Rows are made once per cast; sorting and
// filtering move and hide them.
import { DisplayLines } from "./display_text.js";
import { PreparedLocationNames } from "./chat_log.js";
import { PreparedCast, WhenCastReady } from "./cast.js";
import { CAST_ORDERS, FilterCast, SortCast } from "./cast_rule.js";
import { CountLevel } from "./deck_plan.js";
import { CountText, DayLabel, MessageCount, ShortDayLabel } from "./labels.js";
import { FIRST_DAY } from "./records.js";
import { RegisterKind } from "./kind_panels.js";
import { SetStatus } from "./status_line.js";
import { JumpToRecord } from "./jumps.js";
import { OpenKind } from "./view_change.js";

const ORDER_WORDS = {
    messages: { sort: "descending", text: "by messages, the most first" },
    name: { sort: "ascending", text: "by name, A to Z" },
    first: { sort: "ascending", text: "by first appearance, the earliest first" },
};

// { made (the cast that the rows show), rows: Map player → row, order, filter }
let table = null;

export function NameText(name) {
    return DisplayLines(name).join(" ");
}

export function PlaceName(location) {
    const lines = PreparedLocationNames().get(location);
    return lines === undefined ? String(location) : lines.join(" ");
}

export function MomentText(entry) {
    return ShortDayLabel(entry.day) + " " + entry.clock;
}

// A child element of `parent`, with its class and its text when given.
export function AppendElement(parent, name, className, text) {
    const element = document.createElement(name);
    if (className) element.className = className;
    if (text !== undefined) element.textContent = text;
    parent.appendChild(element);
    return element;
}

// A link that jumps to a message in its conversation.
export function JumpLink(parent, entry) {
    const link = AppendElement(parent, "a", "cast_jump", MomentText(entry));
    link.href = "#";
    link.setAttribute("data-record", String(entry.record));
    link.title = "Show in its conversation";
    return link;
}

export function CharacterLink(parent, character, text) {
    const link = AppendElement(parent, "a", "cast_name", text);
    link.href = "#";
    link.setAttribute("data-player", String(character.player));
    link.title = "About " + text;
    return link;
}

// The colours a character used, as swatches, the commonest first.
export function Swatches(parent, character) {
    const swatches = AppendElement(parent, "span", "cast_swatches");
    swatches.setAttribute("role", "img");
    swatches.setAttribute("aria-label", CountText(character.colours.length, "colour", "colours") + ": " +
        character.colours.map((c) => c.colour).join(", "));
    for (const { colour, messages } of character.colours) {
        const swatch = AppendElement(swatches, "span", "cast_swatch");
        swatch.style.backgroundColor = colour;
        swatch.title = colour + " · " + MessageCount(messages);
    }
    return swatches;
}

export function MasterMark(parent) {
    AppendElement(parent, "span", "cast_master", "game master");
}

function NameCell(row, character) {
    const cell = AppendElement(row, "th", "cast_who");
    cell.setAttribute("scope", "row");
    CharacterLink(cell, character, NameText(character.names[0].name));
    if (character.master) MasterMark(cell);
    if (character.names.length > 1) {
        AppendElement(cell, "span", "cast_other_names", "also " + character.names.slice(1).map((n) => NameText(n.name)).join(", "));
    }
    Swatches(cell, character);
}

function DayCells(row, character) {
    const cell = AppendElement(row, "td", "cast_days_cell");
    const days = AppendElement(cell, "span", "cast_days");
    const most = Math.max(...character.days);
    const said = [];
    character.days.forEach(function (count, d) {
        const day = AppendElement(days, "span", "cast_day day_level_" + CountLevel(count, most));
        day.title = DayLabel(FIRST_DAY + d) + " · " + MessageCount(count);
        if (count > 0) said.push(ShortDayLabel(FIRST_DAY + d) + " " + count.toLocaleString("en-US"));
    });
    days.setAttribute("role", "img");
    days.setAttribute("aria-label", "By day: " + said.join(", "));
}

function Row(character) {
    const row = document.createElement("tr");
    row.setAttribute("data-player", String(character.player));
    NameCell(row, character);
    AppendElement(row, "td", "cast_count", character.messages.toLocaleString("en-US"));
    JumpLink(AppendElement(row, "td", "cast_moment"), character.first);
    JumpLink(AppendElement(row, "td", "cast_moment"), character.last);
    DayCells(row, character);
    AppendElement(row, "td", "cast_place", PlaceName(character.places[0].location));
    return row;
}

function Build(made) {
    const body = document.getElementById("cast_rows");
    const rows = new Map();
    const fragment = document.createDocumentFragment();
    for (const character of made.cast) {
        const row = Row(character);
        rows.set(character.player, row);
        fragment.appendChild(row);
    }
    body.replaceChildren(fragment);
    table = { made: made, rows: rows, order: null, filter: "" };
}

function ShowCounts(shown) {
    const total = table.made.cast.length;
    const text = shown === total ? CountText(total, "character speaks", "characters speak")
        : shown.toLocaleString("en-US") + " of " + CountText(total, "character", "characters");
    SetStatus(["Who's who · " + text]);
}

// Puts the rows in one of CAST_ORDERS, and says so.
export function SortRows(order) {
    if (table === null || !CAST_ORDERS.includes(order)) return;
    const sorted = SortCast(table.made.cast, order);
    const body = document.getElementById("cast_rows");
    const fragment = document.createDocumentFragment();
    for (const character of sorted) fragment.appendChild(table.rows.get(character.player));
    body.appendChild(fragment);
    table.order = order;
    for (const header of document.querySelectorAll("#cast_table th[data-order]")) {
        const own = header.getAttribute("data-order") === order;
        if (own) header.setAttribute("aria-sort", ORDER_WORDS[order].sort);
        else header.removeAttribute("aria-sort");
    }
    document.getElementById("cast_sort_state").textContent = "Sorted " + ORDER_WORDS[order].text;
}

// Shows only the rows whose names hold `filter`.
export function FilterRows(filter) {
    if (table === null) return;
    const kept = new Set(FilterCast(table.made.cast, filter).map((character) => character.player));
    for (const [player, row] of table.rows) row.hidden = !kept.has(player);
    table.filter = filter;
    ShowCounts(kept.size);
}

function Draw(made) {
    if (table === null || table.made !== made) {
        Build(made);
        SortRows("messages");
    }
    FilterRows(document.getElementById("cast_filter").value);
    document.getElementById("cast_waiting").hidden = true;
}

// Shown with the caret in the filter box: a name is typed at once.
export function ShowCast() {
    document.getElementById("cast_waiting").hidden = PreparedCast() !== null;
    document.getElementById("cast_filter").focus();
    SetStatus(["Who's who"]);
    WhenCastReady(function (made) {
        if (!document.getElementById("cast_view").hidden) Draw(made);
    });
}

// The cast's figures as shown: { order, rows: [{ player, hidden }] } in
// row order; null before it is drawn.
export function CastState() {
    if (table === null) return null;
    return {
        order: table.order,
        rows: Array.from(document.getElementById("cast_rows").children, (row) => ({
            player: Number(row.getAttribute("data-player")), hidden: row.hidden,
        })),
    };
}

// What a click in the cast or in a character's page does: a name opens
// their page, a moment jumps to it.
export function WhoClicked(event) {
    const name = event.target.closest("a.cast_name");
    if (name !== null) {
        event.preventDefault();
        OpenKind("character", Number(name.getAttribute("data-player")));
        return;
    }
    const moment = event.target.closest("a.cast_jump");
    if (moment !== null) {
        event.preventDefault();
        JumpToRecord(Number(moment.getAttribute("data-record")));
    }
}

export function WireCast() {
    RegisterKind("cast", "cast_view", ShowCast);
    const view = document.getElementById("cast_view");
    view.addEventListener("click", function (event) {
        const header = event.target.closest("#cast_table th[data-order] button");
        if (header !== null) {
            SortRows(header.parentNode.getAttribute("data-order"));
            return;
        }
        WhoClicked(event);
    });
    document.getElementById("cast_filter").addEventListener("input", function () {
        FilterRows(this.value);
    });
}
