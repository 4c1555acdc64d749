// The search index: the folded search texts of every shown message in log
// order, joined into one string, so that a term is found by the engine's own
// string search over the whole voyage at once, and the scan that finds the
// messages holding every term. Pure.
import { LastAtOrBefore } from "./search_text.js";

// `entries` in log order and `haystacks[k]`, the search text of entries[k].
// `starts[k]` is where message k begins; one past the end closes the last.
export function BuildSearchIndex(entries, haystacks) {
    const starts = new Int32Array(haystacks.length + 1);
    let at = 0;
    for (let k = 0; k < haystacks.length; k++) {
        starts[k] = at;
        at += haystacks[k].length + 1;
    }
    starts[haystacks.length] = at;
    return { corpus: haystacks.join("\n"), starts: starts, entries: entries };
}

// A scan of the index for `terms` (longest first), resumed by ScanSome.
export function NewScan(terms) {
    return { terms: terms, position: 0, found: [] };
}

// The messages (index positions, in log order) that hold every term: the
// first term is looked for through the corpus, each message found is
// checked for the others. Resumable: false when the deadline came first.
export function ScanSome(scan, index, deadline) {
    const corpus = index.corpus;
    const starts = index.starts;
    const first = scan.terms[0];
    const others = scan.terms.slice(1);
    for (let steps = 1; ; steps++) {
        const found = corpus.indexOf(first, scan.position);
        if (found < 0) return true;
        // The message whose text holds the match; the last start closes the corpus.
        const message = LastAtOrBefore(starts, found, starts.length - 1);
        const end = starts[message + 1];
        if (others.length === 0 || HoldsAll(corpus.slice(starts[message], end - 1), others)) scan.found.push(message);
        scan.position = end;
        if ((steps & 255) === 0 && performance.now() >= deadline) return false;
    }
}

function HoldsAll(text, terms) {
    for (const term of terms) {
        if (text.indexOf(term) < 0) return false;
    }
    return true;
}
