// The Scenes view's rules: which scenes a narrowing lists, and how a row, a
// scene's name and its place on the time ruler read. Pure: the scenes are
// those of scenes.js ({ id, day, location, start, end, records, cast }).
import { FIRST_DAY, GameClock, GameDay, LAST_DAY } from "./records.js";
import { CountText, DayLabel, MessageCount, ShortDayLabel } from "./labels.js";
import { StripBar, BarCount } from "./strip_counts.js";

// The cast names a row shows before "+N".
export const CAST_SHOWN = 4;
// About this many characters of the first line's opening words.
const OPENING_CHARACTERS = 60;

function Has(scene, player) {
    return scene.cast.some(function (member) { return member.player === player; });
}

// The scenes that `narrowing` lists, in their order: { scene, matches }.
// `narrowing`: { all_days, day, location, player, with_player, query }, each
// id a number, 0 for none; `matches` (a Map of scene id to the count of
// its messages that a search found, or null without a query) decides for
// a search, whatever the day.
export function ListedScenes(scenes, narrowing, matches) {
    const listed = [];
    for (const scene of scenes) {
        let count = 0;
        if (narrowing.query !== "") {
            count = matches.get(scene.id) || 0;
            if (count === 0) continue;
        } else if (!narrowing.all_days && scene.day !== narrowing.day) {
            continue;
        }
        if (narrowing.location > 0 && scene.location !== narrowing.location) continue;
        if (narrowing.player > 0 && !Has(scene, narrowing.player)) continue;
        if (narrowing.with_player > 0 && !Has(scene, narrowing.with_player)) continue;
        listed.push({ scene: scene, matches: count });
    }
    return listed;
}

// How many of `records` fall in each scene: Map of scene id to count.
// `sceneOf(record)` gives a record's scene, or null.
export function MatchesByScene(records, sceneOf) {
    const counts = new Map();
    for (const record of records) {
        const scene = sceneOf(record);
        if (scene !== null) counts.set(scene.id, (counts.get(scene.id) || 0) + 1);
    }
    return counts;
}

// The listed scene `step` places after the one of `id` (before it for a
// negative step), or null past either end or when `id` is not listed.
export function NeighbourScene(listed, id, step) {
    const at = listed.findIndex(function (row) { return row.scene.id === id; });
    if (at < 0) return null;
    const next = listed[at + step];
    return next === undefined ? null : next.scene;
}

function Clock(seconds) {
    return GameClock(seconds).slice(0, 5);
}

// "10:02–10:47"; `withDay` (a view across days) puts the day before it,
// "14 Nov. 10:02–10:47"; a scene that runs past midnight names the day it
// ends on, "23:50–15 Nov. 00:20".
export function SceneSpan(scene, withDay) {
    const startDay = GameDay(scene.start);
    const endDay = GameDay(scene.end);
    const start = (withDay ? ShortDayLabel(startDay) + " " : "") + Clock(scene.start);
    const end = (endDay !== startDay ? ShortDayLabel(endDay) + " " : "") + Clock(scene.end);
    return start + "–" + end;
}

// The cast's names as a row shows them, busiest first: the first
// CAST_SHOWN, then "+N" for the others.
export function CastShown(cast) {
    return {
        names: cast.slice(0, CAST_SHOWN).map(function (member) { return { player: member.player, name: member.name }; }),
        more: Math.max(0, cast.length - CAST_SHOWN),
    };
}

export function CastCount(cast) {
    return CountText(cast.length, "character", "characters");
}

// The opening words of a line: the whole of it when short, else cut after
// a word with "…".
export function OpeningWords(line) {
    const text = line.replace(/\s+/g, " ").trim();
    if (text.length <= OPENING_CHARACTERS) return text;
    const cut = text.lastIndexOf(" ", OPENING_CHARACTERS);
    return text.slice(0, cut > OPENING_CHARACTERS / 2 ? cut : OPENING_CHARACTERS) + "…";
}

// The name of a scene being read: "Scene · 14 of Nov. · Engine Room ·
// 10:02–10:47 · 5 characters · 112 messages".
export function SceneName(scene, place) {
    return ["Scene", DayLabel(scene.day), place, SceneSpan(scene, false), CastCount(scene.cast),
        MessageCount(scene.records.length)].join(" · ");
}

// A row's name for screen readers, and its text as kept in a file:
// "10:02–10:47 · Engine Room · Matthew Lowe, Lionel Parker +3 · 112
// messages · Keep him warm…", a search's matches after the messages.
export function RowText(row, place, opening, withDay) {
    const cast = CastShown(row.scene.cast);
    const names = cast.names.map(function (member) { return member.name.replace(/\s+/g, " ").trim(); }).join(", ") +
        (cast.more > 0 ? " +" + cast.more : "");
    const parts = [SceneSpan(row.scene, withDay), place, names, MessageCount(row.scene.records.length)];
    if (row.matches > 0) parts.push(CountText(row.matches, "match", "matches"));
    if (opening !== "") parts.push(opening);
    return parts.join(" · ");
}

// The status line of a narrowing's scenes: "15 of Nov. · 42 scenes",
// "All days · 2,310 scenes", "“lifeboat” · 57 scenes · 1,462 matches".
export function ScenesStatus(narrowing, listed) {
    const parts = [narrowing.query !== "" ? "“" + narrowing.query.trim() + "”" :
        narrowing.all_days ? "All days" : DayLabel(narrowing.day)];
    parts.push(CountText(listed.length, "scene", "scenes"));
    if (narrowing.query !== "") {
        const matches = listed.reduce(function (sum, row) { return sum + row.matches; }, 0);
        parts.push(CountText(matches, "match", "matches"));
    }
    return parts.join(" · ");
}

// Where a scene lies on the time ruler, which the strip's bars divide as
// the strip does: [from, to) as shares of its width. A day's ruler is the
// day's quarter hours, and a scene past midnight runs to its end; across
// days each day is a bar, and a scene its part of its day.
export function RulerPlace(scene, acrossDays) {
    const bars = BarCount(acrossDays);
    if (acrossDays) {
        const at = function (seconds) {
            const day = GameDay(seconds);
            const clock = GameClock(seconds);
            const ofDay = (Number(clock.slice(0, 2)) * 3600 + Number(clock.slice(3, 5)) * 60 + Number(clock.slice(6, 8))) / 86400;
            return (Math.min(LAST_DAY, day) - FIRST_DAY + ofDay) / bars;
        };
        return [at(scene.start), Math.max(at(scene.end), at(scene.start) + 0.001)];
    }
    const bar = function (seconds) { return StripBar({ clock: GameClock(seconds) }, false); };
    const from = bar(scene.start);
    const to = GameDay(scene.end) !== GameDay(scene.start) ? bars : bar(scene.end) + 1;
    return [from / bars, to / bars];
}
