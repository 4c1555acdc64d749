// The ship's plan: its rules from the catalogue, and in the loaded page the
// counts per place for a day, a player and a search, choosing a place, its
// keys and its text.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { listValues, logFile, openPage, translationFile } from "./harness.mjs";
import { Boarded, BuildPlan, CountLevel, FloodState, LevelRanges, OutlinePoints, PlaceLabel, SinkingEnd }
  from "../../page/deck_plan.js";

const ROOT = new URL("../../", import.meta.url);
const CATALOGUE_FILE = readFileSync(new URL("src/json/locations.json", ROOT), "utf8");
const TRANSLATION_FILE = readFileSync(new URL("src/json/translate.json", ROOT), "utf8");
const CATALOGUE = JSON.parse(CATALOGUE_FILE);

describe("the plan's rules", () => {
  test("outlines: one point list, two run together, and no outline", () => {
    assert.deepEqual(OutlinePoints("0px 0px,5px 0px,5px 3px"), [[[0, 0], [5, 0], [5, 3]]]);
    assert.deepEqual(OutlinePoints("0px 0px, 4px 0px, 4px 2px0px 0px, 2px 0px, 2px 2px"),
      [[[0, 0], [4, 0], [4, 2]], [[0, 0], [2, 0], [2, 2]]]);
    for (const path of ["", "0", "0px 0px,5px 0px", undefined]) assert.deepEqual(OutlinePoints(path), [], String(path));
  });

  test("the catalogue's decks, top down, every place within its deck's hull box", () => {
    const plan = BuildPlan(CATALOGUE);
    assert.deepEqual(plan.decks.map((d) => d.deck),
      ["boat_deck", "a_deck", "b_deck", "c_deck", "d_deck", "e_deck", "f_deck", "lo_deck", "tank_deck"]);
    assert.equal(plan.decks.reduce((n, d) => n + d.places.length, 0), 258);
    for (const deck of plan.decks) {
      const xs = deck.hull.map((p) => p[0]);
      const ys = deck.hull.map((p) => p[1]);
      for (const place of deck.places) {
        for (const [x, y] of place.outlines.flat()) {
          assert.ok(x >= Math.min(...xs) && x <= Math.max(...xs) && y >= Math.min(...ys) && y <= Math.max(...ys),
            `${place.id} on ${deck.deck}`);
        }
      }
    }
    // the ports, the rescue ship, and Heaven and the padded room, which have no outline
    assert.deepEqual(plan.off_ship.map((a) => [a.area, a.ids.length]),
      [["southampton", 10], ["naples", 7], ["heroic", 1], ["unplaced", 2]]);
    // the front of the tank top is the bow's point
    const tank = plan.decks.at(-1).hull;
    assert.equal(tank.length, 7);
  });

  test("levels grow with the count, the busiest on the top one", () => {
    const cases = [[0, 100, 0], [1, 1, 4], [1, 100, 1], [100, 100, 4], [9, 100, 2], [undefined, 5, 0]];
    for (const [count, most, level] of cases) assert.equal(CountLevel(count, most), level, `${count} of ${most}`);
    const ranges = LevelRanges(100);
    assert.deepEqual(ranges.map((r) => r.level), [1, 2, 3, 4]);
    assert.equal(ranges[0].from, 1);
    assert.equal(ranges.at(-1).to, 100);
    for (const [a, b] of ranges.slice(1).map((r, k) => [ranges[k], r])) assert.equal(b.from, a.to + 1);
    assert.equal(PlaceLabel("Midship Ward", 1412), "Midship Ward · 1,412 messages");
    assert.equal(PlaceLabel("Ward", 1), "Ward · 1 message");
  });

  test("the sinking: dry, flooding from the start, flooded from the end; boats boarded from their moment", () => {
    const ward = { start_sinking: "600", end_sinking: "900" };
    const cabin = { start_sinking: 1680, end_sinking: 2580 };
    const ashore = { start_sinking: "-1", end_sinking: "-1" };
    const cases = [[ward, 599, "dry"], [ward, 600, "flooding"], [ward, 899, "flooding"], [ward, 900, "flooded"],
      [cabin, 2000, "flooding"], [cabin, 2580, "flooded"], [ashore, 3000, "dry"], [{}, 10, "dry"]];
    for (const [record, second, state] of cases) assert.equal(FloodState(record, second), state, `${JSON.stringify(record)} at ${second}`);
    assert.equal(Boarded({ board: "420" }, 419), false);
    assert.equal(Boarded({ board: "420" }, 420), true);
    assert.equal(SinkingEnd(CATALOGUE), 3420);
  });
});

const [EDITH_ID, IVAN_ID] = listValues("player").filter((value) => value !== "0");
const EDITH = { id: EDITH_ID, name: "Edith Marlowe", color: "#1a2b3c" };
const IVAN = { id: IVAN_ID, name: "Ivan Petrov", color: "#0e7752" };
const DAY_13 = 50400;
const LOG = [
  [43, { ...EDITH, locationId: "117", message: "Ward round." }],
  [60, { ...IVAN, locationId: "117", message: "Water, please." }],
  [90, { ...IVAN, locationId: 26, message: "More coal." }],
  [120, { ...EDITH, locationId: "1017", message: "Lights out." }],
  [150, { ...IVAN, locationId: 2004, message: "Row!" }],
  [180, { ...EDITH, locationId: "3", message: "Goodbye, pier." }],
  [900, { ...IVAN, locationId: "117", message: "Quarter past ten." }],
  [DAY_13 + 60, { ...IVAN, locationId: "117", message: "Another day of coal." }],
];
const DAY_12 = LOG.filter(([time]) => time < DAY_13);

async function planPage(files = {}) {
  const page = await openPage();
  page.respond("json/translate.json", 200, files.translation ?? TRANSLATION_FILE);
  page.respond("json/locations.json", 200, CATALOGUE_FILE);
  page.respond("json/history.json", 200, logFile(LOG));
  await page.settled();
  return page;
}

function counts(page) {
  return Object.fromEntries(page.window.velmora_page.plan().places.filter((p) => p.count > 0).map((p) => [p.id, p.count]));
}

// The test's own count of a list of log entries by location id.
function expected(entries) {
  const out = {};
  for (const [, message] of entries) out[Number(message.locationId)] = (out[Number(message.locationId)] ?? 0) + 1;
  return out;
}

function press(page, element, key) {
  element.dispatchEvent(new page.window.KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
}

const placeOf = (page, id) => page.document.querySelector(`#plan_view [data-location="${id}"]`);

describe("the plan in the page", () => {
  test("counts the view's messages per place: a day, a player, a search; the location list aside", async () => {
    const page = await planPage();
    page.click(page.byId("plan_control"));
    assert.equal(page.window.velmora_page.plan().open, true);
    assert.deepEqual(counts(page), expected(DAY_12));
    page.choose("player", IVAN_ID);
    assert.deepEqual(counts(page), expected(DAY_12.filter(([, m]) => m.id === IVAN_ID)));
    page.choose("location", "26");
    assert.deepEqual(counts(page), expected(DAY_12.filter(([, m]) => m.id === IVAN_ID)));
    page.choose("location", "0");
    page.choose("player", "0");
    const field = page.byId("search");
    field.value = "coal";
    field.dispatchEvent(new page.window.Event("input", { bubbles: true }));
    await page.settled();
    assert.deepEqual(counts(page), expected(LOG.filter(([, m]) => m.message.includes("coal"))));
    page.close();
  });

  test("names each place with its count, as text; a boat and the places ashore too", async () => {
    const translation = JSON.parse(TRANSLATION_FILE);
    translation.LOCATION_117 = "<b>Midship</b> Ward";
    const page = await planPage({ translation: translationFile(translation) });
    page.window.velmora_page.setPlan(true);
    const ward = placeOf(page, 117);
    assert.equal(ward.getAttribute("aria-label"), "<b>Midship</b> Ward · 3 messages");
    assert.equal(ward.querySelector("title").textContent, "<b>Midship</b> Ward · 3 messages");
    assert.equal(placeOf(page, 2004).getAttribute("aria-label"), "Lifeboat 16C · 1 message");
    assert.equal(placeOf(page, 3).textContent, "Royal Pier · 1 message");
    assert.equal(page.byId("plan_view").querySelector("b"), null);
    page.window.dispatchEvent(new page.window.Event("mouseover"));
    ward.dispatchEvent(new page.window.MouseEvent("mouseover", { bubbles: true }));
    assert.equal(page.byId("plan_caption").textContent, "<b>Midship</b> Ward · 3 messages");
    assert.ok(placeOf(page, 117).classList.contains("plan_level_4"));
    assert.ok(placeOf(page, 160).classList.contains("plan_level_0"));
    page.close();
  });

  test("a place clicked narrows the panel to it and brings the panel back", async () => {
    const page = await planPage();
    page.click(page.byId("plan_control"));
    page.click(placeOf(page, 117));
    assert.equal(page.window.velmora_page.plan().open, false);
    assert.equal(page.byId("plan_view").hidden, true);
    assert.equal(page.byId("location").value, "117");
    assert.deepEqual([...page.window.velmora_page.messages()].map((m) => m.record), [0, 1, 6]);
    page.close();
  });

  test("P opens it, arrows walk its places, Enter chooses, Esc closes", async () => {
    const page = await planPage();
    press(page, page.document.body, "p");
    assert.equal(page.window.velmora_page.plan().open, true);
    const first = page.document.activeElement;
    assert.ok(first.matches(".plan_place"), "the first place takes the focus");
    press(page, first, "ArrowRight");
    const second = page.document.activeElement;
    assert.notEqual(second, first);
    assert.equal(second.getAttribute("tabindex"), "0");
    press(page, second, "ArrowDown");
    assert.equal(page.document.activeElement.closest("g"), page.byId("plan_view").querySelectorAll("svg > g")[1]);
    press(page, page.document.activeElement, "Escape");
    assert.equal(page.window.velmora_page.plan().open, false);
    assert.equal(page.document.activeElement, page.byId("plan_control"));
    // from its sliders too, which are fields like the search's
    page.click(page.dayButton("21"));
    for (const slider of ["plan_time", "plan_sinking"]) {
      page.window.velmora_page.setPlan(true);
      page.byId(slider).focus();
      press(page, page.byId(slider), "Escape");
      assert.equal(page.window.velmora_page.plan().open, false, slider);
      assert.equal(page.document.activeElement, page.byId("plan_control"), slider);
    }
    press(page, page.document.body, "P");
    const place = page.document.activeElement;
    const id = place.getAttribute("data-location");
    press(page, place, "Enter");
    assert.equal(page.window.velmora_page.plan().open, false);
    assert.equal(page.window.velmora_page.view().location, id);
    page.close();
  });

  test("the caption names the place under the pointer, else the one the keys are on, with the count shown now", async () => {
    const page = await planPage();
    page.window.velmora_page.setPlan(true);
    const caption = () => page.byId("plan_caption").textContent;
    const ward = placeOf(page, 117);
    const pier = placeOf(page, 3);
    ward.focus();
    assert.equal(caption(), "Midship Ward · 3 messages");
    pier.dispatchEvent(new page.window.MouseEvent("mouseover", { bubbles: true }));
    assert.equal(caption(), "Royal Pier · 1 message");
    // the Time slider moved with the pointer still on the pier, then off it
    const slider = page.byId("plan_time");
    slider.value = "41";   // 10:15-10:30: one message, in the ward
    slider.dispatchEvent(new page.window.Event("input", { bubbles: true }));
    assert.equal(caption(), "Royal Pier · 0 messages");
    page.byId("plan_view").dispatchEvent(new page.window.MouseEvent("mouseleave"));
    assert.equal(caption(), "Midship Ward · 1 message");
    slider.value = "42";
    slider.dispatchEvent(new page.window.Event("input", { bubbles: true }));
    assert.equal(caption(), "Midship Ward · 0 messages");
    page.close();
  });

  test("a place without a list option shows in the list while chosen; '-' takes it away; the address keeps it", async () => {
    const page = await planPage();
    const list = page.byId("location");
    const options = list.options.length;
    const cabin = CATALOGUE.find((record) => String(record.id) === "1017");
    const name = JSON.parse(TRANSLATION_FILE)[cabin.name];
    assert.equal(list.querySelector('option[value="1017"]'), null, "the list has no option for a cabin");
    for (const [id, label] of [["1017", name], ["2004", "Lifeboat 16C"]]) {
      page.window.velmora_page.setPlan(true);
      page.click(placeOf(page, id));
      assert.equal(list.value, id);
      assert.equal(list.selectedOptions[0].textContent, label);
      assert.equal(list.options.length, options + 1, "one option added, the one before taken away");
      const ids = [...list.options].map((option) => Number(option.value));
      assert.deepEqual(ids, [...ids].sort((a, b) => a - b), "in id order");
    }
    // an option of the list's own, then "-"
    page.choose("location", "117");
    assert.equal(list.options.length, options);
    page.window.velmora_page.setPlan(true);
    page.click(placeOf(page, 1017));
    await new Promise((resolve) => setTimeout(resolve, 300));
    const address = page.window.location.hash;
    assert.match(address, /location=1017/);
    page.choose("location", "0");
    assert.equal(list.options.length, options);
    assert.equal(page.window.velmora_page.view().count, DAY_12.length);
    page.close();

    // the page loaded again at that address: still narrowed to the cabin
    const again = await openPage({ url: "velmora://localhost/" + address });
    again.respond("json/translate.json", 200, TRANSLATION_FILE);
    again.respond("json/locations.json", 200, CATALOGUE_FILE);
    again.respond("json/history.json", 200, logFile(LOG));
    assert.equal(again.byId("location").value, "1017");
    assert.equal(again.byId("location").selectedOptions[0].textContent, name);
    assert.deepEqual([...again.window.velmora_page.messages()].map((m) => m.record), [3]);
    again.close();
  });

  test("the time slider counts one quarter hour of the day", async () => {
    const page = await planPage();
    page.window.velmora_page.setPlan(true);
    const slider = page.byId("plan_time");
    assert.equal(slider.getAttribute("aria-valuetext"), "the whole day", "not the slider's -1");
    slider.value = "40";   // 10:00-10:15: the first six messages
    slider.dispatchEvent(new page.window.Event("input", { bubbles: true }));
    assert.equal(page.byId("plan_time_label").textContent, "10:00–10:15");
    assert.equal(slider.getAttribute("aria-valuetext"), "10:00 to 10:15");
    assert.deepEqual(counts(page), expected(LOG.slice(0, 6)));
    slider.value = "41";
    slider.dispatchEvent(new page.window.Event("input", { bubbles: true }));
    assert.deepEqual(counts(page), { 117: 1 });
    slider.value = "42";
    slider.dispatchEvent(new page.window.Event("input", { bubbles: true }));
    assert.deepEqual(counts(page), {});
    assert.equal(page.byId("plan_sinking_row").hidden, true, "the sinking belongs to the last day");
    page.click(page.byId("all_days"));   // days, not quarter hours: the slider starts over
    assert.deepEqual([slider.max, slider.value, page.byId("plan_time_label").textContent], ["9", "-1", "every day of the view"]);
    assert.deepEqual(counts(page), expected(LOG));
    slider.value = "1";
    slider.dispatchEvent(new page.window.Event("input", { bubbles: true }));
    assert.deepEqual([page.byId("plan_time_label").textContent, counts(page)], ["13 of Nov.", { 117: 1 }]);
    page.close();
  });

  test("on the last day the sinking plays on its own slider", async () => {
    const page = await planPage();
    page.click(page.dayButton("21"));
    page.window.velmora_page.setPlan(true);
    assert.equal(page.byId("plan_sinking_row").hidden, false);
    const slider = page.byId("plan_sinking");
    assert.equal(slider.max, "3420");
    slider.value = "1500";
    slider.dispatchEvent(new page.window.Event("input", { bubbles: true }));
    assert.equal(page.byId("plan_sinking_label").textContent, "minute 25 of 57");
    assert.equal(slider.getAttribute("aria-valuetext"), "minute 25 of 57");
    for (const record of CATALOGUE) {
      const element = placeOf(page, Number(record.id));
      if (element === null) continue;
      const state = FloodState(record, 1500);
      assert.equal(element.classList.contains("plan_flooding"), state === "flooding", `${record.id} flooding`);
      assert.equal(element.classList.contains("plan_flooded"), state === "flooded", `${record.id} flooded`);
      if (record.parent_location === "lifeboat") {
        assert.equal(element.classList.contains("plan_boarded"), Number(record.board) <= 1500, `boat ${record.id}`);
      }
    }
    assert.ok(page.byId("plan_view").querySelectorAll(".plan_flooded").length > 0);
    page.click(page.dayButton("20"));
    assert.equal(page.byId("plan_sinking_row").hidden, true);
    assert.equal(page.byId("plan_view").querySelectorAll(".plan_flooded, .plan_flooding, .plan_boarded").length, 0);
    page.close();
  });
});
