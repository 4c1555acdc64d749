// The cast of the log, made once from the search index's messages and
// kept while that index is the log's; whoever waits for it is called once
// it is made, after the background decoding has made the index.
import { Log } from "./page_data.js";
import { LogIndexed, PreparedLog } from "./chat_log.js";
import { MakeCast } from "./cast_rule.js";
import { QueueSlice, RegisterSliceJob } from "./slices.js";

// { index, cast (in order of first appearance), by_player }
let made = null;
let waiting = [];

// The cast, or null until the log is indexed.
export function PreparedCast() {
    if (!LogIndexed()) return null;
    const index = PreparedLog().index;
    if (made === null || made.index !== index) {
        const cast = MakeCast(index.entries);
        made = { index: index, cast: cast, by_player: new Map(cast.map((character) => [character.player, character])) };
    }
    return made;
}

// Calls `callback(cast)` once the cast is made: at once if it is.
export function WhenCastReady(callback) {
    if (PreparedCast() !== null) {
        callback(made);
        return;
    }
    waiting.push(callback);
    if (Log() !== null) PreparedLog();
    QueueSlice();
}

function CastSome() {
    if (waiting.length === 0 || PreparedCast() === null) return false;
    const callbacks = waiting;
    waiting = [];
    for (const callback of callbacks) callback(made);
    return false;
}

// The log's own id of a record (its stored `id`, read as a number).
export function StoredRecordId(record) {
    return Number(Log()[record].id);
}

// Right after the decoding that makes the index.
RegisterSliceJob(45, CastSome);
