// The name of a view, as the title of what is printed or saved from it and
// as the file name offered for it: "15 of Nov. · Engine Room · 1,234
// messages", "All days · “lifeboat” · 1,462 messages". Pure.
import { DayLabel, MessageCount } from "./labels.js";

// `shown`: { across_days, day, location, player, query, count }, the two
// lists by the names their options show ("" when not narrowed).
export function ViewTitle(shown) {
    const parts = [shown.across_days ? "All days" : DayLabel(shown.day)];
    if (shown.query !== "") parts.push("“" + shown.query + "”");
    if (shown.location !== "") parts.push(shown.location);
    if (shown.player !== "") parts.push(shown.player);
    parts.push(MessageCount(shown.count));
    return parts.join(" · ");
}

// A file name made of a title: no folder separator, no control character,
// no leading dot, and short enough for any file system (255 bytes, room left
// for the extension).
const NOT_IN_NAME = /[/\\\u0000-\u001f\u007f]/g;
const NAME_BYTES = 200;

function Utf8Length(character) {
    const code = character.codePointAt(0);
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

export function FileNameOf(title) {
    let name = "";
    let bytes = 0;
    for (const character of title.replace(NOT_IN_NAME, "-").replace(/^\.+/, "").trim()) {
        bytes += Utf8Length(character);
        if (bytes > NAME_BYTES) break;
        name += character;
    }
    return name === "" ? "view" : name;
}
