// The scene rule: the log cut into scenes, each one place, a stretch of
// time and its cast. Pure: no DOM, no page state. It reads only what a
// reader sees: the place, the clock, the speaker and the names that the
// texts call characters by.
//
// A message: { record, day, seconds, location, player, name, text, master }
// in log order. `record` is the page's record number (the one a block
// carries in data-record), `seconds` the record's game time, `location` and
// `player` ids as numbers, `name` as shown, `text` as shown (or as the
// block's markup holds it: the rule reads only its words and letters),
// `master` true for the game master's broadcasts and announcements
// (MasterSpeakers).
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
// The rule has two steps. While the log is read, each message goes to one
// of the scenes still open at its place (those whose last message is at
// most SILENCE before it):
// 1. a scene whose cast holds a character that the message calls by name;
// 2. else a scene in which its speaker already speaks;
// 3. else a scene whose messages called its speaker by name;
// 4. else, a newcomer, the latest open scene in the newcomer's script
//    (Cyrillic or Latin: the one that most of the speaker's messages so far
//    open with; people join a talk they can follow) that has fewer than
//    CROWD speakers;
// 5. else it begins a scene of its own.
// In each step the latest scene at the place comes first. A name is known
// once its character has spoken; a word of it that several characters
// bear names each of them, and the scenes at the place pick the one meant.
// So a silence ends a scene, and two groups talking at one place at once
// in two scripts stay apart. Then each scene so gathered is looked at as a
// whole, and cut where it holds two talks:
// - two groups whose members call each other by name, and never anyone of
//   the other group (two talks at one place at once), each group with
//   those of its cast that no name ties, by who spoke just before them;
// - a point in time before which and after which different speakers talk,
//   at most one of them on both sides (a new group took over the place,
//   or one character went from one talk to the next), each side long
//   enough to be a talk of its own: TAKEOVER messages, or
//   TAKEOVER_ONE_STAYS with one speaker on both sides and two or more on
//   each.

// A scene whose place was silent this long is over (game seconds): about
// the longest that the characters of one talk leave between their lines.
export const SILENCE = 45 * 60;
// A newcomer does not join a talk of this many speakers: with that many
// around, one more is more likely to begin a talk of their own.
export const CROWD = 8;
// The messages on each side of a cut between two casts: with fewer, one
// side would be a remark or two, not a talk.
export const TAKEOVER = 3;
export const TAKEOVER_ONE_STAYS = 6;
// Something said in this many places within one second is said to the
// whole ship at once: nobody but the game master can do that.
export const BROADCAST_PLACES = 10;

// The speakers who say something in BROADCAST_PLACES places or more
// within one second: the game master, whose every message is then an
// announcement. `messages` need only { seconds, player, location }; the
// incremental form keeps nothing of a message object, so that a caller may
// give the same one again with other values.
export function MasterSpeakers(messages) {
    const finder = NewMasterFinder();
    for (const message of messages) AddToMasters(finder, message);
    return finder.masters;
}

export function NewMasterFinder() {
    return { masters: new Set(), seconds: NaN, places: new Map() };
}

export function AddToMasters(finder, message) {
    if (message.seconds !== finder.seconds) {
        finder.seconds = message.seconds;
        finder.places.clear();
    }
    let places = finder.places.get(message.player);
    if (places === undefined) finder.places.set(message.player, (places = new Set()));
    places.add(message.location);
    if (places.size >= BROADCAST_PLACES) finder.masters.add(message.player);
}

// ---- The words that name characters -------------------------------------

// A word of a name worth looking for: a capital and at least two more
// letters, Latin or Cyrillic, the letters that names are written in
// (initials and short particles name nobody).
const NAME_WORD = /^[A-Z\u0400-\u042F][A-Za-z\u0400-\u04FF]{2,}$/;
const WORDS = /[A-Z\u0400-\u042F][A-Za-z\u0400-\u04FF]{2,}/g;

// The first word of a name of three words or more is often a title
// (Doctor, Sister, Private) that calls others too; it is left out.
function AddName(finder, player, name) {
    if (finder.last_names.get(player) === name) return;
    finder.last_names.set(player, name);
    const words = name.trim().split(/\s+/);
    for (let k = words.length >= 3 ? 1 : 0; k < words.length; k++) {
        const word = words[k];
        if (!NAME_WORD.test(word)) continue;
        let players = finder.name_words.get(word);
        if (players === undefined) finder.name_words.set(word, (players = []));
        if (players.indexOf(player) < 0) players.push(player);
    }
}

// The players whom `text` calls by a word of their names, but its speaker.
const NOBODY = Object.freeze([]);

function NamedPlayers(finder, text, speaker) {
    let named = NOBODY;
    WORDS.lastIndex = 0;
    for (let found = WORDS.exec(text); found !== null; found = WORDS.exec(text)) {
        const players = finder.name_words.get(found[0]);
        if (players === undefined) continue;
        for (const player of players) {
            if (player === speaker || named.indexOf(player) >= 0) continue;
            if (named === NOBODY) named = [];
            named.push(player);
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
        location: message.location,
        end: message.seconds,   // of its last message so far
        records: [],
        players: [],            // the speaker of each record
        times: [],              // the game seconds of each record
        days: [],               // the game day of each record
        names: new Map(),       // player -> the name they last used there
        named: new Set(),       // players whom its messages called by name
        calls: [],              // [speaker, player named], ... in turn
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

// ---- Scripts ----------------------------------------------------------------

const CYRILLIC = /[\u0400-\u04FF]/;
const LATIN = /[A-Za-z]/;

// A message's script shows in its opening words.
const OPENING = 80;

// The script that most of the speaker's messages so far are written in,
// this one counted: 1 Cyrillic, 0 Latin (or none yet).
function SpeakerScript(finder, message) {
    let tally = finder.scripts.get(message.player);
    if (tally === undefined) finder.scripts.set(message.player, (tally = { cyrillic: 0, latin: 0 }));
    const opening = message.text.length > OPENING ? message.text.slice(0, OPENING) : message.text;
    if (CYRILLIC.test(opening)) tally.cyrillic++;
    else if (LATIN.test(opening)) tally.latin++;
    return tally.cyrillic > tally.latin ? 1 : 0;
}

// ---- Choosing a scene ------------------------------------------------------

function ChooseScene(open, message, named, script) {
    const player = message.player;
    // The latest first, in each step.
    for (let k = open.length - 1; k >= 0; k--) {
        for (const called of named) if (open[k].names.has(called)) return open[k];
    }
    for (let k = open.length - 1; k >= 0; k--) if (open[k].names.has(player)) return open[k];
    for (let k = open.length - 1; k >= 0; k--) if (open[k].named.has(player)) return open[k];
    for (let k = open.length - 1; k >= 0; k--) {
        if (open[k].script === script && open[k].names.size < CROWD) return open[k];
    }
    return null;
}

// Keeps nothing of the message object: a caller may give the same one
// again with other values.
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
    scene.players.push(message.player);
    scene.times.push(message.seconds);
    scene.days.push(message.day);
    scene.names.set(message.player, message.name);
    for (const player of named) {
        scene.named.add(player);
        scene.calls.push(message.player, player);
    }
}

// ---- Cutting a gathered scene ------------------------------------------------

// A gathered scene's messages, or a part of them: positions into its arrays.
function AllPositions(scene) {
    return Array.from(scene.records, function (_, k) { return k; });
}

// The parts of `positions` by groups of speakers that call each other by
// name and never anyone of another group: [positions] (one part when
// there are not two such groups of two or more).
function ByNameGroups(scene, positions) {
    if (scene.names.size < 4 || scene.calls.length === 0) return [positions];
    const parent = new Map();
    const Root = function (player) {
        while (parent.get(player) !== player) player = parent.get(player);
        return player;
    };
    for (const player of scene.names.keys()) parent.set(player, player);
    const called = new Set();
    for (let k = 0; k < scene.calls.length; k += 2) {
        const caller = scene.calls[k];
        const callee = scene.calls[k + 1];
        if (!parent.has(callee)) continue;
        parent.set(Root(caller), Root(callee));
        called.add(caller).add(callee);
    }
    const group_of = new Map();
    const sizes = [];
    for (const player of called) {
        const root = Root(player);
        if (!group_of.has(root)) group_of.set(root, sizes.push(0) - 1);
        sizes[group_of.get(root)]++;
    }
    const groups = sizes.filter(function (size) { return size >= 2; }).length;
    if (groups < 2) return [positions];
    // Players of the groups of two or more; the others go with whoever
    // spoke just before them (the first group for a scene's first speaker).
    const kept = [];
    const group_of_player = new Map();
    for (const player of called) {
        const group = group_of.get(Root(player));
        if (sizes[group] < 2) continue;
        if (kept.indexOf(group) < 0) kept.push(group);
        group_of_player.set(player, kept.indexOf(group));
    }
    const parts = kept.map(function () { return []; });
    let last = 0;
    for (const k of positions) {
        const player = scene.players[k];
        if (!group_of_player.has(player)) group_of_player.set(player, last);
        last = group_of_player.get(player);
        parts[last].push(k);
    }
    return parts;
}

// `positions` cut where the speakers before and after differ but for one at
// most, each side long enough to be a talk: pushes the parts onto `into`.
// The cut with the fewest speakers on both sides, then after the longest
// pause, and the same again within each side.
function CutAtTakeovers(scene, positions, into) {
    const first = new Map();
    const last = new Map();
    positions.forEach(function (k, at) {
        const player = scene.players[k];
        if (!first.has(player)) first.set(player, at);
        last.set(player, at);
    });
    // across[at]: speakers who speak both before position `at` and from it on.
    const across = new Int32Array(positions.length + 1);
    for (const [player, at] of first) {
        across[at + 1]++;
        across[last.get(player) + 1]--;
    }
    let best = -1;
    let best_across = 2;
    let best_pause = -1;
    let count = 0;
    for (let at = 1; at < positions.length; at++) {
        count += across[at];
        if (count > 1 || count > best_across) continue;
        const pause = scene.times[positions[at]] - scene.times[positions[at - 1]];
        if (count === best_across && pause <= best_pause) continue;
        if (!IsTakeover(scene, positions, at, count)) continue;
        best = at;
        best_across = count;
        best_pause = pause;
    }
    if (best < 0) {
        into.push(positions);
        return;
    }
    CutAtTakeovers(scene, positions.slice(0, best), into);
    CutAtTakeovers(scene, positions.slice(best), into);
}

function IsTakeover(scene, positions, at, across) {
    const side = across === 0 ? TAKEOVER : TAKEOVER_ONE_STAYS;
    if (at < side || positions.length - at < side) return false;
    return across === 0 || (Speakers(scene, positions.slice(0, at)) >= 2 && Speakers(scene, positions.slice(at)) >= 2);
}

function Speakers(scene, positions) {
    return new Set(positions.map(function (k) { return scene.players[k]; })).size;
}

// A finished scene of a part of a gathered one.
function PartScene(scene, positions) {
    const members = new Map();
    for (const k of positions) {
        const player = scene.players[k];
        const member = members.get(player);
        if (member === undefined) members.set(player, { player: player, messages: 1, first: members.size });
        else member.messages++;
    }
    const cast = Array.from(members.values());
    cast.sort(function (a, b) { return (b.messages - a.messages) || (a.first - b.first); });
    const first = positions[0];
    const end = positions[positions.length - 1];
    return {
        id: scene.records[first],
        day: scene.days[first],
        location: scene.location,
        start: scene.times[first],
        end: scene.times[end],
        records: positions.map(function (k) { return scene.records[k]; }),
        cast: cast.map(function (member) { return { player: member.player, name: scene.names.get(member.player), messages: member.messages }; }),
    };
}

// A finished scene of a whole gathered one: the same as its PartScene of
// every position, made with less.
function WholeScene(scene) {
    const counts = new Map();
    for (const player of scene.players) counts.set(player, (counts.get(player) || 0) + 1);
    // The names' order is that of the first line of each.
    const cast = [];
    for (const [player, name] of scene.names) cast.push({ player: player, name: name, messages: counts.get(player) });
    cast.sort(function (a, b) { return b.messages - a.messages; });
    return {
        id: scene.records[0],
        day: scene.days[0],
        location: scene.location,
        start: scene.times[0],
        end: scene.end,
        records: scene.records,
        cast: cast,
    };
}

// The scenes found, in the order of their first message.
export function FinishScenes(finder) {
    const scenes = [];
    for (const scene of finder.scenes) {
        // Too small to hold two talks: taken as it is.
        if (scene.names.size < 4 && scene.records.length < 2 * TAKEOVER) {
            scenes.push(WholeScene(scene));
            continue;
        }
        const parts = [];
        for (const group of ByNameGroups(scene, AllPositions(scene))) CutAtTakeovers(scene, group, parts);
        for (const positions of parts) scenes.push(PartScene(scene, positions));
    }
    scenes.sort(function (a, b) { return a.id - b.id; });
    return scenes;
}

export function FindScenes(messages) {
    const finder = NewSceneFinder();
    for (const message of messages) AddToScenes(finder, message);
    return FinishScenes(finder);
}
