// The scene rule on small hand-made logs: each case is a log and the scenes
// that a reader would make of it, as the records of each scene.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { AddToScenes, FindScenes, FinishScenes, MasterSpeakers, NewSceneFinder } from "../../page/scene_rule.js";

// Game seconds of a day's clock ("hh:mm"): second 0 is the 12th at 10:00.
function Seconds(day, clock) {
  const [hours, minutes] = clock.split(":").map(Number);
  return (day - 12) * 86400 + hours * 3600 + minutes * 60 - 10 * 3600;
}

const PEOPLE = {
  hart: [11, "Alice Hart"],
  reed: [12, "Bob Reed"],
  stone: [13, "Mary Stone"],
  cole: [14, "Tom Cole"],
  blake: [15, "John Blake"],
  orlov: [21, "Иван Орлов"],
  gromov: [22, "Пётр Громов"],
  master: [2, "Game Master"],
};

// A log from rows [day, clock, place, person, text]; records count from 0.
function Log(rows, masters = new Set()) {
  return rows.map(function ([day, clock, location, person, text], record) {
    const [player, name] = PEOPLE[person];
    return {
      record: record, day: day, seconds: Seconds(day, clock), location: location,
      player: player, name: name, text: text, master: masters.has(player),
    };
  });
}

function Records(scenes) {
  return scenes.map(function (scene) { return scene.records; });
}

describe("scenes of hand-made logs", () => {
  // [what, rows, the records of each scene in order]
  const cases = [
    ["a silence of an hour splits the same two", [
      [12, "10:00", 5, "hart", "Good morning."],
      [12, "10:02", 5, "reed", "Morning."],
      [12, "11:10", 5, "hart", "Back again."],
      [12, "11:12", 5, "reed", "So am I."],
    ], [[0, 1], [2, 3]]],
    ["a pause of half an hour between the same two does not", [
      [12, "10:00", 5, "hart", "Good morning."],
      [12, "10:02", 5, "reed", "Morning."],
      [12, "10:32", 5, "hart", "Still here?"],
    ], [[0, 1, 2]]],
    ["a new cast taking over the place splits", [
      [12, "10:00", 5, "hart", "Good morning."],
      [12, "10:05", 5, "reed", "Morning."],
      [12, "10:06", 5, "hart", "Tea?"],
      [12, "10:20", 5, "stone", "Anyone seen the purser?"],
      [12, "10:21", 5, "cole", "Not today."],
      [12, "10:22", 5, "stone", "Odd."],
    ], [[0, 1, 2], [3, 4, 5]]],
    ["a passer-by's remark or two stays in the talk", [
      [12, "10:00", 5, "hart", "Good morning."],
      [12, "10:05", 5, "reed", "Morning."],
      [12, "10:06", 5, "hart", "Tea?"],
      [12, "10:20", 5, "stone", "Anyone seen the purser?"],
      [12, "10:21", 5, "cole", "Not today."],
    ], [[0, 1, 2, 3, 4]]],
    ["one who stays on with a new partner begins a new talk", [
      ...["10:00", "10:01", "10:02", "10:03", "10:04", "10:05"].map((clock, k) => [12, clock, 5, k % 2 ? "reed" : "hart", "Yes."]),
      ...["10:10", "10:11", "10:12", "10:13", "10:14", "10:15"].map((clock, k) => [12, clock, 5, k % 2 ? "stone" : "hart", "No."]),
    ], [[0, 1, 2, 3, 4, 5], [6, 7, 8, 9, 10, 11]]],
    ["but not after a short exchange", [
      ...["10:00", "10:01", "10:02", "10:03", "10:04"].map((clock, k) => [12, clock, 5, k % 2 ? "reed" : "hart", "Yes."]),
      ...["10:10", "10:11", "10:12", "10:13", "10:14", "10:15"].map((clock, k) => [12, clock, 5, k % 2 ? "stone" : "hart", "No."]),
    ], [[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10]]],
    ["a newcomer to a talk going on joins it", [
      [12, "10:00", 5, "hart", "Good morning."],
      [12, "10:05", 5, "reed", "Morning."],
      [12, "10:09", 5, "stone", "May I sit with you?"],
      [12, "10:10", 5, "hart", "Please do."],
    ], [[0, 1, 2, 3]]],
    ["two places interleaved stay apart", [
      [12, "10:00", 5, "hart", "Good morning."],
      [12, "10:01", 6, "stone", "Is the ward open?"],
      [12, "10:02", 5, "reed", "Morning."],
      [12, "10:03", 6, "cole", "Since six."],
      [12, "10:04", 5, "hart", "Tea?"],
    ], [[0, 2, 4], [1, 3]]],
    ["two groups at one place at once, in two scripts, stay apart", [
      [12, "10:00", 5, "hart", "Good morning."],
      [12, "10:01", 5, "orlov", "Доброе утро."],
      [12, "10:02", 5, "reed", "Morning."],
      [12, "10:03", 5, "gromov", "Как спалось?"],
      [12, "10:04", 5, "hart", "Tea?"],
      [12, "10:05", 5, "orlov", "Плохо."],
    ], [[0, 2, 4], [1, 3, 5]]],
    // Blake writes Russian: the script alone would take the newcomer to
    // Hart and Reed.
    ["a name takes a newcomer to the talk of the one named", [
      [12, "10:00", 7, "stone", "Good morning."],
      [12, "10:00", 5, "hart", "Good morning."],
      [12, "10:01", 5, "blake", "Доброе утро."],
      [12, "10:02", 5, "reed", "Morning."],
      [12, "10:03", 5, "orlov", "Утро."],
      [12, "10:05", 5, "stone", "There you are, Blake."],
    ], [[0], [1, 3], [2, 4, 5]]],
    ["and one named, coming, to the talk that called for them", [
      [12, "10:00", 7, "stone", "Good morning."],
      [12, "10:00", 5, "hart", "Good morning."],
      [12, "10:01", 5, "orlov", "Доброе утро."],
      [12, "10:02", 5, "reed", "Morning."],
      [12, "10:03", 5, "gromov", "Где Stone?"],
      [12, "10:05", 5, "stone", "Here."],
    ], [[0], [1, 3], [2, 4, 5]]],
    // A name is known once its character has spoken.
    ["two groups at one place in one script, each calling its own by name, stay apart", [
      [12, "10:00", 5, "hart", "Good morning."],
      [12, "10:01", 5, "stone", "Sit down."],
      [12, "10:02", 5, "reed", "Morning, Hart."],
      [12, "10:03", 5, "cole", "Thank you, Stone."],
      [12, "10:04", 5, "hart", "Tea, Reed?"],
    ], [[0, 2, 4], [1, 3]]],
    ["a scene runs across midnight", [
      [12, "23:50", 5, "hart", "Late again."],
      [12, "23:58", 5, "reed", "Nearly midnight."],
      [13, "00:04", 5, "hart", "There it goes."],
    ], [[0, 1, 2]]],
    ["the log's last message ends its scene or makes one", [
      [12, "10:00", 5, "hart", "Good morning."],
      [12, "10:02", 5, "reed", "Morning."],
      [12, "10:03", 5, "hart", "Tea?"],
      [12, "10:04", 9, "cole", "Alone down here."],
    ], [[0, 1, 2], [3]]],
  ];
  for (const [what, rows, scenes] of cases) {
    test(what, () => {
      assert.deepEqual(Records(FindScenes(Log(rows))), scenes);
    });
  }
});

describe("announcements", () => {
  test("belong to no scene and neither split nor join one", () => {
    const log = Log([
      [12, "10:00", 5, "hart", "Good morning."],
      [12, "10:02", 5, "reed", "Morning."],
      [12, "10:30", 5, "master", "The ship's bell strikes eight times."],
      [12, "11:10", 5, "hart", "Eight bells already?"],
    ], new Set([2]));
    // Counted as a line, the announcement would bridge the silence.
    assert.deepEqual(Records(FindScenes(log)), [[0, 1], [3]]);
  });

  test("the game master is whoever says one line in ten places within a second", () => {
    const places = (count, player, seconds) => Array.from({ length: count }, (_, k) => ({ seconds: seconds, player: player, location: k + 1 }));
    const broadcast = [...places(3, 11, 100), ...places(10, 2, 100), ...places(9, 12, 200), { seconds: 201, player: 12, location: 10 }];
    assert.deepEqual([...MasterSpeakers(broadcast)], [2]);
  });
});

describe("a scene's fields", () => {
  const log = Log([
    [12, "10:00", 5, "hart", "Good morning."],
    [12, "10:01", 8, "stone", "Hello?"],
    [12, "10:02", 5, "reed", "Morning."],
    [12, "10:03", 5, "cole", "And to you."],
    [12, "10:04", 5, "reed", "Tea?"],
    [12, "10:05", 5, "cole", "Please."],
  ]);

  test("are its place, clock span, records and cast, the busiest first and among equals the first to speak", () => {
    assert.deepEqual(FindScenes(log)[0], {
      id: 0, day: 12, location: 5, start: Seconds(12, "10:00"), end: Seconds(12, "10:05"),
      records: [0, 2, 3, 4, 5],
      cast: [{ player: 12, name: "Bob Reed", messages: 2 }, { player: 14, name: "Tom Cole", messages: 2 },
        { player: 11, name: "Alice Hart", messages: 1 }],
    });
  });

  test("come out the same when the log is given in slices", () => {
    const finder = NewSceneFinder();
    for (const message of log.slice(0, 3)) AddToScenes(finder, message);
    for (const message of log.slice(3)) AddToScenes(finder, message);
    assert.deepEqual(FinishScenes(finder), FindScenes(log));
  });

  test("of a talk cut from another are its own: day, span and cast", () => {
    const [, taken] = FindScenes(Log([
      [12, "23:50", 5, "hart", "Late again."],
      [12, "23:52", 5, "reed", "Nearly midnight."],
      [12, "23:53", 5, "hart", "Good night."],
      [13, "00:05", 5, "stone", "Anyone awake?"],
      [13, "00:06", 5, "cole", "Only us."],
      [13, "00:08", 5, "cole", "And the cat."],
    ]));
    assert.deepEqual(taken, {
      id: 3, day: 13, location: 5, start: Seconds(13, "00:05"), end: Seconds(13, "00:08"), records: [3, 4, 5],
      cast: [{ player: 14, name: "Tom Cole", messages: 2 }, { player: 13, name: "Mary Stone", messages: 1 }],
    });
  });

  test("name a speaker by the last name they used there", () => {
    const renamed = Log([
      [12, "10:00", 5, "hart", "Good morning."],
      [12, "10:01", 5, "reed", "Morning."],
    ]);
    renamed.push({ ...renamed[0], record: 2, seconds: Seconds(12, "10:02"), name: "Alice Hart-Reed" });
    assert.deepEqual(FindScenes(renamed)[0].cast[0], { player: 11, name: "Alice Hart-Reed", messages: 2 });
  });
});

describe("on logs made at random", () => {
  // A small seeded stream, so that a failure can be made again.
  function Stream(seed) {
    let state = seed;
    return (n) => {
      state = (state * 1103515245 + 12345) % 2147483648;
      return state % n;
    };
  }
  const CHARACTERS = Object.keys(PEOPLE).filter((person) => person !== "master");
  const Surname = (person) => PEOPLE[person][1].split(" ")[1];

  // Talks of two or three characters, each at one of three places for a
  // while, some calling each other by name, laid over each other in time,
  // and now and then an announcement.
  function RandomLog(random) {
    const lines = [];
    for (let talk = 0; talk < 5; talk++) {
      const place = 1 + random(3);
      const cast = [0, 1, 2].slice(0, 2 + random(2)).map(() => CHARACTERS[random(CHARACTERS.length)]);
      let minute = random(240);
      for (let line = 0; line < 3 + random(8); line++) {
        minute += 1 + random(random(6) === 0 ? 50 : 5);
        const person = cast[line % cast.length];
        const other = cast[(line + 1) % cast.length];
        const text = random(3) === 0 && other !== person ? "Listen, " + Surname(other) + "." : "Yes.";
        lines.push([minute, place, text, person]);
      }
    }
    for (let k = 0; k < 3; k++) lines.push([random(300), 1 + random(3), "The bell strikes.", "master"]);
    lines.sort((a, b) => a[0] - b[0]);
    const clock = (minute) => String(10 + Math.floor(minute / 60)).padStart(2, "0") + ":" + String(minute % 60).padStart(2, "0");
    return Log(lines.map(([minute, place, text, person]) => [12, clock(minute), place, person, text]), new Set([2]));
  }

  test("every character's message is in exactly one scene, and each scene is whole", () => {
    let gathered = 0;
    let found = 0;
    for (let seed = 1; seed <= 300; seed++) {
      const log = RandomLog(Stream(seed));
      const finder = NewSceneFinder();
      for (const message of log) AddToScenes(finder, message);
      gathered += finder.scenes.length;
      const scenes = FinishScenes(finder);
      found += scenes.length;
      const seen = new Map();
      for (const scene of scenes) {
        const messages = scene.records.map((record) => log[record]);
        assert.equal(scene.id, scene.records[0], `seed ${seed}`);
        assert.deepEqual(scene.records, [...scene.records].sort((a, b) => a - b), `seed ${seed}`);
        assert.ok(messages.every((message) => message.location === scene.location), `seed ${seed}: one place`);
        assert.equal(scene.start, messages[0].seconds, `seed ${seed}`);
        assert.equal(scene.end, messages[messages.length - 1].seconds, `seed ${seed}`);
        assert.equal(scene.cast.reduce((sum, member) => sum + member.messages, 0), messages.length, `seed ${seed}: cast`);
        for (const record of scene.records) seen.set(record, (seen.get(record) || 0) + 1);
      }
      const ids = scenes.map((scene) => scene.id);
      assert.deepEqual(ids, [...ids].sort((a, b) => a - b), `seed ${seed}`);
      for (const message of log) assert.equal(seen.get(message.record) || 0, message.master ? 0 : 1, `seed ${seed}, record ${message.record}`);
    }
    // The logs made the rule cut gathered scenes, often.
    assert.ok(found > gathered * 1.05, `${found} scenes of ${gathered} gathered`);
  });
});
