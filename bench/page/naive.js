// The naive search that the benchmark compares the page's search with, on
// the page's own data: every query decodes every record of the log again
// (the page's repair, then JSON.parse), reads the speaker's name and the
// shown text through an inert document as the reader sees them, lower-cases
// each message with its location name and looks for every term, then keeps
// the speaker chosen in the list (`player` above 0). The terms are the
// page's own reading of the query, so that both find the same messages; the
// count of them is returned.
/* global history */
window.__velmora_naive = function (query, player) {
    "use strict";
    const { QueryTerms, LocationLines, GameDay, MessageForm, NumericValue } = window.velmora_page.rules;
    const terms = QueryTerms(query);
    const inert = document.implementation.createHTMLDocument("");
    const displayText = (text) => text.split("<br>").map(function (line) {
        inert.body.innerHTML = line.replace(/</g, "&lt;");
        return inert.body.textContent;
    }).join(" ");
    const fold = (text) => text.toLowerCase().replace(/ё/g, "е").replace(/\s+/g, " ");
    const records = history === null ? [] : history;
    let found = 0;
    for (let i = 0; i < records.length && records[i]; i++) {
        const record = records[i];
        if (typeof record.message !== "string") continue;
        let message;
        try {
            message = JSON.parse(record.message.replace(/\n/g, "").replace(/\\/g, "\\\\"));
        } catch (error) {
            continue;
        }
        if (message === null || typeof message !== "object" || typeof message.name !== "string" ||
            typeof message.message !== "string" || GameDay(record.time) === null) {
            continue;
        }
        const form = MessageForm(message.message);
        const text = fold(LocationLines(message.locationId).join(" ")) + "\u0001" +
            fold(displayText(message.name) + (form.action ? " " : ": ") + displayText(form.text));
        if (!terms.every(function (term) { return text.indexOf(term) >= 0; })) continue;
        if (!(player > 0) || NumericValue(message.id) === player) found++;
    }
    return found;
};
