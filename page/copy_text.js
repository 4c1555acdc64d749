// The text of a stretch of a view, as copying gives it: every message from
// the first place to the last, an empty line between two, made slice by
// slice. Each slice joins its own messages' texts, so that the end joins a
// few long texts rather than tens of thousands of short ones. Pure.

// `entryPieces(at, into)` pushes the pieces of the view's `at`th message
// onto `into`, its text being their join; `first` and `last` are places
// { entry, offset } in those texts (offset null: the end). A message's
// pieces go into the slice's join as they are: joined into one string of its
// own first, each message's text would be a copy of the whole view made only
// to be copied again.
export function NewViewText(entryPieces, first, last) {
    return { entry_pieces: entryPieces, first: first, last: last, at: first.entry, taken: 0, chunks: [] };
}

// Adds the next messages' texts until `deadline` (performance.now()); true
// while some remain.
export function ViewTextSome(job, deadline) {
    const parts = [];
    let joined = 0;     // the messages in `parts`
    let steps = 0;
    while (job.at <= job.last.entry) {
        if (job.at !== job.first.entry && job.at !== job.last.entry) {
            if (joined++ > 0) parts.push("\n\n");
            job.entry_pieces(job.at, parts);
            job.taken++;
        } else {
            const pieces = [];
            job.entry_pieces(job.at, pieces);
            let text = pieces.join("");
            if (job.at === job.last.entry && job.last.offset !== null) text = text.slice(0, job.last.offset);
            if (job.at === job.first.entry) text = text.slice(job.first.offset);
            // A boundary just past one block or just before the next selects nothing of it.
            const nothing = text === "" && ((job.at === job.first.entry && job.at < job.last.entry) ||
                (job.at === job.last.entry && job.taken > 0));
            if (!nothing) {
                if (joined++ > 0) parts.push("\n\n");
                parts.push(text);
                job.taken++;
            }
        }
        job.at++;
        if ((++steps & 63) === 0 && performance.now() >= deadline) break;
    }
    if (joined > 0) job.chunks.push(parts.join(""));
    return job.at <= job.last.entry;
}

// The text of a job that is done, as the pieces that make it, in order:
// the whole voyage joined is ten million characters in one string, which a
// reader that takes the pieces one at a time never needs.
export function ViewTextPieces(job) {
    const pieces = [];
    for (let i = 0; i < job.chunks.length; i++) {
        if (i > 0) pieces.push("\n\n");
        pieces.push(job.chunks[i]);
    }
    return pieces;
}

// The pieces of `texts` (each an array of pieces, a text with no character
// left out) joined by an empty line, as joining their texts with "\n\n".
export function JoinedPieces(texts) {
    const pieces = [];
    for (const text of texts) {
        if (!text.some(function (piece) { return piece !== ""; })) continue;
        if (pieces.length > 0) pieces.push("\n\n");
        pieces.push(...text);
    }
    return pieces;
}
