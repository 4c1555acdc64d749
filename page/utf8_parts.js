// A long text, given as pieces, encoded as UTF-8 into parts of at most a
// given size, a little at a time: no step flattens the text into one string
// or encodes much of it at once, and no part ends inside a character. Pure.

// Characters encoded in one step: well under a millisecond.
const STEP_CHARACTERS = 1 << 16;

export function NewPartsEncoding(pieces, partBytes) {
    const encoding = {
        pieces: pieces,
        part_bytes: partBytes,
        piece: 0,       // the piece being encoded
        offset: 0,      // and how much of it is done
        left: 0,        // the characters (UTF-16 units) not yet encoded
        buffer: null,
        filled: 0,
        parts: [],
        encoder: new TextEncoder(),
    };
    for (const piece of pieces) encoding.left += piece.length;
    encoding.buffer = NewBuffer(encoding);
    return encoding;
}

// A part's buffer: no bigger than what is left can take, at most three
// bytes a unit, so that a short text or the end of a long one does not
// hold a whole part's bytes.
function NewBuffer(encoding) {
    return new Uint8Array(Math.min(encoding.part_bytes, 3 * encoding.left));
}

// Encodes until `deadline` (performance.now()); true while some is left.
// Once done, the encoding's `parts` hold the text, at least one part.
export function EncodeSome(encoding, deadline) {
    let steps = 0;
    while (encoding.piece < encoding.pieces.length) {
        if (steps++ > 0 && performance.now() >= deadline) return true;
        const piece = encoding.pieces[encoding.piece];
        const source = piece.slice(encoding.offset, StepEnd(piece, encoding.offset));
        const done = encoding.encoder.encodeInto(source, encoding.buffer.subarray(encoding.filled));
        encoding.offset += done.read;
        encoding.left -= done.read;
        encoding.filled += done.written;
        if (done.read < source.length) NextPart(encoding);
        if (encoding.offset >= piece.length) {
            encoding.piece++;
            encoding.offset = 0;
        }
    }
    NextPart(encoding);
    return false;
}

// Where a step from `start` ends: never between the two halves of a
// character beyond the Basic Multilingual Plane.
function StepEnd(piece, start) {
    const end = Math.min(start + STEP_CHARACTERS, piece.length);
    const last = piece.charCodeAt(end - 1);
    return end < piece.length && last >= 0xd800 && last <= 0xdbff ? end - 1 : end;
}

function NextPart(encoding) {
    encoding.parts.push(encoding.buffer.subarray(0, encoding.filled));
    encoding.buffer = NewBuffer(encoding);
    encoding.filled = 0;
}
