// Location names from the catalogue and the translation table. Pure: the
// table's text comes through `textOf(key)` (undefined when it has none).
import { NumericValue } from "./records.js";
import { DisplayLines } from "./display_text.js";

// The display name of a catalogue record: a lifeboat by its number, any other
// place or cabin by the table's text under its key. Without that text (the
// table did not load, or lacks the key) the key itself is shown, which at
// least tells places apart.
export function LocationRecordName(record, textOf) {
    if (record.parent_location === "lifeboat") return "Lifeboat " + record.name;
    const text = textOf(record.name);
    return text !== undefined ? text : String(record.name);
}

// Display lines of every location by numeric id. Where several records share
// an id the last one names it, as a walk of the whole catalogue would find.
export function BuildLocationNames(catalogue, textOf) {
    const names = new Map();
    for (let i = 0; i < catalogue.length && catalogue[i]; i++) {
        const id = NumericValue(catalogue[i].id);
        if (!Number.isNaN(id)) names.set(id, DisplayLines(LocationRecordName(catalogue[i], textOf)));
    }
    return names;
}

// Lines naming a message's location. An id that the catalogue lacks is shown
// as stored.
export function LocationLines(names, locationId) {
    const lines = names.get(NumericValue(locationId));
    if (lines !== undefined) return lines;
    return [typeof locationId === "string" || typeof locationId === "number" ? String(locationId) : "?"];
}
