// Reading comfort: the strip of the view's messages over time, the keys and
// reading mode, in the loaded page.
import { test } from "node:test";
import assert from "node:assert/strict";
import { listValues, openLoadedPage } from "./harness.mjs";

const [EDITH_ID, IVAN_ID] = listValues("player").filter((value) => value !== "0");
const EDITH = { id: EDITH_ID, name: "Edith", color: "#1a2b3c" };
const IVAN = { id: IVAN_ID, name: "Ivan", color: "#0e7752" };
const at = (day, hours, minutes) => (day - 12) * 86400 + (hours - 10) * 3600 + minutes * 60;
const LOG = [
  [at(12, 10, 0), { ...EDITH, locationId: "1", message: "one" }],
  [at(12, 10, 14), { ...IVAN, locationId: "1", message: "two" }],
  [at(12, 10, 15), { ...EDITH, locationId: "1", message: "three" }],
  [at(12, 23, 59), { ...IVAN, locationId: "1", message: "four" }],
  [at(13, 0, 5), { ...IVAN, locationId: "1", message: "five" }],
  [at(21, 14, 59), { ...EDITH, locationId: "1", message: "six" }],
];

// The strip's bars that hold messages, as {slice: count}.
function bars(page) {
  const strip = page.window.velmora_page.strip();
  return Object.fromEntries([...strip.counts.entries()].filter(([, count]) => count > 0));
}

test("the strip counts the view's messages per quarter hour, or per day across days", async () => {
  const page = await openLoadedPage(LOG);
  assert.deepEqual(bars(page), { 40: 2, 41: 1, 95: 1 });
  page.choose("player", IVAN_ID);
  assert.deepEqual(bars(page), { 40: 1, 95: 1 });
  page.click(page.byId("all_days"));
  assert.deepEqual(bars(page), { 0: 2, 1: 1 });
  page.choose("player", 0);
  assert.deepEqual(bars(page), { 0: 4, 1: 1, 9: 1 });
  assert.equal(page.window.velmora_page.stripLabel(0), "12 of Nov. · 4 messages");
  page.click(page.dayButton("12"));
  assert.deepEqual([page.window.velmora_page.stripLabel(40), page.window.velmora_page.stripLabel(95)],
    ["10:00–10:15 · 2 messages", "23:45–00:00 · 1 message"]);
  page.close();
});

test("keys: days stepped with Ctrl+PageDown/Up, the search by / and Ctrl+F, reading mode by F and Esc", async () => {
  const page = await openLoadedPage(LOG);
  const { document } = page;
  const press = (key, options = {}, target = document.body) =>
    target.dispatchEvent(new page.window.KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...options }));
  const shownDay = () => page.evaluate("String(day)");

  press("PageUp", { ctrlKey: true });
  assert.equal(shownDay(), "12", "no day before the first");
  press("PageDown", { ctrlKey: true });
  assert.equal(shownDay(), "13");
  page.click(page.dayButton("21"));
  press("PageDown", { ctrlKey: true });
  assert.equal(shownDay(), "21", "no day after the last");

  press("/");
  assert.equal(document.activeElement, page.byId("search"));
  press("f", {}, page.byId("search"));
  assert.equal(document.body.classList.contains("reading_mode"), false, "typing F in the field types it");
  page.byId("search").blur();
  press("f");
  assert.equal(document.body.classList.contains("reading_mode"), true);
  assert.equal(page.byId("reading_mode").textContent, "Collapse");
  press("Escape");
  assert.equal(document.body.classList.contains("reading_mode"), false);
  press("F", { ctrlKey: true });
  assert.equal(document.activeElement, page.byId("search"));

  const button = page.dayButton("15");
  button.focus();
  press("Enter", {}, button);
  assert.equal(shownDay(), "15");
  assert.deepEqual([button.getAttribute("tabindex"), button.getAttribute("role")], ["0", "button"]);
  assert.deepEqual(page.errors, []);
  page.close();
});
