// The page as assistive technology reads it: one main landmark holding the
// panel, one level-one heading, the controls in a named landmark, the
// panel one region (the element that scrolls), the day lines across days
// as headings, the control of the view shown marked current, and the
// reader's "Readable colours" switched by its key.
import { test } from "node:test";
import assert from "node:assert/strict";
import { listValues, openLoadedPage } from "./harness.mjs";

const [EDITH_ID] = listValues("player").filter((value) => value !== "0");
const EDITH = { id: EDITH_ID, name: "Edith", color: "#b28a83" };
const LOG = [
  [0, { ...EDITH, locationId: "1", message: "one" }],
  [50400 + 60, { ...EDITH, locationId: "1", message: "two" }],
  [2 * 86400 + 60, { ...EDITH, locationId: "1", message: "three" }],
];

function current(page) {
  return [...page.document.querySelectorAll("[aria-current]")].map((e) => [e.textContent, e.getAttribute("aria-current")]);
}

test("landmarks and headings: main holds the panel, one h1, the controls named, the panel one region", async () => {
  const page = await openLoadedPage(LOG);
  const { document } = page;
  const mains = document.querySelectorAll("main, [role=main]");
  assert.equal(mains.length, 1);
  assert.ok(mains[0].contains(page.byId("history_chat")) && mains[0].contains(page.byId("plan_view")));
  assert.deepEqual([...document.querySelectorAll("h1")].map((h) => h.textContent), ["Velmora Voyage - History 2025"]);
  const controls = document.querySelector("nav");
  assert.equal(controls.getAttribute("aria-label"), "Choose what to read");
  for (const id of ["day_buttons", "location", "player", "search", "all_days"]) assert.ok(controls.contains(page.byId(id)), id);
  const regions = [...page.byId("history_chat").querySelectorAll("[role=region]"), page.byId("history_chat")]
    .filter((e) => e.getAttribute("role") === "region");
  assert.deepEqual(regions.map((e) => [e.getAttribute("aria-label"), e.getAttribute("tabindex")]), [["Chat messages", "0"]]);
  assert.equal(regions[0], page.evaluate("velmora_page").scroller(), "the region is what scrolls and takes the focus");
  page.close();
});

test("across days each day's line is a level-two heading; the view shown is current, by aria-current only", async () => {
  const page = await openLoadedPage(LOG);
  assert.deepEqual(current(page), [["12 of Nov.", "date"]]);
  page.click(page.dayButton("14"));
  assert.deepEqual(current(page), [["14 of Nov.", "date"]]);
  page.click(page.byId("all_days"));
  await page.settled();
  assert.deepEqual(current(page), [["All days", "true"]]);
  assert.deepEqual([...page.panel().querySelectorAll("h2")].map((h) => h.textContent),
    ["— 12 of Nov. —", "— 13 of Nov. —", "— 14 of Nov. —"]);
  const field = page.byId("search");
  page.click(page.dayButton("13"));
  field.value = "two";
  field.dispatchEvent(new page.window.Event("input", { bubbles: true }));
  await page.settled();
  assert.deepEqual(current(page), [], "a search's results have no control of their own");
  assert.deepEqual([...page.panel().querySelectorAll("h2")].map((h) => h.textContent), ["— 13 of Nov. —"]);
  page.close();
});

test("Ctrl+Shift+H switches \"Readable colours\" on the root, where the sheet finds it, and back", async () => {
  const page = await openLoadedPage(LOG);
  const root = page.document.documentElement;
  const press = () => page.document.body.dispatchEvent(new page.window.KeyboardEvent("keydown",
    { key: "H", ctrlKey: true, shiftKey: true, bubbles: true, cancelable: true }));
  assert.equal(root.hasAttribute("data-colours"), false);
  press();
  assert.equal(root.getAttribute("data-colours"), "readable");
  assert.equal(page.window.velmora_page.readableColours(), true);
  const block = page.blocks()[0].firstElementChild;
  assert.match(block.getAttribute("style"), /--readable-colour: #[0-9a-f]{6};/);
  press();
  assert.equal(root.hasAttribute("data-colours"), false);
  page.close();
});
