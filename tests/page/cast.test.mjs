// The cast's rules, imported without a page: who speaks and with which
// names, colours, counts, days and places, the game master, the orders and
// the filter of names in Latin and Cyrillic, a character's presence by
// quarter hours, and their companions from scenes.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { Companions, FilterCast, MakeCast, PresenceCells, SortCast } from "../../page/cast_rule.js";
import { PlaceArea } from "../../page/deck_plan.js";

let next_record = 0;
function Message(speaker, name, day, clock, location, extra = {}) {
  return {
    record: next_record++, day, clock, location_value: location, speaker, name, color: "#112233", action: false,
    ...extra,
  };
}

describe("the cast from the messages", () => {
  test("one character per speaker, in order of their first message, with their figures", () => {
    const log = [
      Message(7, "Anna Lee", 12, "10:00:43", 3),
      Message(9, "Пётр", 12, "10:05:00", 4, { color: "#aa0000" }),
      Message(7, "Nurse Lee", 13, "01:00:00", 5, { action: true, color: "#445566" }),
      Message(7, "Nurse Lee", 15, "09:00:00", 5),
      Message(7, "Anna Lee", 15, "09:01:00", 5, { color: null }),
      Message(7, "Nurse Lee", 21, "15:00:00", 3, { color: "#445566" }),
    ];
    const [anna, petr] = MakeCast(log);
    assert.deepEqual([anna.player, petr.player], [7, 9]);
    // three "Nurse Lee" before two "Anna Lee", though "Anna Lee" came first
    assert.deepEqual(anna.names, [{ name: "Nurse Lee", messages: 3 }, { name: "Anna Lee", messages: 2 }]);
    // equal counts keep the order of first use; an inherited colour is no swatch
    assert.deepEqual(anna.colours, [{ colour: "#112233", messages: 2 }, { colour: "#445566", messages: 2 }]);
    assert.deepEqual([anna.messages, anna.speech, anna.actions], [5, 4, 1]);
    assert.deepEqual([anna.first.record, anna.last.record], [log[0].record, log[5].record]);
    assert.deepEqual(anna.days, [1, 1, 0, 2, 0, 0, 0, 0, 0, 1]);
    assert.deepEqual(anna.places, [{ location: 5, messages: 3 }, { location: 3, messages: 2 }]);
    assert.deepEqual(anna.entries, [log[0], log[2], log[3], log[4], log[5]]);
    assert.equal(anna.sort_name, "nurse lee");
    assert.deepEqual(petr.folded_names, ["петр"]);
    assert.equal(anna.master || petr.master, false);
  });

  test("the game master is whoever says one second's line in ten places or more", () => {
    const places = (speaker, count, clockOf) =>
      Array.from({ length: count }, (_, k) => Message(speaker, "Voice", 13, clockOf(k), 100 + k));
    const cases = [
      // [messages, master]
      [places(2, 10, () => "01:43:24"), true],
      [places(2, 309, () => "01:43:24"), true],
      [places(3, 9, () => "01:43:24"), false],
      // ten places, but each in a second of its own: someone walking about
      [places(4, 10, (k) => "01:43:" + String(10 + k)), false],
      // ten lines in one second, but all in one place
      [Array.from({ length: 10 }, () => Message(5, "Voice", 13, "01:43:24", 100)), false],
    ];
    for (const [messages, master] of cases) {
      const [character] = MakeCast(messages);
      assert.equal(character.master, master, `${messages.length} messages of ${character.player}`);
    }
  });
});

describe("orders and the filter of names", () => {
  // [player, name, messages, record of the first]: each speaks on from there
  const fixture = [
    [1, "  zoe Brown", 5, 30],
    [2, "Anna  Lee", 9, 10],
    [3, "Ёлкин Иван", 9, 20],
    [4, "Елена", 1, 40],
    [5, "Жуков", 9, 0],
    [6, "anna lee", 2, 50],
    [7, "Élise", 3, 60],
  ];
  const log = fixture.flatMap(([player, name, messages, first]) =>
    Array.from({ length: messages }, (_, k) => Message(player, name, 12, "10:00:00", 1, { record: first + k })))
    .sort((a, b) => a.record - b.record);
  const cast = MakeCast(log);
  const players = (list) => list.map((c) => c.player);

  test("by name: case, blank runs and ends folded, ё as е, accents beside their letter, Latin before Cyrillic, equal names by player", () => {
    assert.deepEqual(players(SortCast(cast, "name")), [2, 6, 7, 1, 4, 3, 5]);
  });

  test("by messages, the most first, equals by name; by first appearance", () => {
    assert.deepEqual(players(SortCast(cast, "messages")), [2, 3, 5, 1, 7, 6, 4]);
    assert.deepEqual(players(SortCast(cast, "first")), [5, 2, 3, 1, 4, 6, 7]);
    assert.throws(() => SortCast(cast, "age"), /no such order/);
  });

  test("the filter finds a part of any name, folded alike", () => {
    const cases = [
      ["ANNA", [2, 6]],
      ["anna lee", [2, 6]],
      ["a   l", [2, 6]],
      ["ёл", [3, 4]],
      ["ЕЛК", [3]],
      ["élise", [7]],
      ["brown  ", [1]],
      ["   ", [1, 2, 3, 4, 5, 6, 7]],
      ["nobody", []],
    ];
    for (const [filter, expected] of cases) assert.deepEqual(players(FilterCast(cast, filter)).sort((a, b) => a - b), expected, filter);
  });

  test("a character is found by every name they used, not only the commonest", () => {
    const [character] = MakeCast([
      Message(8, "Dr Hale", 12, "10:00:00", 1), Message(8, "Dr Hale", 12, "10:01:00", 1), Message(8, "Марта", 12, "10:02:00", 1),
    ]);
    assert.equal(FilterCast([character], "марта").length, 1);
    assert.equal(character.sort_name, "dr hale");
  });
});

describe("a character's presence by quarter hours", () => {
  const areas = new Map([[3, "b_deck"], [5, "lifeboat"], [6, "ashore"]]);
  const areaOf = (location) => areas.get(location) ?? "aboard";
  const log = [
    Message(7, "A", 12, "10:00:43", 3),
    Message(7, "A", 12, "10:14:59", 5),
    Message(7, "A", 12, "10:14:59", 5),
    Message(7, "A", 12, "10:15:00", 6),
    Message(7, "A", 21, "15:00:00", 9),
    Message(7, "A", 13, "23:59:59", 3),
  ];
  const rows = PresenceCells(log, areaOf);

  test("ten days of 96 quarters, a cell only where they spoke", () => {
    assert.equal(rows.length, 10);
    for (const row of rows) assert.equal(row.length, 96);
    const filled = rows.flatMap((row) => row.filter((cell) => cell !== null));
    assert.deepEqual(filled.map((cell) => [cell.day, cell.quarter, cell.messages]),
      [[12, 40, 3], [12, 41, 1], [13, 95, 1], [21, 60, 1]]);
  });

  test("a cell is where most of its messages were said, and reads from its first", () => {
    const cases = [
      // [day index, quarter, location, area, first message]
      [0, 40, 5, "lifeboat", log[0]],
      [0, 41, 6, "ashore", log[3]],
      [1, 95, 3, "b_deck", log[5]],
      [9, 60, 9, "aboard", log[4]],
    ];
    for (const [day, quarter, location, area, first] of cases) {
      const cell = rows[day][quarter];
      assert.deepEqual([cell.location, cell.area, cell.first], [location, area, first], `${day}/${quarter}`);
    }
  });

  test("among equal counts the place said first wins", () => {
    const tie = PresenceCells([Message(7, "A", 14, "08:00:00", 6), Message(7, "A", 14, "08:01:00", 3)], areaOf);
    assert.equal(tie[2][32].location, 6);
  });
});

test("the areas of places: decks with outlines, boats, ports, the rescue ship, the rest aboard", () => {
  const cases = [
    [{ parent_location: "velmora", deck: "c_deck", path: "0px 0px,5px 0px,5px 3px" }, "c_deck"],
    [{ parent_location: "velmora", deck: "c_deck", path: "0" }, "aboard"],
    [{ parent_location: "velmora", deck: "", path: "0px 0px,5px 0px,5px 3px" }, "aboard"],
    [{ parent_location: "lifeboat", deck: "boat_deck" }, "lifeboat"],
    [{ parent_location: "southampton", deck: "0" }, "ashore"],
    [{ parent_location: "naples", deck: "" }, "ashore"],
    [{ parent_location: "heroic", deck: "boat_deck", path: "0" }, "rescue"],
    [undefined, "aboard"],
  ];
  for (const [record, area] of cases) assert.equal(PlaceArea(record), area, JSON.stringify(record));
});

test("companions: who shares scenes with a character, the most shared first, equals by player", () => {
  const scene = (...players) => ({ cast: players.map((player) => ({ player, name: "", messages: 1 })) });
  const scenes = [scene(7, 9), scene(9, 7, 4), scene(4, 5), scene(7, 4), scene(7), scene(3, 7, 9)];
  assert.deepEqual(Companions(scenes, 7), [{ player: 9, scenes: 3 }, { player: 4, scenes: 2 }, { player: 3, scenes: 1 }]);
  assert.deepEqual(Companions(scenes, 5), [{ player: 4, scenes: 1 }]);
  assert.deepEqual(Companions(scenes, 11), []);
});
