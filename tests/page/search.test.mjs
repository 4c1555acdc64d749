// Searching the whole voyage, the view of all days, jumps to a message in
// its conversation and back, in the loaded page.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { catalogueFile, listValues, logFile, openLoadedPage, openPage, translationFile } from "./harness.mjs";

const [EDITH_ID, IVAN_ID] = listValues("player").filter((value) => value !== "0");
const EDITH = { id: EDITH_ID, name: "Edith  Marlowe ", color: "#1a2b3c" };
const IVAN = { id: IVAN_ID, name: "Ivan Petrov", color: "#0e7752" };
const DAY_13 = 50400;

// Message k says what it tests; the search tests name messages by k.
const LOG = [
  [43, { ...EDITH, locationId: "1", message: "Good evening.<br>\nIt&#039;s late." }],
  [3600, { ...IVAN, locationId: 11, message: "hidden words /me waves &quot;hello&quot;." }],
  [7200, { ...EDITH, locationId: "162", message: "ЁЛКА стоит   в  зале" }],
  [DAY_13 + 60, { ...IVAN, locationId: "11", message: "&lt;b&gt;bold&lt;/b&gt; costs 5.* &amp;amp; a back\\slash" }],
  [DAY_13 + 120, { ...EDITH, locationId: "1017", message: "first line<br>\nsecond line" }],
  [DAY_13 + 180, { ...IVAN, locationId: 2004, message: "Ещё одна ёлка" }],
];

function type(page, query) {
  const field = page.byId("search");
  field.value = query;
  field.dispatchEvent(new page.window.Event("input", { bubbles: true }));
}

function press(page, element, key, options = {}) {
  element.dispatchEvent(new page.window.KeyboardEvent("keydown", { key, bubbles: true, ...options }));
}

const status = (page) => page.byId("history_status").textContent;

// Every block of a view across days, separators left out: the panel then
// holds groups of day lines and blocks only.
function acrossDaysBlocks(page) {
  return [...page.panel().children].flatMap((group) => {
    assert.ok(group.matches("div.chat_group"));
    return [...group.children].filter((child) => {
      assert.ok(child.matches("h2.chat_day, div.chat_message"), child.outerHTML);
      return child.matches("div.chat_message");
    });
  });
}

async function search(page, query) {
  type(page, query);
  await page.settled();
  return acrossDaysBlocks(page).map((block) => Number(block.getAttribute("data-record")));
}

test("matching rules: the text as shown, folded, words in any order, quoted phrases, nothing a pattern", async () => {
  const page = await openLoadedPage(LOG);
  const cases = [
    // [query, records found]
    ["good EVENING", [0]],
    ["evening good", [0]],
    ["  good \t  evening ", [0]],
    ["good nonsense", []],
    ["it's", [0]],
    ["&#039;", []],
    ["\"evening. it's\"", [0]],
    ["\"late evening\"", []],
    ["hello", [1]],
    ["\"waves \"\"hello\"", [1]],
    ["hidden", []],
    ["елка", [2, 5]],
    ["ЁЛКА", [2, 5]],
    ["ещё", [5]],
    ["еще", [5]],
    ["\"в зале\"", [2]],
    ["\"зале в\"", []],
    ["<b>", [3]],
    ["</b>", [3]],
    [".*", [3]],
    ["&amp;", [3]],
    ["\\", [3]],
    ["back\\slash", [3]],
    ["\"line second\"", [4]],
    ["\"edith marlowe\"", [0, 2, 4]],
    ["\"marlowe good\"", []],
    ["petrov", [1, 3, 5]],
    ["reception", [1, 3]],
    ["lifeboat 16c", [5]],
    ["\"reception ivan\"", []],
    ["medical officers", [4]],
    // the name and the text read as one run, as the block shows them
    ["\"petrov waves\"", [1]],
    ["\"petrov: <b>\"", [3]],
    ["\"petrov <b>\"", []],
    ["\"ivan petrov ещё\"", []],
    ["\"petrov: ещё\"", [5]],
    ["\"petrov ещё\"", []],
    // the clock is not searched
    ["\"reception room, 11:00\"", []],
    ["11:00:00", []],
  ];
  for (const [query, records] of cases) {
    assert.deepEqual(await search(page, query), records, `query ${JSON.stringify(query)}`);
  }
  assert.deepEqual(page.errors, []);
  page.close();
});

describe("search results", () => {
  test("read as a day's blocks with the day before the clock, matches marked, a line at each new day", async () => {
    const page = await openLoadedPage(LOG);
    await search(page, "line late");
    assert.equal(status(page), "No message contains “line late”");
    await search(page, "e");
    const groups = page.panel().children;
    assert.deepEqual([...groups[0].children].filter((c) => c.matches(".chat_day")).map((c) => c.textContent),
      ["— 12 of Nov. —", "— 13 of Nov. —"]);
    assert.equal(status(page), "6 messages on 2 days: 12 Nov. 3 · 13 Nov. 3");

    const reading = (block) => [...block.firstElementChild.childNodes].map((node) => {
      if (node.nodeType === node.TEXT_NODE) return node.data;
      if (node.matches("br")) return "/";
      if (node.matches("mark")) return `{${node.textContent}}`;
      if (node.matches("a.chat_clock")) return `<${node.textContent}>`;
      if (node.matches("span.chat_name")) return `[${[...node.childNodes].map((n) => n.nodeType === n.TEXT_NODE ? n.data : `{${n.textContent}}`).join("")}]`;
      assert.fail(`unexpected element in a block: ${node.outerHTML}`);
    }).join("");
    await search(page, "\"ing.\" marlowe");
    assert.deepEqual(acrossDaysBlocks(page).map(reading), [
      "(Loading area, <12 Nov. 10:00:43>) [Edith  {Marlowe} ]: Good even{ing.}/It's late.",
    ]);
    await search(page, "\"petrov waves\"");
    assert.deepEqual(acrossDaysBlocks(page).map(reading), [
      "(D Deck Reception Room, <12 Nov. 11:00:00>) [Ivan {Petrov}]{ waves} \"hello\".",
    ]);
    await search(page, "<b> 5.*");
    const [marked] = acrossDaysBlocks(page);
    assert.equal(reading(marked), "(D Deck Reception Room, <13 Nov. 00:01:00>) [Ivan Petrov]: {<b>}bold</b> costs {5.*} &amp; a back\\slash");
    assert.equal(marked.querySelectorAll("b, script, i").length, 0, "nothing in the panel is made from the data or query");
    assert.equal(marked.firstElementChild.style.color, "rgb(14, 119, 82)");
    page.close();
  });

  test("are narrowed by both lists, and the lists redraw them", async () => {
    const page = await openLoadedPage(LOG);
    assert.deepEqual(await search(page, "e"), [0, 1, 2, 3, 4, 5]);
    page.choose("player", IVAN_ID);
    await page.settled();
    assert.deepEqual(acrossDaysBlocks(page).map((b) => Number(b.dataset.record)), [1, 3, 5]);
    page.choose("location", 11);
    await page.settled();
    assert.deepEqual(acrossDaysBlocks(page).map((b) => Number(b.dataset.record)), [1, 3]);
    page.close();
  });

  test("the newest query wins: an unfinished search is never drawn", async () => {
    const page = await openLoadedPage(LOG);
    for (const query of ["e", "el", "ел", "елк", "hello"]) type(page, query);
    await page.settled();
    assert.deepEqual(acrossDaysBlocks(page).map((b) => Number(b.dataset.record)), [1]);
    page.close();
  });

  test("Esc, the clear control or an emptied field give back the view as it was", async () => {
    const page = await openLoadedPage(LOG);
    page.click(page.dayButton("13"));
    page.choose("player", EDITH_ID);
    const dayView = () => [page.evaluate("String(day)"), page.byId("player").value, page.blocks().length, status(page)];
    const before = dayView();
    assert.deepEqual(before, ["13", EDITH_ID, 1, "13 of Nov. · 1 message"]);
    const ends = [
      () => press(page, page.byId("search"), "Escape"),
      () => page.click(page.byId("search_clear")),
      () => type(page, "  "),
    ];
    for (const end of ends) {
      await search(page, "line");
      page.choose("player", 0);
      await page.settled();
      end();
      await page.settled();
      assert.deepEqual(dayView(), before);
      assert.equal(page.window.velmora_page.view().query, "");
    }
    assert.equal(page.byId("search").value, "  ", "emptying the field by hand leaves what was typed");
    page.close();
  });

  test("a day button ends the search and shows that day", async () => {
    const page = await openLoadedPage(LOG);
    await search(page, "hello");
    page.click(page.dayButton("13"));
    assert.deepEqual([page.byId("search").value, page.blocks().length, status(page)], ["", 3, "13 of Nov. · 3 messages"]);
    page.close();
  });
});

test("the field is disabled until the log has arrived", async () => {
  const page = await openPage();
  page.respond("json/translate.json", 200, translationFile());
  page.respond("json/locations.json", 200, catalogueFile());
  assert.equal(page.byId("search").disabled, true);
  page.respond("json/history.json", 200, logFile(LOG));
  assert.equal(page.byId("search").disabled, false);
  page.close();
});

describe("all days", () => {
  test("shows the whole log in order with a line at each day, narrowed by the lists, the search on top", async () => {
    const page = await openLoadedPage(LOG);
    assert.equal(status(page), "12 of Nov. · 3 messages");
    page.click(page.byId("all_days"));
    assert.deepEqual(acrossDaysBlocks(page).map((b) => Number(b.dataset.record)), [0, 1, 2, 3, 4, 5]);
    assert.equal(status(page), "All days · 6 messages on 2 days: 12 Nov. 3 · 13 Nov. 3");
    page.choose("player", EDITH_ID);
    assert.deepEqual(acrossDaysBlocks(page).map((b) => Number(b.dataset.record)), [0, 2, 4]);
    assert.deepEqual(await search(page, "line"), [4]);
    press(page, page.byId("search"), "Escape");
    assert.deepEqual(acrossDaysBlocks(page).map((b) => Number(b.dataset.record)), [0, 2, 4], "back to all days");
    page.click(page.dayButton("12"));
    assert.equal(page.blocks().length, 2);
    page.close();
  });
});

describe("jumps", () => {
  test("a clock shows its message's day with both lists on '-', marked; Back and Alt+Left return", async () => {
    const page = await openLoadedPage(LOG);
    page.choose("location", 11);
    await search(page, "bold");
    const clock = page.panel().querySelector("a.chat_clock");
    assert.equal(clock.title, "Show in its conversation");
    page.click(clock);
    assert.deepEqual([page.evaluate("String(day)"), page.byId("location").value, page.byId("search").value], ["13", "0", ""]);
    assert.equal(page.blocks().length, 3);
    const marked = page.panel().querySelectorAll(".chat_target");
    assert.equal(marked.length, 1);
    assert.match(marked[0].textContent, /00:01:00\) Ivan Petrov: <b>bold/);
    assert.equal(page.byId("history_back").hidden, false);

    page.click(page.byId("history_back"));
    await page.settled();
    assert.deepEqual([page.byId("search").value, page.byId("location").value], ["bold", "11"]);
    assert.deepEqual(acrossDaysBlocks(page).map((b) => Number(b.dataset.record)), [3]);
    assert.deepEqual([page.byId("history_back").hidden, page.byId("history_forward").hidden], [false, false]);

    press(page, page.byId("search"), "Escape");
    assert.deepEqual([page.evaluate("String(day)"), page.blocks().length], ["12", 1], "the view before the search");
    page.click(page.byId("all_days"));
    assert.deepEqual(acrossDaysBlocks(page).map((b) => Number(b.dataset.record)), [1, 3]);
    page.click(page.panel().querySelectorAll("a.chat_clock")[0]);
    assert.deepEqual([page.evaluate("String(day)"), page.window.velmora_page.view().all_days, page.blocks().length], ["12", false, 3]);
    press(page, page.document.body, "ArrowLeft", { altKey: true });
    assert.deepEqual([page.window.velmora_page.view().all_days, page.byId("location").value], [true, "11"]);
    assert.deepEqual(acrossDaysBlocks(page).map((b) => Number(b.dataset.record)), [1, 3]);
    assert.deepEqual(page.errors, []);
    page.close();
  });

  test("Back walks every view gone through, a search typed on as one; Forward again until a new view", async () => {
    const page = await openLoadedPage(LOG);
    const shown = () => {
      const view = page.window.velmora_page.view();
      return [view.all_days ? "all" : String(view.day), String(view.location), view.query];
    };
    const back = () => press(page, page.document.body, "ArrowLeft", { altKey: true });
    const forward = () => press(page, page.document.body, "ArrowRight", { altKey: true });
    page.click(page.dayButton("13"));
    page.choose("location", 11);
    type(page, "b");
    type(page, "bo");
    await search(page, "bold");
    page.click(page.panel().querySelector("a.chat_clock"));
    page.click(page.byId("all_days"));
    const walked = [shown()];
    for (let step = 0; step < 5; step++) {
      back();
      await page.settled();
      walked.push(shown());
    }
    assert.deepEqual(walked, [["all", "0", ""], ["13", "0", ""], ["13", "11", "bold"], ["13", "11", ""], ["13", "0", ""],
      ["12", "0", ""]]);
    assert.equal(page.byId("history_back").hidden, true, "at the first view");
    assert.equal(page.byId("search").value, "");
    back();
    assert.deepEqual(shown(), ["12", "0", ""], "nothing before the first");
    forward();
    forward();
    await page.settled();
    assert.deepEqual(shown(), ["13", "11", ""]);
    page.click(page.byId("history_forward"));
    await page.settled();
    assert.deepEqual([shown(), page.byId("search").value], [["13", "11", "bold"], "bold"]);
    // a new view drops the way forward
    page.click(page.dayButton("14"));
    assert.equal(page.byId("history_forward").hidden, true);
    forward();
    assert.deepEqual(shown(), ["14", "11", ""]);
    back();
    await page.settled();
    assert.deepEqual(shown(), ["13", "11", "bold"]);
    assert.deepEqual(page.errors, []);
    page.close();
  });
});
