// The Scenes view: its rules (which scenes a narrowing lists, how a row and
// a scene's name read, where a scene lies on the ruler, the address of its
// kinds), and in the loaded page the table of contents of a day and of its
// narrowings, reading a scene, its next and previous, the way back, and
// the scene of the message in view.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { PAGE_URL, listValues, openLoadedPage } from "./harness.mjs";
import { CastShown, ListedScenes, MatchesByScene, NeighbourScene, OpeningWords, RowText, RulerPlace, SceneName,
  ScenesStatus, SceneSpan } from "../../page/scene_rows.js";
import { AddressView, ViewAddress } from "../../page/view_address.js";
import { BarCount, StripBar } from "../../page/strip_counts.js";
import { GameClock } from "../../page/records.js";

const at = (hours, minutes, day = 12) => (day - 12) * 86400 + (hours - 10) * 3600 + minutes * 60;

describe("the rows' rules", () => {
  const scene = (id, day, location, start, end, cast, records = [id]) => ({ id, day, location, start, end, records, cast });
  const member = (player, messages, name = "P" + player) => ({ player, name, messages });
  const SCENES = [
    scene(1, 12, 117, at(10, 2), at(10, 47), [member(5, 3), member(6, 1)], [1, 2, 3, 4]),
    scene(7, 12, 11, at(10, 5), at(10, 20), [member(6, 2), member(8, 1)], [7, 8, 9]),
    scene(20, 13, 117, at(11, 0, 13), at(11, 30, 13), [member(5, 1), member(8, 1)], [20, 21]),
  ];
  const narrowing = (fields) => ({ all_days: false, day: 12, location: 0, player: 0, with_player: 0, query: "", ...fields });

  test("a narrowing lists its scenes in order; a search those holding a match, with their counts", () => {
    const cases = [
      [{}, null, [1, 7]],
      [{ all_days: true }, null, [1, 7, 20]],
      [{ all_days: true, location: 117 }, null, [1, 20]],
      [{ day: 13 }, null, [20]],
      [{ all_days: true, player: 8 }, null, [7, 20]],
      [{ all_days: true, player: 5, with_player: 8 }, null, [20]],
      [{ all_days: true, player: 6, with_player: 5 }, null, [1]],
      [{ day: 14 }, null, []],
      [{ query: "coal" }, new Map([[20, 2], [1, 1]]), [1, 20]],
      [{ query: "coal", location: 11 }, new Map([[20, 2], [1, 1]]), []],
    ];
    for (const [fields, matches, ids] of cases) {
      const listed = ListedScenes(SCENES, narrowing(fields), matches || new Map());
      assert.deepEqual(listed.map((row) => row.scene.id), ids, JSON.stringify(fields));
      if (matches !== null) assert.deepEqual(listed.map((row) => row.matches), ids.map((id) => matches.get(id)));
    }
    const sceneOf = (record) => SCENES.find((s) => s.records.includes(record)) || null;
    assert.deepEqual([...MatchesByScene([2, 3, 21, 99], sceneOf)], [[1, 2], [20, 1]]);
    assert.equal(ScenesStatus(narrowing({}), ListedScenes(SCENES, narrowing({}), new Map())), "12 of Nov. · 2 scenes");
    assert.equal(ScenesStatus(narrowing({ query: " coal " }), [{ scene: SCENES[0], matches: 1 }, { scene: SCENES[2], matches: 2 }]),
      "“coal” · 2 scenes · 3 matches");
    assert.equal(ScenesStatus(narrowing({ all_days: true }), [{ scene: SCENES[0], matches: 0 }]), "All days · 1 scene");
  });

  test("next and previous go along the list, and stop at its ends", () => {
    const listed = ListedScenes(SCENES, narrowing({ all_days: true }), new Map());
    const cases = [[1, 1, 7], [7, 1, 20], [20, 1, null], [7, -1, 1], [1, -1, null], [99, 1, null]];
    for (const [id, step, next] of cases) assert.equal(NeighbourScene(listed, id, step)?.id ?? null, next, `${id} ${step}`);
  });

  test("a row's span, cast, first words and name", () => {
    const midnight = scene(30, 14, 11, at(23, 50, 14), at(0, 20, 15), []);
    const spans = [[SCENES[0], false, "10:02–10:47"], [SCENES[0], true, "12 Nov. 10:02–10:47"],
      [midnight, false, "23:50–15 Nov. 00:20"], [midnight, true, "14 Nov. 23:50–15 Nov. 00:20"]];
    for (const [s, withDay, text] of spans) assert.equal(SceneSpan(s, withDay), text);
    const six = [1, 2, 3, 4, 5, 6].map((p) => member(p, 10 - p, "Name  " + p));
    assert.deepEqual(CastShown(six), { names: six.slice(0, 4).map((m) => ({ player: m.player, name: m.name })), more: 2 });
    assert.deepEqual(CastShown(six.slice(0, 4)).more, 0);
    assert.equal(OpeningWords("  Keep him   warm. "), "Keep him warm.");
    const long = "Keep him warm and give him water every hour, that is the third time today, doctor.";
    assert.equal(OpeningWords(long), "Keep him warm and give him water every hour, that is the…");
    assert.equal(OpeningWords("x".repeat(80)), "x".repeat(60) + "…");
    const big = scene(1, 14, 32, at(10, 2, 14), at(10, 47, 14), six, new Array(112).fill(0));
    assert.equal(SceneName(big, "Engine Room"), "Scene · 14 of Nov. · Engine Room · 10:02–10:47 · 6 characters · 112 messages");
    assert.equal(RowText({ scene: big, matches: 3 }, "Engine Room", "Keep him warm.", false),
      "10:02–10:47 · Engine Room · Name 1, Name 2, Name 3, Name 4 +2 · 112 messages · 3 matches · Keep him warm.");
  });

  test("the ruler: a day's scene spans the strip's quarter hours it falls in, across days its part of its day", () => {
    for (const [start, end] of [[at(10, 2), at(10, 47)], [at(10, 0), at(10, 14)], [at(23, 45), at(23, 59)]]) {
      const [from, to] = RulerPlace(scene(1, 12, 1, start, end, []), false);
      const bars = BarCount(false);
      assert.equal(from * bars, StripBar({ clock: GameClock(start) }, false), `${start}`);
      assert.equal(to * bars, StripBar({ clock: GameClock(end) }, false) + 1, `${end}`);
    }
    assert.deepEqual(RulerPlace(scene(1, 14, 1, at(23, 45, 14), at(0, 30, 15), []), false), [95 / 96, 1]);
    const [from, to] = RulerPlace(scene(1, 13, 1, at(12, 0, 13), at(18, 0, 13), []), true);
    assert.ok(Math.abs(from - 1.5 / 10) < 1e-9 && Math.abs(to - 1.75 / 10) < 1e-9, `${from} ${to}`);
  });

  test("the address of each kind is read back as written", () => {
    const isDay = (d) => d >= 12 && d <= 21;
    const isOption = () => true;
    const base = { kind: "history", kind_id: 0, all_days: false, day: 12, location: 0, player: 0, with_player: 0, query: "",
      before_search: null, listed_by: null, anchor: null };
    const listing = { all_days: false, day: 15, location: 3, player: 0, with_player: 0, query: "" };
    const cases = [
      [{ ...base, kind: "scenes", day: 15, location: "3" }, "#view=15&location=3&scenes=1"],
      [{ ...base, kind: "scenes", all_days: true, player: "176", with_player: "22" }, "#view=all&player=176&with=22&scenes=1"],
      [{ ...base, kind: "scenes", all_days: true, query: "lifeboat" }, "#view=all&q=lifeboat&scenes=1"],
      [{ ...base, kind: "scene", kind_id: 812, listed_by: listing, anchor: { record: 815, offset: -4, mark: false } },
        "#view=scene&id=812&in=15&location=3&at=815%2C-4"],
      [{ ...base, kind: "scene", kind_id: 812, listed_by: { ...listing, day: 12, all_days: true, location: 0 } },
        "#view=scene&id=812"],
      [{ ...base, day: 13, player: "176", with_player: 22 }, "#view=13&player=176"],
    ];
    for (const [shown, address] of cases) {
      assert.equal(ViewAddress(shown), address);
      const read = AddressView(address, isDay, isOption);
      assert.equal(ViewAddress(read), address, address);
      assert.equal(read.kind, shown.kind, address);
    }
    assert.equal(AddressView("#scenes&player=176", isDay, isOption).kind, "scenes");
    assert.equal(AddressView("#scenes&player=176", isDay, isOption).all_days, true);
    // an id that is no number names no scene
    assert.equal(AddressView("#view=scene&id=x", isDay, isOption).kind, "history");
  });
});

// Day 12: a scene in the ward from 10:01, one at the reception at the same
// time, and the ward again four hours later with another pair; day 13: one
// ashore. Places apart and hours of silence: any scene rule tells them apart.
const [EDITH_ID, IVAN_ID, CYRIL_ID, DORA_ID] = listValues("player").filter((value) => value !== "0");
const EDITH = { id: EDITH_ID, name: "Edith Marlowe", color: "#1a2b3c" };
const IVAN = { id: IVAN_ID, name: "Ivan  Petrov", color: "#0e7752" };
const CYRIL = { id: CYRIL_ID, name: "Cyril Hastings", color: "#7a1f1f" };
const DORA = { id: DORA_ID, name: "Dora Finch", color: "#334455" };
const WARD = "162";
const RECEPTION = "11";
const LOG = [
  [at(10, 1), { ...EDITH, locationId: WARD, message: "Ward round begins, keep the lamps low and the windows shut tonight." }],
  [at(10, 2), { ...CYRIL, locationId: RECEPTION, message: "Tickets, please." }],
  [at(10, 2), { ...IVAN, locationId: WARD, message: "Water for bed four." }],
  [at(10, 3), { ...DORA, locationId: RECEPTION, message: "Here is mine, the coal stoker's pass." }],
  [at(10, 4), { ...EDITH, locationId: WARD, message: "/me nods and writes it down." }],
  [at(10, 5), { ...CYRIL, locationId: RECEPTION, message: "Go on through." }],
  [at(14, 0), { ...EDITH, locationId: WARD, message: "The evening round." }],
  [at(14, 2), { ...CYRIL, locationId: WARD, message: "More coal for the stove?" }],
  [at(10, 30, 13), { ...IVAN, locationId: "1", message: "Day two, the coal is in." }],
  [at(10, 31, 13), { ...EDITH, locationId: "1", message: "Good." }],
];
const SCENE_RECORDS = [[0, 2, 4], [1, 3, 5], [6, 7], [8, 9]];

function Key(page, key, target = page.document.activeElement || page.document.body) {
  target.dispatchEvent(new page.window.KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
}

async function Shown(page) {
  await page.settled();
  const handle = page.window.velmora_page;
  // (plain values of this realm, not the page's arrays)
  return JSON.parse(JSON.stringify({ scenes: handle.scenesView(), records: handle.messages().map((m) => m.record),
    status: page.byId("history_status").textContent }));
}

const remembered = () => new Promise((resolve) => setTimeout(resolve, 400));

describe("the Scenes view in the page", () => {
  test("S lists the day's scenes; the arrows and Enter read one, ] and [ step along, Esc goes back", async () => {
    const page = await openLoadedPage(LOG);
    Key(page, "s");
    let shown = await Shown(page);
    assert.equal(shown.scenes.open, true);
    assert.equal(shown.status, "12 of Nov. · 3 scenes");
    assert.equal(page.byId("history_chat").classList.contains("chat_hidden"), true);
    await new Promise((resolve) => page.window.requestAnimationFrame(() => setTimeout(resolve, 10)));
    assert.equal(page.window.velmora_page.view().count, 0, "the day's blocks leave the hidden panel after the frame");
    const rows = [...page.byId("scenes_list").children];
    assert.equal(rows.length, 3);
    const first = rows[0];
    assert.equal(first.querySelector(".scene_span").textContent, "10:01–10:04");
    assert.equal(first.querySelector(".scene_place").textContent, "Midship Ward");
    assert.deepEqual([...first.querySelectorAll(".scene_name")].map((n) => [n.textContent, n.style.color]),
      [["Edith Marlowe", "rgb(26, 43, 60)"], ["Ivan Petrov", "rgb(14, 119, 82)"]]);
    assert.equal(first.querySelector(".scene_count").textContent, "3 messages");
    assert.equal(first.querySelector(".scene_opening").textContent, "Ward round begins, keep the lamps low and the windows shut…");
    assert.equal(first.getAttribute("aria-label"),
      "10:01–10:04 · Midship Ward · Edith Marlowe, Ivan Petrov · 3 messages · Ward round begins, keep the lamps low and the windows shut…");
    assert.equal(page.document.activeElement, first);
    await remembered();
    assert.equal(page.window.location.hash, "#view=12&scenes=1");

    Key(page, "ArrowDown");
    assert.equal(page.document.activeElement, rows[1]);
    Key(page, "Enter");
    shown = await Shown(page);
    assert.deepEqual(shown.records, SCENE_RECORDS[1]);
    assert.equal(shown.status, "Scene · 12 of Nov. · D Deck Reception Room · 10:02–10:05 · 2 characters · 3 messages");
    assert.equal(page.byId("scene_next").hidden, false);
    Key(page, "]");
    assert.deepEqual((await Shown(page)).records, SCENE_RECORDS[2]);
    Key(page, "]");
    assert.deepEqual((await Shown(page)).records, SCENE_RECORDS[2], "the day's last scene has no next");
    page.click(page.byId("scene_previous"));
    assert.deepEqual((await Shown(page)).records, SCENE_RECORDS[1]);

    Key(page, "Escape");
    shown = await Shown(page);
    assert.equal(shown.scenes.open, true);
    const marked = page.byId("scenes_list").querySelector('[aria-current="true"]');
    assert.equal(marked, page.byId("scenes_list").children[1], "the scene read last is marked");
    Key(page, "Escape");
    shown = await Shown(page);
    assert.equal(shown.scenes.open, false);
    assert.deepEqual(shown.records, [0, 1, 2, 3, 4, 5, 6, 7]);
    assert.equal(page.byId("history_chat").classList.contains("chat_hidden"), false);
    assert.equal(page.byId("scenes_view").hidden, true);
    assert.deepEqual(page.errors, []);
    page.close();
  });

  test("the view's narrowings list their scenes: a place, a player, all days, a search with its matches", async () => {
    const page = await openLoadedPage(LOG);
    page.click(page.byId("scenes_control"));
    const firsts = async () => (await Shown(page)).scenes.rows.length === 0 ? [] :
      [...page.byId("scenes_list").children].map((row) => row.querySelector(".scene_span").textContent);
    page.choose("location", WARD);
    assert.deepEqual(await firsts(), ["10:01–10:04", "14:00–14:02"]);
    page.choose("location", "0");
    page.choose("player", CYRIL_ID);
    assert.deepEqual(await firsts(), ["10:02–10:05", "14:00–14:02"]);
    page.click(page.byId("all_days"));
    page.choose("player", IVAN_ID);
    assert.deepEqual(await firsts(), ["12 Nov. 10:01–10:04", "13 Nov. 10:30–10:31"]);
    assert.equal((await Shown(page)).status, "All days · 2 scenes");
    page.choose("player", "0");
    const field = page.byId("search");
    field.value = "coal";
    field.dispatchEvent(new page.window.Event("input"));
    const shown = await Shown(page);
    assert.equal(shown.scenes.open, true);
    assert.deepEqual(shown.scenes.matches, [1, 1, 1]);
    assert.equal(shown.status, "“coal” · 3 scenes · 3 matches");
    assert.equal(page.byId("scenes_list").children[0].querySelector(".scene_count").textContent, "3 messages · 1 match");
    // The search's matches of one player only, as the list narrows the results.
    page.choose("player", IVAN_ID);
    assert.deepEqual((await Shown(page)).scenes.matches, [1]);
    await remembered();
    assert.equal(page.window.location.hash, `#view=all&player=${IVAN_ID}&q=coal&scenes=1`);
    // Esc in the field gives back the scenes that the search replaced.
    Key(page, "Escape", field);
    assert.equal((await Shown(page)).status, "All days · 4 scenes");
    // A day chosen keeps the Scenes view on that day.
    page.choose("player", "0");
    page.click(page.dayButton("13"));
    assert.deepEqual(await firsts(), ["10:30–10:31"]);
    assert.deepEqual(page.errors, []);
    page.close();
  });

  test("an address restores a scene, its list and the list's next scene; another the table of contents", async () => {
    let page = await openLoadedPage(LOG);
    page.window.velmora_page.showScenes({ day: 12, location: Number(WARD) });
    const ward = (await Shown(page)).scenes.rows;
    assert.equal(page.byId("history_back").hidden, false, "Back leads to the messages it was called from");
    page.window.velmora_page.openScene(ward[0]);
    await Shown(page);
    await remembered();
    const address = page.window.location.hash;
    assert.match(address, /^#view=scene&id=\d+&in=12&location=162/);
    page.close();

    page = await openLoadedPage(LOG, { url: PAGE_URL + address });
    let shown = await Shown(page);
    assert.deepEqual(shown.records, SCENE_RECORDS[0]);
    assert.equal(shown.scenes.reading, ward[0]);
    assert.equal(page.byId("location").value, WARD);
    Key(page, "]");
    assert.deepEqual((await Shown(page)).records, SCENE_RECORDS[2], "the next of the ward's scenes, not the reception's");
    page.close();

    page = await openLoadedPage(LOG, { url: PAGE_URL + `#view=all&player=${EDITH_ID}&with=${IVAN_ID}&scenes=1` });
    shown = await Shown(page);
    assert.equal(shown.scenes.open, true);
    assert.equal(shown.scenes.rows.length, 2);
    assert.equal(page.window.velmora_page.view().with_player, IVAN_ID);
    page.close();

    // a scene that this log does not have gives its list
    page = await openLoadedPage(LOG, { url: PAGE_URL + "#view=scene&id=4000&in=13" });
    shown = await Shown(page);
    assert.equal(shown.scenes.open, true);
    assert.equal(shown.status, "13 of Nov. · 1 scene");
    assert.deepEqual(page.errors, []);
    page.close();
  });

  test("a message's scene read from its day, the next of that day; Show in its day and Back", async () => {
    const page = await openLoadedPage(LOG);
    page.window.velmora_page.readSceneOf(2);
    let shown = await Shown(page);
    assert.deepEqual(shown.records, SCENE_RECORDS[0]);
    Key(page, "]");
    assert.deepEqual((await Shown(page)).records, SCENE_RECORDS[1], "the next scene of its day");
    page.click(page.byId("scene_in_day"));
    shown = await Shown(page);
    assert.deepEqual(shown.records, [0, 1, 2, 3, 4, 5, 6, 7]);
    assert.equal(page.window.velmora_page.view().kind, "history");
    assert.ok(page.window.velmora_page.blockOf(1).classList.contains("chat_target"));
    page.click(page.byId("history_back"));
    shown = await Shown(page);
    assert.deepEqual(shown.records, SCENE_RECORDS[1]);
    page.window.velmora_page.readSceneOf(9);
    assert.deepEqual((await Shown(page)).records, SCENE_RECORDS[3]);
    assert.deepEqual(page.errors, []);
    page.close();
  });

  test("a long list makes its first rows, more as it is scrolled, and all for End", async () => {
    const many = Array.from({ length: 150 }, (_, k) => [at(10, 0) + k, { ...EDITH, locationId: String(5000 + k), message: "Here." }]);
    const page = await openLoadedPage(many);
    page.window.velmora_page.showScenes({ day: 12 });
    let shown = await Shown(page);
    assert.equal(shown.scenes.rows.length, 150);
    assert.equal(shown.scenes.made, 40);
    const first = page.byId("scenes_list").firstElementChild;
    assert.deepEqual([first.getAttribute("aria-posinset"), first.getAttribute("aria-setsize")], ["1", "150"]);
    page.byId("scenes_view").dispatchEvent(new page.window.Event("scroll"));
    assert.equal((await Shown(page)).scenes.made, 100);
    Key(page, "End");
    shown = await Shown(page);
    assert.equal(shown.scenes.made, 150);
    assert.equal(page.document.activeElement, page.byId("scenes_list").lastElementChild);
    page.close();
  });

  test("the reader's menu over a day's block names its record and speaker and offers its scene", async () => {
    const page = await openLoadedPage(LOG);
    const posted = [];
    page.window.webkit = { messageHandlers: { reader_menu: { postMessage: (message) => posted.push(message) } } };
    // jsdom lays nothing out, so it has no innerText; the text content stands in.
    Object.defineProperty(page.window.HTMLElement.prototype, "innerText", { get() { return this.textContent; } });
    const block = page.window.velmora_page.blockOf(3);
    block.querySelector(".chat_name").dispatchEvent(new page.window.MouseEvent("contextmenu", { bubbles: true }));
    assert.deepEqual(JSON.parse(JSON.stringify(posted.map(({ record, player, name, scene }) => ({ record, player, name, scene })))),
      [{ record: 3, player: Number(DORA_ID), name: "Dora Finch", scene: true }]);
    page.window.velmora_shell.readMenuBlockScene();
    const shown = await Shown(page);
    assert.deepEqual(shown.records, SCENE_RECORDS[1]);
    // while a scene is read, its blocks offer no scene to read
    page.window.velmora_page.blockOf(3).querySelector(".chat_name")
      .dispatchEvent(new page.window.MouseEvent("contextmenu", { bubbles: true }));
    assert.equal(posted.at(-1).scene, false);
    page.close();
  });
});

describe("keeping scenes", () => {
  test("a scene keeps its messages under its name; a list of scenes its rows, and as JSON and CSV its table", async () => {
    const page = await openLoadedPage(LOG);
    const handle = page.window.velmora_page;
    const shell = page.evaluate("velmora_shell");
    const keep = async (form, address) => JSON.parse(JSON.stringify(await shell.buildView(form, address)));

    const whole = await keep("json", "scenes");
    assert.equal(whole.title, "Scenes · All days · 4 scenes");
    const table = JSON.parse(whole.content);
    assert.deepEqual(table.map((scene) => scene.messages), SCENE_RECORDS);
    assert.deepEqual(Object.keys(table[0]), ["id", "day", "location", "place", "start", "end", "cast", "messages"]);
    assert.deepEqual(table.map((scene) => [scene.day, scene.location, scene.place, scene.start, scene.end]), [
      [12, 162, "Midship Ward", at(10, 1), at(10, 4)], [12, 11, "D Deck Reception Room", at(10, 2), at(10, 5)],
      [12, 162, "Midship Ward", at(14, 0), at(14, 2)], [13, 1, "Loading area", at(10, 30, 13), at(10, 31, 13)]]);
    assert.deepEqual(table[0].cast, [{ player: Number(EDITH_ID), name: "Edith Marlowe", messages: 2 },
      { player: Number(IVAN_ID), name: "Ivan  Petrov", messages: 1 }]);
    // every message of the log is in exactly one scene
    assert.deepEqual(table.flatMap((scene) => scene.messages).sort((a, b) => a - b), LOG.map((_, record) => record));

    const cyril = JSON.parse((await keep("json", `scenes&player=${CYRIL_ID}`)).content);
    assert.deepEqual(cyril.map((scene) => scene.messages), [SCENE_RECORDS[1], SCENE_RECORDS[2]]);

    const csv = (await keep("csv", `view=12&location=${WARD}&scenes=1`)).content.split("\r\n");
    assert.deepEqual(csv.slice(0, 1), ["id,day,start,end,start_clock,end_clock,location,place,characters,messages,cast"]);
    assert.match(csv[1], new RegExp(`^\\d+,12,${at(10, 1)},${at(10, 4)},10:01:00,10:04:00,162,Midship Ward,2,3,` +
      "Edith Marlowe \\(2\\); Ivan Petrov \\(1\\)$"));
    assert.equal(csv.length, 4, "a header, two rows and the last line's end");

    const text = await keep("text", "view=12&scenes=1");
    assert.equal(text.title, "Scenes · 12 of Nov. · 3 scenes");
    assert.deepEqual(text.content.split("\n").slice(0, 3), ["Scenes · 12 of Nov. · 3 scenes", "",
      "10:01–10:04 · Midship Ward · Edith Marlowe, Ivan Petrov · 3 messages · Ward round begins, keep the lamps low and the windows shut…"]);
    const html = await keep("html", "view=12&scenes=1");
    assert.equal((html.content.match(/<p class="message">/g) || []).length, 3);

    const ward = handle.scenesView().rows[0];
    const scene = await keep("text", `view=scene&id=${ward}`);
    assert.equal(scene.title, "Scene · 12 of Nov. · Midship Ward · 10:01–10:04 · 2 characters · 3 messages");
    assert.deepEqual(scene.content.trim().split("\n\n").map((block) => block.split(": ").pop().split(") ").pop()),
      [scene.title, "Ward round begins, keep the lamps low and the windows shut tonight.", "Water for bed four.",
        "Edith Marlowe nods and writes it down."]);
    assert.deepEqual(JSON.parse(JSON.stringify(shell.viewName())), { title: scene.title, name: scene.name });
    handle.showScenes({ day: 13 });
    await page.settled();
    assert.equal(shell.viewName().title, "Scenes · 13 of Nov. · 1 scene", "the Scenes view is named for the file chooser");

    await assert.rejects(shell.buildView("json", "view=12"), /a \.json file holds a list of scenes/);
    await assert.rejects(shell.buildView("text", "view=scene&id=4000"), /no scene “4000”/);
    assert.deepEqual(page.errors, []);
    page.close();
  });
});
