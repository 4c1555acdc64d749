// The scene rule: the log cut into scenes, each one place, a stretch of
// time and its cast. Pure: no DOM, no page state. It reads only what a
// reader sees: the place, the clock, the speaker and the names that the
// texts call characters by.
//
// A message: { record, day, seconds, location, player, name, text, master }
// in log order. `record` is the page's record number (the one a block
// carries in data-record), `seconds` the record's game time, `location` and
// `player` ids as numbers, `name` as stored, `text` as shown, `master` true
// for the game master's broadcasts and announcements (MasterSpeakers).
//
// A scene: { id, day, location, start, end, records, cast }: `id` the record
// of its first message (so the same log gives the same ids in every run),
// `day` the game day of its first message (a scene may run past midnight),
// `start` and `end` the game seconds of its first and last message,
// `records` in log order, `cast` [{ player, name, messages }] the busiest
// first (among equals, the first to speak), `name` the last one the player
// used there. Scenes come in the order of their first message.
//
// The game master's announcements and broadcasts ("The ship's bell strikes
// eight times.", the night-time notice said in every place at once) are
// spoken to whoever is there, not in anyone's conversation: they belong to
// no scene. The day, a place and All days show them where they stand, as
// always; the Scenes view lists no row for them and counts them in no
// scene; reading a scene shows its characters' messages only; and a block
// of theirs offers no "Read this scene".
//
// How a message finds its scene, among the scenes still open at its place
// (those whose last message is at most SILENCE before it):
// 1. a scene whose cast holds a character that the message calls by name;
// 2. else a scene in which its speaker already speaks;
// 3. else a scene whose messages called its speaker by name;
// 4. else, a newcomer, the latest scene at the place that was speaking
//    within JOIN before, in the newcomer's script (Cyrillic or Latin: the
//    one most of the speaker's messages so far are written in; people join
//    a talk they can follow);
// 5. else it begins a scene of its own. So a silence ends a scene, a new
//    group of speakers that comes after the old one fell quiet begins a new
//    one, and two groups talking at one place at once stay apart as long
//    as neither speaks to the other.

// A scene whose place was silent this long is over (game seconds).
export const SILENCE = 45 * 60;
// A newcomer joins the talk at a place only if it was going on this
// recently; a later one begins a scene of their own.
export const JOIN = 15 * 60;
// The same line in this many places within one second is said to the whole
// ship at once: nobody but the game master can do that.
export const BROADCAST_PLACES = 10;

// The speakers who say one thing in BROADCAST_PLACES places or more within
// one second: the game master, whose every message is then an
// announcement. `messages` need only { seconds, player, location }.
export function MasterSpeakers(messages) {
    const masters = new Set();
    let seconds = NaN;
    let places = new Map();
    for (const message of messages) {
        if (message.seconds !== seconds) {
            seconds = message.seconds;
            places = new Map();
        }
        let set = places.get(message.player);
        if (set === undefined) places.set(message.player, (set = new Set()));
        set.add(message.location);
        if (set.size >= BROADCAST_PLACES) masters.add(message.player);
    }
    return masters;
}

// ---- The words that name characters -------------------------------------

// A word of a name worth looking for: a capital and at least two more
// letters, Latin or Cyrillic, the letters that names are written in
// (initials and short particles name nobody).
const NAME_WORD = /^[A-Z\u0400-\u042F][A-Za-z\u0400-\u04FF]{2,}$/;
const WORDS = /[A-Z\u0400-\u042F][A-Za-z\u0400-\u04FF]{2,}/g;

function AddName(finder, player, name) {
    if (finder.last_names.get(player) === name) return;
    finder.last_names.set(player, name);
    for (const word of name.split(/\s+/)) {
        if (!NAME_WORD.test(word)) continue;
        let players = finder.name_words.get(word);
        if (players === undefined) finder.name_words.set(word, (players = []));
        if (players.indexOf(player) < 0) players.push(player);
    }
}

// The players whom `text` calls by a word of their names, but its speaker.
function NamedPlayers(finder, text, speaker) {
    const named = [];
    const found = text.match(WORDS);
    if (found === null) return named;
    for (const word of found) {
        const players = finder.name_words.get(word);
        if (players === undefined) continue;
        for (const player of players) {
            if (player !== speaker && named.indexOf(player) < 0) named.push(player);
        }
    }
    return named;
}

// ---- Finding scenes --------------------------------------------------------

export function NewSceneFinder() {
    return {
        scenes: [],
        open: new Map(),        // location -> its open scenes, the latest last
        name_words: new Map(),  // a word of a name -> the players who bear it
        last_names: new Map(),  // player -> the name last added
        scripts: new Map(),     // player -> { cyrillic, latin }: messages in each
    };
}

function NewScene(message, script) {
    return {
        script: script,         // its first speaker's
        id: message.record,
        day: message.day,
        location: message.location,
        start: message.seconds,
        end: message.seconds,
        records: [],
        members: new Map(),     // player -> { player, name, messages, first }
        named: new Set(),       // players whom its messages called by name
    };
}

// The open scenes at the message's place, those over dropped.
function OpenScenes(finder, message) {
    let open = finder.open.get(message.location);
    if (open === undefined) {
        finder.open.set(message.location, (open = []));
        return open;
    }
    const from = message.seconds - SILENCE;
    let kept = 0;
    for (const scene of open) if (scene.end >= from) open[kept++] = scene;
    open.length = kept;
    return open;
}

// The latest of `open` for which `test` holds, or null.
function Latest(open, test) {
    for (let k = open.length - 1; k >= 0; k--) if (test(open[k])) return open[k];
    return null;
}

// ---- Scripts ----------------------------------------------------------------

const CYRILLIC = /[\u0400-\u04FF]/;
const LATIN = /[A-Za-z]/;

// The script that most of the speaker's messages so far are written in,
// this one counted: 1 Cyrillic, 0 Latin (or none yet).
function SpeakerScript(finder, message) {
    let tally = finder.scripts.get(message.player);
    if (tally === undefined) finder.scripts.set(message.player, (tally = { cyrillic: 0, latin: 0 }));
    if (CYRILLIC.test(message.text)) tally.cyrillic++;
    else if (LATIN.test(message.text)) tally.latin++;
    return tally.cyrillic > tally.latin ? 1 : 0;
}

// ---- Choosing a scene ------------------------------------------------------

function ChooseScene(open, message, named, script) {
    if (open.length === 0) return null;
    const player = message.player;
    return Latest(open, function (scene) { return named.some(function (p) { return scene.members.has(p); }); }) ||
        Latest(open, function (scene) { return scene.members.has(player); }) ||
        Latest(open, function (scene) { return scene.named.has(player); }) ||
        Latest(open, function (scene) { return message.seconds - scene.end <= JOIN && scene.script === script; });
}

export function AddToScenes(finder, message) {
    if (message.master) return;
    AddName(finder, message.player, message.name);
    const named = NamedPlayers(finder, message.text, message.player);
    const open = OpenScenes(finder, message);
    const script = SpeakerScript(finder, message);
    let scene = ChooseScene(open, message, named, script);
    if (scene === null) {
        scene = NewScene(message, script);
        finder.scenes.push(scene);
    } else {
        open.splice(open.indexOf(scene), 1);
    }
    open.push(scene);
    scene.end = message.seconds;
    scene.records.push(message.record);
    for (const player of named) scene.named.add(player);
    const member = scene.members.get(message.player);
    if (member === undefined) {
        scene.members.set(message.player, { player: message.player, name: message.name, messages: 1, first: scene.members.size });
    } else {
        member.name = message.name;
        member.messages++;
    }
}

// The scenes found, in the order of their first message.
export function FinishScenes(finder) {
    return finder.scenes.map(function (scene) {
        const cast = Array.from(scene.members.values());
        cast.sort(function (a, b) { return (b.messages - a.messages) || (a.first - b.first); });
        return {
            id: scene.id,
            day: scene.day,
            location: scene.location,
            start: scene.start,
            end: scene.end,
            records: scene.records,
            cast: cast.map(function (member) { return { player: member.player, name: member.name, messages: member.messages }; }),
        };
    });
}

export function FindScenes(messages) {
    const finder = NewSceneFinder();
    for (const message of messages) AddToScenes(finder, message);
    return FinishScenes(finder);
}
