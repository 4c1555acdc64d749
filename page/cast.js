// The cast of the log, made once from the search index's messages and
// kept while that index is the log's; whoever waits for it is called once
// it is made, after the background decoding has made the index.
import { Log } from "./page_data.js";
import { LogIndexed, PreparedLog } from "./chat_log.js";
import { CompanionsByPlayer, MakeCast } from "./cast_rule.js";
import { AllScenes, ScenesReady, WhenScenesReady } from "./scenes.js";
import { MasterSpeakers } from "./scene_rule.js";
import { NumericValue } from "./records.js";
import { QueueSlice, RegisterSliceJob } from "./slices.js";

// { index, cast (in order of first appearance), by_player }
let made = null;
let waiting = [];

// What the game master's rule reads of each message, in one object given
// again and again: it keeps nothing of them.
function* RuleFields(entries) {
    const records = Log();
    const fields = { seconds: 0, player: 0, location: 0 };
    for (const entry of entries) {
        fields.seconds = NumericValue(records[entry.record].time);
        fields.player = entry.speaker;
        fields.location = entry.location_value;
        yield fields;
    }
}

// The cast, or null until the log is indexed.
export function PreparedCast() {
    if (!LogIndexed()) return null;
    const index = PreparedLog().index;
    if (made === null || made.index !== index) {
        const cast = MakeCast(index.entries, MasterSpeakers(RuleFields(index.entries)));
        made = { index: index, cast: cast, by_player: new Map(cast.map((character) => [character.player, character])) };
        // The companions follow the scenes in a task of their own, before a
        // page needs them.
        WhenScenesReady(function () { setTimeout(PreparedCompanions, 0); });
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

// Everyone's companions (CompanionsByPlayer) once the scenes are found,
// else null; made once for the scenes.
let companions = { scenes: null, by_player: null };

export function PreparedCompanions() {
    if (!ScenesReady()) return null;
    if (companions.scenes !== AllScenes()) companions = { scenes: AllScenes(), by_player: CompanionsByPlayer(AllScenes()) };
    return companions.by_player;
}

RegisterSliceJob("cast", CastSome);
