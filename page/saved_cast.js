// Who's who saved outside the application: the cast as JSON (one object per
// character) or CSV (one row per character), and a character's page as
// text or as the body of a web page, with the same figures the page shows.
// Pure: names of places, moments and record ids come from the caller.
import { FIRST_DAY } from "./records.js";
import { EscapedText } from "./saved_document.js";
import { CountText, MessageCount } from "./labels.js";
import { BarName } from "./strip_counts.js";
import { PresenceRuns } from "./cast_rule.js";

// One character as saved, `first` and `last` their records as the page
// numbers them (from 0, as an address's at= counts them); `companions`
// their [{ player, scenes }] (empty before the scenes are known).
export function CastRecord(character, companions) {
    const days = [];
    character.days.forEach(function (count, d) { if (count > 0) days.push(FIRST_DAY + d); });
    return {
        player: character.player,
        names: character.names.map((n) => n.name),
        colours: character.colours.map((c) => c.colour),
        messages: character.messages,
        first: character.first.record,
        last: character.last.record,
        days: days,
        places: character.places.map((p) => ({ location: p.location, messages: p.messages })),
        companions: companions.map((c) => ({ player: c.player, scenes: c.scenes })),
    };
}

export function CastJson(records) {
    return JSON.stringify(records, null, 1) + "\n";
}

const CSV_HEADS = ["player", "name", "names", "colours", "messages", "first", "last", "days", "places", "companions"];

// A field quoted where it must be: a comma, a quote or a line break in it.
function CsvField(value) {
    const text = String(value);
    return /[",\r\n]/.test(text) ? "\"" + text.replace(/"/g, "\"\"") + "\"" : text;
}

// One row per character; lists within a field are joined by "; ", a place
// or a companion as "id:count".
export function CastCsv(records) {
    const lines = [CSV_HEADS.join(",")];
    for (const r of records) {
        lines.push([
            r.player, r.names[0], r.names.join("; "), r.colours.join("; "), r.messages, r.first, r.last,
            r.days.join("; "), r.places.map((p) => p.location + ":" + p.messages).join("; "),
            r.companions.map((c) => c.player + ":" + c.scenes).join("; "),
        ].map(CsvField).join(","));
    }
    return lines.join("\r\n") + "\r\n";
}

// "10:00–11:30" of a run of quarter hours.
export function RunClock(run) {
    const from = BarName(run.from, false).split("–")[0];
    const to = BarName(run.to, false).split("–")[1];
    return from + "–" + to;
}

// The page's figures as sections: [{ heading, lines }], each line a text.
// `shown`: { character, cells, companions (null before the scenes), names:
// { of(player), place(location), moment(entry), day(day) } }.
export function CharacterSections(shown) {
    const c = shown.character;
    const names = shown.names;
    const title = names.of(c.player) + (c.master ? " (game master)" : "");
    const sections = [{
        heading: title,
        lines: [
            "Names: " + c.names.map((n) => n.name + " (" + MessageCount(n.messages) + ")").join(", "),
            "Colours: " + c.colours.map((k) => k.colour + " (" + MessageCount(k.messages) + ")").join(", "),
            MessageCount(c.messages) + ": " + c.speech.toLocaleString("en-US") + " spoken, " +
                CountText(c.actions, "action", "actions"),
            "First: " + names.moment(c.first) + ", " + names.place(c.first.location_value),
            "Last: " + names.moment(c.last) + ", " + names.place(c.last.location_value),
            "Days: " + c.days.map((count, d) => names.day(FIRST_DAY + d) + " " + count.toLocaleString("en-US")).join(" · "),
        ],
    }];
    sections.push({
        heading: "Where they were",
        lines: PresenceRuns(shown.cells).map((run) => names.day(run.day) + " " + RunClock(run) + " · " +
            names.place(run.location) + " · " + MessageCount(run.messages)),
    });
    sections.push({
        heading: "Their places",
        lines: c.places.map((p) => names.place(p.location) + " · " + MessageCount(p.messages)),
    });
    if (shown.companions !== null) {
        sections.push({
            heading: "Companions",
            lines: shown.companions.map((k) => names.of(k.player) + " · " + CountText(k.scenes, "scene", "scenes")),
        });
    }
    return sections;
}

export function SectionsText(sections) {
    return sections.map((s) => s.heading + "\n" + s.lines.join("\n")).join("\n\n") + "\n";
}

// The sections as the markup of a saved web page or printed copy, every text
// escaped; the first heading is the page's title, given apart.
export function SectionsMarkup(sections) {
    return sections.map(function (s, k) {
        const heading = k === 0 ? "" : "<h2>" + EscapedText(s.heading) + "</h2>\n";
        return heading + s.lines.map((line) => '<p class="message">' + EscapedText(line) + "</p>\n").join("");
    }).join("");
}
