// The view kept in the page's address, and a page opened at such an address.
import { test } from "node:test";
import assert from "node:assert/strict";
import { PAGE_URL, listValues, openLoadedPage } from "./harness.mjs";

const [EDITH_ID, IVAN_ID] = listValues("player").filter((value) => value !== "0");
const EDITH = { id: EDITH_ID, name: "Edith Marlowe", color: "#1a2b3c" };
const IVAN = { id: IVAN_ID, name: "Ivan Petrov", color: "#0e7752" };
const LOG = [
  [43, { ...EDITH, locationId: "1", message: "Good evening." }],
  [3600, { ...IVAN, locationId: 11, message: "Evening, doctor." }],
  [50460, { ...IVAN, locationId: "11", message: "Still here, doctor." }],
  [50520, { ...EDITH, locationId: "1", message: "Day two." }],
];

const remembered = () => new Promise((resolve) => setTimeout(resolve, 400));
const texts = (page) => [...page.panel().querySelectorAll(".chat_group > .chat_message")]
  .map((block) => block.textContent.split(": ").pop());

test("every change of the view is written to the address's fragment", async () => {
  const page = await openLoadedPage(LOG);
  assert.equal(page.window.location.hash, "", "nothing before the reader changes anything");
  page.click(page.dayButton("13"));
  page.choose("player", IVAN_ID);
  await remembered();
  assert.equal(page.window.location.hash, `#view=13&player=${IVAN_ID}`);
  const field = page.byId("search");
  field.value = "doctor \"still here\"";
  field.dispatchEvent(new page.window.Event("input"));
  await page.settled();
  await remembered();
  assert.equal(new URLSearchParams(page.window.location.hash.slice(1)).get("q"), "doctor \"still here\"");
  page.click(page.byId("all_days"));
  await page.settled();
  await remembered();
  assert.match(page.window.location.hash, /^#view=all&player=\d+&q=/);
  page.close();
});

test("a page opened at such an address shows that view; anything else in it is left at the start", async () => {
  const cases = [
    // [fragment, day, all days, player list, query field, messages shown]
    [`#view=all&player=${IVAN_ID}&q=doctor`, "12", true, IVAN_ID, "doctor", ["Evening, doctor.", "Still here, doctor."]],
    ["#view=13", "13", false, "0", "", ["Still here, doctor.", "Day two."]],
    ["#view=99&location=abc&player=%3Cb%3E&q=%22%22", "12", false, "0", "", ["Good evening.", "Evening, doctor."]],
    ["#something-else", "12", false, "0", "", ["Good evening.", "Evening, doctor."]],
  ];
  for (const [fragment, day, allDays, player, query, shown] of cases) {
    const page = await openLoadedPage(LOG, { url: PAGE_URL + fragment });
    assert.deepEqual([page.evaluate("String(day)"), page.window.velmora_page.view().all_days, page.byId("player").value,
      page.byId("search").value, texts(page)], [day, allDays, player, query, shown], fragment);
    assert.deepEqual(page.errors, []);
    page.close();
  }
});
