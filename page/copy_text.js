// The text of a stretch of a view, as copying gives it: every message from
// the first place to the last, an empty line between two, made slice by
// slice. A message reads as the screen shows it: each run of blanks one
// blank, none at a line's start or end (as any HTML text shows white
// space). Every line of a message after its first is indented, so that only
// a message's first line (or a day's line) stands at the margin, and an
// empty line of its own cannot be taken for the empty line between two
// messages. Each slice joins its own messages' texts, so that the end joins
// a few long texts rather than tens of thousands of short ones. Pure.

// What a message's further lines begin with.
export const CONTINUED_LINE = "    ";

const BLANK_RUN = /[ \t\f\r]+/g;
const LINE_BREAK = / ?\n ?/g;
const CONTINUED_BREAK = /\n(?!$)/g;

// `text` (lines apart by line feeds) as the screen shows it: blank runs as one, none at a line's edges.
export function ShownBlanks(text) {
    const collapsed = text.replace(BLANK_RUN, " ").replace(LINE_BREAK, "\n");
    const start = collapsed.charAt(0) === " " ? 1 : 0;
    const end = collapsed.length > start && collapsed.charAt(collapsed.length - 1) === " " ? collapsed.length - 1 :
        collapsed.length;
    return collapsed.slice(start, end);
}

// A message's block text as a text made from the view gives it.
export function MessageText(block) {
    return ShownBlanks(block).replace(CONTINUED_BREAK, "\n" + CONTINUED_LINE);
}

// `entryParts(at)` gives the view's `at`th message as { lead, block }: the
// text before its block (a day's line and its line feed, or "") and the
// block's text as the page holds it. `first` and `last` are places
// { entry, offset } in lead + block (offset null: the end).
export function NewViewText(entryParts, first, last) {
    return { entry_parts: entryParts, first: first, last: last, at: first.entry, taken: 0, chunks: [] };
}

// A message's lead and block from `from` to `to` (places in lead + block),
// the block's part as MessageText gives it.
function PartText(parts, from, to) {
    const lead = parts.lead.length;
    const block = to > lead ? MessageText(parts.block.slice(Math.max(0, from - lead), to - lead)) : "";
    return parts.lead.slice(from, Math.min(to, lead)) + block;
}

// The whole of a message as a text made from the view gives it.
export function EntryPartsText(parts) {
    return parts.lead + MessageText(parts.block);
}

// Adds the next messages' texts until `deadline` (performance.now()); true
// while some remain.
export function ViewTextSome(job, deadline) {
    const texts = [];
    let joined = 0;     // the messages in `texts`
    let steps = 0;
    while (job.at <= job.last.entry) {
        const parts = job.entry_parts(job.at);
        if (job.at !== job.first.entry && job.at !== job.last.entry) {
            if (joined++ > 0) texts.push("\n\n");
            texts.push(EntryPartsText(parts));
            job.taken++;
        } else {
            const whole = parts.lead.length + parts.block.length;
            const to = job.at === job.last.entry && job.last.offset !== null ? Math.min(job.last.offset, whole) : whole;
            const from = job.at === job.first.entry ? Math.min(job.first.offset, to) : 0;
            // A boundary just past one block or just before the next selects nothing of it.
            const nothing = from === to && ((job.at === job.first.entry && job.at < job.last.entry) ||
                (job.at === job.last.entry && job.taken > 0));
            if (!nothing) {
                if (joined++ > 0) texts.push("\n\n");
                texts.push(PartText(parts, from, to));
                job.taken++;
            }
        }
        job.at++;
        if ((++steps & 63) === 0 && performance.now() >= deadline) break;
    }
    if (joined > 0) job.chunks.push(texts.join(""));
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
