// What a search compares: a query matches the text as the reader sees it
// (references decoded, "<br>" a line break, the action form as shown), plus
// the speaker's name and the location name, all folded alike: lower case for
// Latin and Cyrillic, "ё" read as "е", every run of white space as one blank.
// A query is read as words, each of which must occur, and parts in double
// quotes, each an exact phrase; never as markup or as a pattern. Pure.

const WHITE_SPACE_RUN = /\s+/g;
const WHITE_SPACE = /\s/;
const YO = /ё/g;
// Between the location and the rest of one message, so that no phrase runs
// from one into the other; between two messages the corpus has a line feed,
// which folded text never holds.
const FIELD_BREAK = "\u0001";
const FIELD_BREAKS = /\u0001/g;
const QUOTES = /[“”„]/g;

// Lower case as queries and texts are compared: "ё" read as "е".
function LowerText(text) {
    return text.toLowerCase().replace(YO, "е");
}

export function FoldText(text) {
    return LowerText(text).replace(WHITE_SPACE_RUN, " ");
}

// The folded terms of a query, each once; none for a query without words.
export function QueryTerms(query) {
    const terms = [];
    const parts = String(query).replace(QUOTES, "\"").split("\"");
    for (let i = 0; i < parts.length; i++) {
        const folded = FoldText(parts[i].replace(FIELD_BREAKS, " ")).trim();
        if (folded === "") continue;
        const words = i % 2 === 1 ? [folded] : folded.split(" ");
        for (const word of words) {
            if (terms.indexOf(word) < 0) terms.push(word);
        }
    }
    return terms;
}

// What a message is searched by, folded: its location's display lines, and
// its name and text as the block shows them in one run ("Name: text", or
// "Name text" for an action), so that a phrase runs from the name into the
// text as it does on screen. The clock between them is not searched.
export function SearchText(locationLines, spokenText) {
    return FoldText(locationLines.join(" ")) + FIELD_BREAK + FoldText(spokenText);
}

// Where the terms occur in `text`: [start, end) ranges of `text`, in order,
// overlapping ones merged.
export function MatchRanges(text, terms) {
    const lower = LowerText(text);
    // Most fields of a result hold no term at all.
    const whole = lower.replace(WHITE_SPACE_RUN, " ");
    if (!terms.some(function (term) { return whole.indexOf(term) >= 0; })) return [];
    // Where lower case changes a text's length (a rare letter or two), each
    // character is folded on its own.
    const places = lower.length === text.length ? BlankRunPlaces(text, lower) : CharacterPlaces(text);
    const ranges = [];
    for (const term of terms) {
        for (let at = places.folded.indexOf(term); at >= 0; at = places.folded.indexOf(term, at + 1)) {
            const last = places.source(at + term.length - 1);
            ranges.push([places.source(at), last + (text.codePointAt(last) > 0xffff ? 2 : 1)]);
        }
    }
    ranges.sort(function (a, b) { return a[0] - b[0]; });
    const merged = [];
    for (const range of ranges) {
        const previous = merged[merged.length - 1];
        if (previous !== undefined && range[0] <= previous[1]) previous[1] = Math.max(previous[1], range[1]);
        else merged.push(range);
    }
    return merged;
}

// `text` folded, given its `lower` case of the same length: only the runs of
// white space move what follows them. `source(k)` is where folded character
// k came from; each piece begins at `folded_at[i]` folded and `text_at[i]` in
// `text`.
function BlankRunPlaces(text, lower) {
    const folded_at = [];
    const text_at = [];
    let folded = "";
    let at = 0;
    const piece = function (start, end, pieceText) {
        folded_at.push(folded.length);
        text_at.push(start);
        folded += pieceText;
        at = end;
    };
    for (const run of text.matchAll(WHITE_SPACE_RUN)) {
        if (run.index > at) piece(at, run.index, lower.slice(at, run.index));
        piece(run.index, run.index + run[0].length, " ");
    }
    if (at < text.length) piece(at, text.length, lower.slice(at));
    return {
        folded: folded,
        source: function (k) {
            const i = LastAtOrBefore(folded_at, k, folded_at.length);
            return text_at[i] + (k - folded_at[i]);
        },
    };
}

function CharacterPlaces(text) {
    let folded = "";
    const from = [];
    let blank = false;
    for (let i = 0; i < text.length;) {
        const size = text.codePointAt(i) > 0xffff ? 2 : 1;
        const character = text.slice(i, i + size);
        if (WHITE_SPACE.test(character)) {
            if (!blank) {
                folded += " ";
                from.push(i);
            }
            blank = true;
        } else {
            const lower = LowerText(character);
            folded += lower;
            for (let k = 0; k < lower.length; k++) from.push(i);
            blank = false;
        }
        i += size;
    }
    return { folded: folded, source: function (k) { return from[k]; } };
}

// The last index below `end` whose value in the ascending `sorted` is at
// most `value`; 0 when there is none.
function LastAtOrBefore(sorted, value, end) {
    let low = 0;
    let high = end - 1;
    while (low < high) {
        const middle = (low + high + 1) >> 1;
        if (sorted[middle] <= value) low = middle;
        else high = middle - 1;
    }
    return low;
}
