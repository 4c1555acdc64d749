// The scenes of a list as a table for scripts and wikis: JSON, an array in
// time order of { id, day, location, place, start, end, cast: [{ player,
// name, messages }], messages: [record ids] }, or CSV, one row per scene.
// Pure: `placeName(location)` names a place.
import { GameClock } from "./records.js";

function TableRow(scene, placeName) {
    return {
        id: scene.id,
        day: scene.day,
        location: scene.location,
        place: placeName(scene.location),
        start: scene.start,
        end: scene.end,
        cast: scene.cast.map(function (member) {
            return { player: member.player, name: member.name, messages: member.messages };
        }),
        messages: scene.records.slice(),
    };
}

// One scene to a line, so that a script's diff reads scene by scene.
export function ScenesJson(scenes, placeName) {
    if (scenes.length === 0) return "[]\n";
    return "[\n" + scenes.map(function (scene) { return JSON.stringify(TableRow(scene, placeName)); }).join(",\n") + "\n]\n";
}

export const CSV_HEADER = ["id", "day", "start", "end", "start_clock", "end_clock", "location", "place", "characters",
    "messages", "cast"];

// A field quoted where it holds a comma, a quote or a line break (RFC 4180).
function CsvField(value) {
    const text = String(value);
    return /[",\r\n]/.test(text) ? "\"" + text.replace(/"/g, "\"\"") + "\"" : text;
}

function CastField(cast) {
    return cast.map(function (member) { return member.name.replace(/\s+/g, " ").trim() + " (" + member.messages + ")"; })
        .join("; ");
}

export function ScenesCsv(scenes, placeName) {
    const lines = [CSV_HEADER.join(",")];
    for (const scene of scenes) {
        lines.push([scene.id, scene.day, scene.start, scene.end, GameClock(scene.start), GameClock(scene.end),
            scene.location, placeName(scene.location), scene.cast.length, scene.records.length, CastField(scene.cast)]
            .map(CsvField).join(","));
    }
    return lines.join("\r\n") + "\r\n";
}
