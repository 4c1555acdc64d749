// The search index: the folded search texts of every shown message in log
// order, joined into one string, so that a term is found by the engine's own
// string search over the whole voyage at once, and the scan that finds the
// messages holding every term. Pure.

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
// `next[k]` is where terms[k + 1] occurs next from the current message on.
export function NewScan(terms) {
    return { terms: terms, position: 0, message: 0, next: terms.slice(1).map(function () { return -1; }), found: [] };
}

// The messages (index positions, in log order) that hold every term: the
// first term is looked for through the corpus; for each message found, the
// others' next places say whether it holds them too. Each term is thus read
// through the corpus once at most. Resumable: false when the deadline came
// first.
export function ScanSome(scan, index, deadline) {
    const corpus = index.corpus;
    const starts = index.starts;
    const first = scan.terms[0];
    for (let steps = 1; ; steps++) {
        const found = corpus.indexOf(first, scan.position);
        if (found < 0) return true;
        // The message whose text holds the match: matches come in corpus
        // order, so the walk goes on from the last one's message.
        let message = scan.message;
        while (starts[message + 1] <= found) message++;
        scan.message = message;
        const end = starts[message + 1];
        if (HoldsOthers(scan, corpus, starts[message], end)) scan.found.push(message);
        scan.position = end;
        if ((steps & 255) === 0 && performance.now() >= deadline) return false;
    }
}

// Whether the message [start, end) of the corpus holds every term but the first.
function HoldsOthers(scan, corpus, start, end) {
    const next = scan.next;
    for (let k = 0; k < next.length; k++) {
        if (next[k] !== -2 && next[k] < start) next[k] = corpus.indexOf(scan.terms[k + 1], start);
        // -1 from indexOf: the term occurs nowhere further on.
        if (next[k] === -1) next[k] = -2;
        if (next[k] === -2 || next[k] >= end) return false;
    }
    return true;
}
