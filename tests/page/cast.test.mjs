// The cast's rules, imported without a page: who speaks and with which
// names, colours, counts, days and places, the game master, the orders and
// the filter of names in Latin and Cyrillic, a character's presence by
// quarter hours, and their companions from scenes.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { CompanionsByPlayer, FilterCast, MakeCast, PresenceCells, PresenceRuns, SortCast } from "../../page/cast_rule.js";
import { PlaceArea } from "../../page/deck_plan.js";
import { PAGE_URL, listValues, openLoadedPage } from "./harness.mjs";
import { CastCsv } from "../../page/saved_cast.js";

const getComputedStyle = (page, id) => page.window.getComputedStyle(page.byId(id)).display;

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
    const [anna, petr] = MakeCast(log, new Set([9]));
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
    // the game master is who the caller says
    assert.deepEqual([anna.master, petr.master], [false, true]);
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
  const cast = MakeCast(log, new Set());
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
    ], new Set());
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

describe("who's who kept in a file", () => {
  test("CSV: one row per character, a field quoted only where it holds a comma, a quote or a line break", () => {
    const record = (player, names) => ({
      player, names, colours: ["#112233", "#445566"], messages: 3, first: 1, last: 9, days: [12, 15],
      places: [{ location: 11, messages: 2 }, { location: 1017, messages: 1 }], companions: [{ player: 4, scenes: 2 }],
    });
    assert.equal(CastCsv([record(7, ["Anna Lee", "Nurse"]), record(8, ["Odd, \"Name\""])]),
      "player,name,names,colours,messages,first,last,days,places,companions\r\n" +
      "7,Anna Lee,Anna Lee; Nurse,#112233; #445566,3,1,9,12; 15,11:2; 1017:1,4:2\r\n" +
      "8,\"Odd, \"\"Name\"\"\",\"Odd, \"\"Name\"\"\",#112233; #445566,3,1,9,12; 15,11:2; 1017:1,4:2\r\n");
  });

  test("the presence as runs of quarter hours at one place", () => {
    const cell = (day, quarter, location, messages) => ({ day, quarter, location, area: "b_deck", messages, first: `${day}/${quarter}` });
    const cells = [
      [null, cell(12, 1, 5, 2), cell(12, 2, 5, 1), cell(12, 3, 6, 1), null, cell(12, 5, 6, 4)],
      [cell(13, 0, 6, 1), cell(13, 1, 6, 1)],
    ];
    assert.deepEqual(PresenceRuns(cells).map((r) => [r.day, r.from, r.to, r.location, r.messages, r.first]), [
      [12, 1, 2, 5, 3, "12/1"],
      [12, 3, 3, 6, 1, "12/3"],
      [12, 5, 5, 6, 4, "12/5"],
      [13, 0, 1, 6, 2, "13/0"],
    ]);
  });
});

test("companions: who shares scenes with a character, the most shared first, equals by player", () => {
  const scene = (...players) => ({ cast: players.map((player) => ({ player, name: "", messages: 1 })) });
  const scenes = [scene(7, 9), scene(9, 7, 4), scene(4, 5), scene(7, 4), scene(7), scene(3, 7, 9)];
  const companions = CompanionsByPlayer(scenes);
  assert.deepEqual(companions.get(7), [{ player: 9, scenes: 3 }, { player: 4, scenes: 2 }, { player: 3, scenes: 1 }]);
  assert.deepEqual(companions.get(5), [{ player: 4, scenes: 1 }]);
  assert.deepEqual(companions.get(3), [{ player: 7, scenes: 1 }, { player: 9, scenes: 1 }]);
  assert.equal(companions.has(11), false);
});

describe("who's who in the page", () => {
  const [EDITH_ID, IVAN_ID, ZOE_ID] = listValues("player").filter((value) => value !== "0");
  const EDITH = { id: EDITH_ID, name: "Edith Marlowe", color: "#1a2b3c" };
  const IVAN = { id: IVAN_ID, name: "Ёлкин Иван", color: "#0e7752" };
  const ZOE = { id: ZOE_ID, name: "zoe  Brown", color: "#aa0000" };
  // day 12 starts at 10:00:00, time 0; day 13 at time 50,400
  const LOG = [
    [43, { ...EDITH, locationId: "1", message: "Good evening." }],
    [60, { ...IVAN, locationId: 11, message: "/me nods." }],
    [900, { ...EDITH, locationId: "11", message: "Ward round." }],
    [950, { ...EDITH, locationId: "11", message: "Still here." }],
    [50460, { ...EDITH, name: "Dr Marlowe", locationId: 2004, message: "Row!" }],
    [50500, { ...ZOE, locationId: 1017, message: "/me sleeps." }],
    [50520, { ...IVAN, color: "#123456", locationId: "11", message: "Day two." }],
  ];
  const key = (page, name) => page.document.body.dispatchEvent(new page.window.KeyboardEvent("keydown", { key: name, bubbles: true }));
  const rows = (page) => [...page.byId("cast_rows").children].filter((row) => !row.hidden)
    .map((row) => row.querySelector(".cast_name").textContent);

  test("the cast: every speaker once, sorted by its headers with the order announced, narrowed by a name", async () => {
    const page = await openLoadedPage(LOG);
    key(page, "c");
    await page.settled();
    assert.equal(page.byId("cast_view").hidden, false);
    assert.equal(getComputedStyle(page, "history_chat"), "none");
    assert.deepEqual(rows(page), ["Edith Marlowe", "Ёлкин Иван", "zoe  Brown"]);
    const edith = page.byId("cast_rows").firstElementChild;
    assert.equal(edith.querySelector(".cast_other_names").textContent, "also Dr Marlowe");
    assert.deepEqual([...edith.querySelectorAll(".cast_jump")].map((link) => link.textContent),
      ["12 Nov. 10:00:43", "13 Nov. 00:01:00"]);
    assert.deepEqual([...edith.querySelectorAll(".cast_day")].slice(0, 3).map((cell) => cell.title),
      ["12 of Nov. · 3 messages", "13 of Nov. · 1 message", "14 of Nov. · 0 messages"]);
    assert.equal(edith.querySelector(".cast_place").textContent, "D Deck Reception Room");
    assert.equal(page.byId("cast_rows").children[1].querySelectorAll(".cast_swatch").length, 2);
    const sorted = (order) => page.document.querySelector(`#cast_table th[data-order="${order}"]`);
    assert.equal(sorted("messages").getAttribute("aria-sort"), "descending");
    page.click(sorted("name").querySelector("button"));
    assert.deepEqual(rows(page), ["Edith Marlowe", "zoe  Brown", "Ёлкин Иван"]);
    assert.deepEqual([sorted("name").getAttribute("aria-sort"), sorted("messages").getAttribute("aria-sort")], ["ascending", null]);
    assert.equal(page.byId("cast_sort_state").textContent, "Sorted by name, A to Z");
    page.click(sorted("first").querySelector("button"));
    assert.deepEqual(rows(page), ["Edith Marlowe", "Ёлкин Иван", "zoe  Brown"]);
    const filter = page.byId("cast_filter");
    filter.value = "ЕЛКИН";
    filter.dispatchEvent(new page.window.Event("input"));
    assert.deepEqual(rows(page), ["Ёлкин Иван"]);
    assert.equal(page.byId("history_status").textContent, "Who's who · 1 of 3 characters");
    filter.value = "marlowe";
    filter.dispatchEvent(new page.window.Event("input"));
    assert.deepEqual(rows(page), ["Edith Marlowe"]);
    // a moment jumps to its conversation, and Back comes to the cast again
    page.click(edith.querySelectorAll(".cast_jump")[1]);
    assert.equal(page.byId("cast_view").hidden, true);
    assert.equal(page.window.velmora_page.view().kind, "history");
    assert.equal(page.evaluate("String(day)"), "13");
    page.click(page.byId("history_back"));
    await page.settled();
    assert.equal(page.byId("cast_view").hidden, false);
    // the cast's control leads back to the messages it was opened from
    page.click(page.byId("cast_control"));
    assert.equal(page.byId("cast_view").hidden, true);
    assert.equal(page.evaluate("String(day)"), "12");
    assert.deepEqual(page.errors, []);
    page.close();
  });

  test("a character's page: figures, presence cells for where they spoke, a cell reads its moment, a place narrows", async () => {
    const page = await openLoadedPage(LOG);
    page.choose("player", EDITH_ID);
    assert.equal(page.byId("player_about").hidden, false);
    page.click(page.byId("player_about"));
    await page.settled();
    // out of the page's realm, for deepEqual
    const shown = JSON.parse(JSON.stringify(page.window.velmora_page.character()));
    assert.equal(shown.title, "Edith Marlowe");
    assert.equal(page.document.querySelector(".character_counts").textContent,
      "4 messages: 4 spoken, 0 actions · first 12 Nov. 10:00:43 · last 13 Nov. 00:01:00");
    // 10:00:43 and 10:15:00 and 10:15:50 on day 12, 00:01:00 on day 13
    assert.deepEqual(shown.cells.map((cell) => [cell.day, cell.quarter, cell.location, cell.messages]),
      [[12, 40, 1, 1], [12, 41, 11, 2], [13, 0, 2004, 1]]);
    assert.deepEqual(shown.cells.map((cell) => cell.area), ["ashore", "aboard", "lifeboat"]);
    assert.deepEqual([...page.document.querySelectorAll(".presence_legend span:not(.presence_key)")].map((s) => s.textContent),
      ["A lifeboat", "Aboard, not on the plan", "Ashore"]);
    // the tables follow the first frame
    await page.settled();
    const table = page.document.querySelector(".screen_table");
    assert.deepEqual([...table.querySelectorAll("tbody tr")].map((row) => [...row.cells].map((cell) => cell.textContent)), [
      ["12 of Nov.", "10:00", "10:15", "Loading area", "Ashore", "1", "12 Nov. 10:00:43"],
      ["12 of Nov.", "10:15", "10:30", "D Deck Reception Room", "Aboard, not on the plan", "2", "12 Nov. 10:15:00"],
      ["13 of Nov.", "00:00", "00:15", "Lifeboat 16C", "A lifeboat", "1", "13 Nov. 00:01:00"],
    ]);
    assert.deepEqual(shown.places.map((place) => place.label),
      ["D Deck Reception Room · 2 messages", "Loading area · 1 message", "Lifeboat 16C · 1 message"]);
    // a click on the cell of 10:15 on the 12th
    const box = page.window.velmora_page.presenceCell(12, 41).getBoundingClientRect();
    page.document.querySelector("canvas.presence").dispatchEvent(new page.window.MouseEvent("click", {
      bubbles: true, clientX: box.left + box.width / 2, clientY: box.top + box.height / 2,
    }));
    assert.equal(page.byId("character_view").hidden, true);
    assert.deepEqual([page.evaluate("String(day)"), page.byId("player").value], ["12", "0"]);
    assert.match(page.panel().querySelector(".chat_target").textContent, /10:15:00\) Edith Marlowe: Ward round\./);
    page.click(page.byId("history_back"));
    await page.settled();
    page.click(page.document.querySelector('.place_bar[data-location="11"]'));
    await page.settled();
    const view = page.window.velmora_page.view();
    assert.deepEqual([view.kind, view.all_days, String(view.location), String(view.player), view.count],
      ["history", true, "11", EDITH_ID, 2]);
    assert.deepEqual(page.errors, []);
    page.close();
  });

  test("saved: the cast as JSON and CSV, a character's page as text and a web page; other views have no JSON", async () => {
    const page = await openLoadedPage(LOG);
    const handle = page.window.velmora_shell;
    // a bare view name stands for its address
    const json = JSON.parse((await handle.buildView("json", "cast")).content);
    assert.deepEqual(json.map((c) => [c.player, c.names, c.messages, c.first, c.last, c.days]), [
      [Number(EDITH_ID), ["Edith Marlowe", "Dr Marlowe"], 4, 0, 4, [12, 13]],
      [Number(IVAN_ID), ["Ёлкин Иван"], 2, 1, 6, [12, 13]],
      [Number(ZOE_ID), ["zoe  Brown"], 1, 5, 5, [13]],
    ]);
    assert.deepEqual(json[0].places, [{ location: 11, messages: 2 }, { location: 1, messages: 1 }, { location: 2004, messages: 1 }]);
    assert.deepEqual(json[1].colours, ["#0e7752", "#123456"]);
    const saved = await handle.buildView("csv", "view=cast");
    // the shell takes what was made part by part
    assert.equal(handle.builtPart(0, 100).text + handle.builtPart(100, 1e6).text, saved.content);
    const csv = saved.content.split("\r\n");
    assert.equal(csv.length, 5);
    assert.match(csv[1], new RegExp(`^${EDITH_ID},Edith Marlowe,Edith Marlowe; Dr Marlowe,#1a2b3c,4,0,4,12; 13,11:2; 1:1; 2004:1,`));
    const text = await handle.buildView("text", `view=character&id=${EDITH_ID}`);
    assert.equal(text.title, "Edith Marlowe · who's who · 4 messages");
    assert.match(text.content, /^Edith Marlowe\nNames: Edith Marlowe \(3 messages\), Dr Marlowe \(1 message\)\n/);
    assert.match(text.content, /\nFirst: 12 Nov\. 10:00:43, Loading area\nLast: 13 Nov\. 00:01:00, Lifeboat 16C\n/);
    assert.match(text.content, /\nWhere they were\n12 Nov\. 10:00–10:15 · Loading area · 1 message\n12 Nov\. 10:15–10:30 · D Deck Reception Room · 2 messages\n13 Nov\. 00:00–00:15 · Lifeboat 16C · 1 message\n/);
    assert.match(text.content, /\nTheir places\nD Deck Reception Room · 2 messages\nLoading area · 1 message\nLifeboat 16C · 1 message\n/);
    const html = await handle.buildView("html", "");
    assert.match(html.content, /<title>Edith Marlowe · who&#39;s who · 4 messages<\/title>/);
    assert.match(html.content, /<h2>Their places<\/h2>\n<p class="message">D Deck Reception Room · 2 messages<\/p>/);
    await assert.rejects(handle.buildView("json", "view=12"), /or the cast \(view=cast\)/);
    await assert.rejects(handle.buildView("csv", `view=character&id=${EDITH_ID}`), /a \.csv file holds the cast/);
    page.close();
  });

  test("the cast and a character's page are kept in the address and come back from it", async () => {
    const page = await openLoadedPage(LOG);
    page.window.velmora_page.openKind("character", Number(IVAN_ID));
    await page.settled();
    await new Promise((resolve) => setTimeout(resolve, 400));
    assert.equal(page.window.location.hash, `#view=character&id=${IVAN_ID}`);
    page.close();
    for (const [fragment, panel, title] of [[`#view=character&id=${IVAN_ID}`, "character_view", "Ёлкин Иван"], ["#view=cast", "cast_view", null]]) {
      const again = await openLoadedPage(LOG, { url: PAGE_URL + fragment });
      await again.settled();
      assert.equal(again.byId(panel).hidden, false, fragment);
      if (title !== null) assert.equal(again.window.velmora_page.character().title, title);
      else assert.equal(again.window.velmora_page.cast().rows.length, 3);
      again.close();
    }
  });
});
