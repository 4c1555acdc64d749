// The voyage's scenes, made from the log by the scene rule once the whole
// log is decoded and its search index made, in background slices after
// that work: never on the way to the first day's first paint. First the
// game master is found (one pass over speakers and places), then every
// message is given to the rule in log order, then the scenes are indexed
// by id and by record.
import { Log } from "./page_data.js";
import { LogIndexed, PreparedLog } from "./chat_log.js";
import { NumericValue } from "./records.js";
import { TailName, TailNameMarkup, TailTextMarkup } from "./message_block.js";
import { AddToMasters, AddToScenes, FinishScenes, NewMasterFinder, NewSceneFinder } from "./scene_rule.js";
import { QueueSlice, RegisterSliceJob } from "./slices.js";

// null until StartScenes; then { source, seconds (of each entry), masters,
// finder, next, scenes, by_id, scene_of, work_ms }.
let making = null;
const waiting = [];

// Arms the making of the scenes: it begins in the slice that finishes the
// search index, or in the next slice if that is made already. Once is
// enough; a log replaced starts it again.
export function StartScenes() {
    if (making === null || making.source !== Log()) {
        making = { source: Log(), seconds: null, masters: null, finder: null, next: 0, scenes: null, by_id: null, scene_of: null, work_ms: 0 };
    }
    // Not before: the background decoding queues its own slices after the
    // first day's frame, and a slice queued now would come before it.
    if (LogIndexed() && making.scenes === null) QueueSlice();
}

export function ScenesReady() {
    return making !== null && making.scenes !== null && making.source === Log();
}

// Calls `callback` once the scenes are made (at once if they are), and
// starts their making if nothing has.
export function WhenScenesReady(callback) {
    if (ScenesReady()) {
        callback();
        return;
    }
    waiting.push(callback);
    StartScenes();
}

// Every scene of the voyage in order of its first message; [] until made.
export function AllScenes() {
    return ScenesReady() ? making.scenes : [];
}

export function SceneById(id) {
    if (!ScenesReady()) return null;
    const scene = making.by_id.get(NumericValue(id));
    return scene === undefined ? null : scene;
}

// The scene that a log record's message belongs to; null for an
// announcement, a record that no view shows, or before the scenes are made.
export function SceneOfRecord(record) {
    if (!ScenesReady() || !(record >= 0 && record < making.scene_of.length)) return null;
    const at = making.scene_of[record];
    return at === 0 ? null : making.scenes[at - 1];
}

// The page work that the making took, in milliseconds (for the benchmark).
export function ScenesWorkTime() {
    return making === null ? 0 : making.work_ms;
}

// The rule's message of a decoded entry, one object given again and again
// (the rule keeps none): its name as the block shows it (made once per
// name) and its text as the block's markup holds it, which the rule reads
// only for words and letters.
const message = { record: 0, day: 0, seconds: 0, location: 0, player: 0, name: "", text: "", master: false };
const shown_names = new Map();

function RuleMessage(entry, seconds, master) {
    message.record = entry.record;
    message.day = entry.day;
    message.seconds = seconds;
    message.location = entry.location_value;
    message.player = entry.speaker;
    const markup = TailNameMarkup(entry.tail);
    let name = shown_names.get(markup);
    if (name === undefined) shown_names.set(markup, (name = TailName(entry.tail)));
    message.name = name;
    message.text = TailTextMarkup(entry.tail);
    message.master = master;
    return message;
}

// First each entry's game seconds and the game master (one pass without
// slices: it is short), then the rule in slices.
function MakeSome(deadline) {
    if (making === null || making.scenes !== null) return false;
    if (making.source !== Log()) StartScenes();
    if (!LogIndexed()) return false;
    const began = performance.now();
    const log = PreparedLog();
    const entries = log.index.entries;
    if (making.finder === null) {
        making.seconds = new Float64Array(entries.length);
        const masters = NewMasterFinder();
        for (let k = 0; k < entries.length; k++) {
            making.seconds[k] = NumericValue(log.records[entries[k].record].time);
            message.seconds = making.seconds[k];
            message.player = entries[k].speaker;
            message.location = entries[k].location_value;
            AddToMasters(masters, message);
        }
        making.masters = masters.masters;
        making.finder = NewSceneFinder();
    }
    while (making.next < entries.length) {
        const entry = entries[making.next];
        AddToScenes(making.finder, RuleMessage(entry, making.seconds[making.next], making.masters.has(entry.speaker)));
        making.next++;
        if ((making.next & 255) === 0 && performance.now() >= deadline) {
            making.work_ms += performance.now() - began;
            return true;
        }
    }
    Index(FinishScenes(making.finder), log.end);
    making.work_ms += performance.now() - began;
    for (const callback of waiting.splice(0)) callback();
    return false;
}

function Index(scenes, records) {
    making.by_id = new Map();
    // 1 + the scene's place in `scenes`, 0 for none: a typed array, as
    // every record of the log has its slot.
    making.scene_of = new Int32Array(records);
    for (let k = 0; k < scenes.length; k++) {
        making.by_id.set(scenes[k].id, scenes[k]);
        for (const record of scenes[k].records) making.scene_of[record] = k + 1;
    }
    making.scenes = scenes;
    making.finder = null;
    making.seconds = null;
    making.masters = null;
}

RegisterSliceJob("scenes", MakeSome);
