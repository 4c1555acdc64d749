// The voyage's scenes in the loaded page: made after the search index in
// the page's slices, from the messages as shown, with the game master's
// lines in none.
import { test } from "node:test";
import assert from "node:assert/strict";
import { catalogueFile, listValues, logFile, openPage, translationFile } from "./harness.mjs";

const [EDITH_ID, IVAN_ID, MASTER_ID] = listValues("player").filter((value) => value !== "0");
const EDITH = { id: EDITH_ID, name: "Edith  Marlowe ", color: "#1a2b3c" };
const IVAN = { id: IVAN_ID, name: "Ivan Petrov", color: "#0e7752" };
const MASTER = { id: MASTER_ID, name: "Game Master", color: "#000000" };

const LOG = [
  [60, { ...EDITH, locationId: "11", message: "Good evening.<br>\nIt&#039;s late." }],
  [120, { ...IVAN, locationId: "11", message: "Evening." }],
  // Said in ten places at once: whoever says it is the game master.
  ...Array.from({ length: 10 }, (_, k) => [600, { ...MASTER, locationId: String(k + 1), message: "Lights out." }]),
  // Half an hour later a newcomer begins a scene of his own...
  [2400, { ...IVAN, locationId: "162", message: "Anyone?" }],
  [2460, { ...MASTER, locationId: "162", message: "The bell strikes." }],
  // ...which a name in a text with references ties her to.
  [4200, { ...EDITH, locationId: "162", message: "&quot;Petrov&quot;, there you are." }],
];

test("are made after the search index, in slices, and tell each record's scene", async () => {
  const page = await openPage();
  page.respond("json/translate.json", 200, translationFile());
  page.respond("json/locations.json", 200, catalogueFile());
  page.respond("json/history.json", 200, logFile(LOG));
  const handle = page.window.velmora_page;
  assert.equal(handle.scenes().ready, false);
  assert.equal(handle.sceneOf(0), null);
  await page.settled();
  assert.ok(handle.ready());
  assert.deepEqual({ ...handle.scenes(), work_ms: 0 }, { ready: true, count: 2, work_ms: 0 });
  const scenes = LOG.map((_, record) => handle.sceneOf(record));
  assert.deepEqual(scenes, [0, 0, ...Array(10).fill(null), 12, null, 12]);
  assert.deepEqual(page.errors, []);
  page.close();
});
