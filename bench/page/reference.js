// The reference that the benchmark compares redraws with: the redraw done
// literally, as a first version of the page would do it, on the page's own
// data, into the page's own panel. Every redraw decodes every record of the
// log, reads the game day through a Date, names each shown message's
// location by walking the whole catalogue, builds its block element by
// element and appends it to the live panel on its own, and logs the bad
// records and their count. The blocks are the page's blocks (the text rules
// are the page's DisplayLines, through its handle), so that both draw the
// same panel.
// The page's shared data names, as such a first version would read them
// (the panel through the page's handle); it compared ids, days and times
// loosely, text against number.
/* global history, locations, translation */
/* eslint eqeqeq: "off" */
window.__velmora_reference = function (day, location, player) {
    "use strict";
    const { DisplayLines, pad } = window.velmora_page.rules;
    const appendLines = (parent, before, lines, after) => {
        for (let i = 0; i < lines.length; i++) {
            if (i > 0) parent.appendChild(document.createElement("br"));
            const text = (i === 0 ? before : "") + lines[i] + (i === lines.length - 1 ? after : "");
            if (text !== "") parent.appendChild(document.createTextNode(text));
        }
    };
    const BASE = Date.parse("1970-01-12T10:00:00.000+00:00");
    const content = window.velmora_page.panel();
    let bad = 0;
    content.textContent = "";
    const records = history === null ? [] : history;
    for (let i = 0; i < records.length && records[i]; i++) {
        const record = records[i];
        let message;
        try {
            if (typeof record.message !== "string") throw new TypeError("not text");
            message = JSON.parse(record.message.replace(/\n/g, "").replace(/\\/g, "\\\\"));
        } catch (error) {
            console.log(record.message);
            bad++;
            continue;
        }
        const instant = new Date(BASE + record.time * 1000);
        if (instant.getUTCDate() != day) continue;
        if (location > 0 && message.locationId != location) continue;
        if (player > 0 && message.id != player) continue;
        const at = message.message.indexOf("/me ");
        const text = at < 0 ? message.message : message.message.slice(at + 4);
        let place = "";
        for (let j = 0; j < locations.length && locations[j]; j++) {
            const record = locations[j];
            if (record.id != message.locationId) continue;
            place = record.parent_location === "lifeboat" ? "Lifeboat " + record.name : translation[record.name];
        }
        const outer = document.createElement("div");
        outer.className = "chat_message";
        const inner = document.createElement("div");
        inner.className = "chat_message";
        if (/^#[0-9A-Fa-f]{6}$/.test(message.color)) inner.style.color = message.color;
        const clock = pad(instant.getUTCHours()) + ":" + pad(instant.getUTCMinutes()) + ":" +
            pad(instant.getUTCSeconds());
        appendLines(inner, "(", DisplayLines(String(place)), ", " + clock + ") ");
        const name = document.createElement("span");
        name.className = "chat_name";
        appendLines(name, "", DisplayLines(message.name), "");
        inner.appendChild(name);
        appendLines(inner, at < 0 ? ": " : " ", DisplayLines(text), "");
        outer.appendChild(inner);
        outer.appendChild(document.createElement("br"));
        content.appendChild(outer);
    }
    console.log(bad);
};
