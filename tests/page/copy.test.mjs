// Copying from the panel: the text of the view's messages as they are shown,
// folded groups included, from the first selected character to the last,
// and Ctrl+A that selects the panel's messages only.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { listValues, openLoadedPage } from "./harness.mjs";

const [EDITH_ID, IVAN_ID] = listValues("player").filter((value) => value !== "0");
const EDITH = { id: EDITH_ID, name: "Edith  Marlowe ", color: "#1a2b3c" };
const IVAN = { id: IVAN_ID, name: "Ivan Petrov", color: "#0e7752" };
const DAY_13 = 50400;

// Day 12: four messages that show every form of a block, then plain ones,
// enough for three groups; two on day 13. Beside each, its text as copied:
// as the screen shows it, each run of blanks one blank (the name holds two
// and ends in one), none at a line's edges, and a message's further lines,
// its own empty line too, indented.
const SPECIAL = [
  [[43, { ...EDITH, locationId: "1", message: "Good evening. <br>\n<br>\n  It&#039;s   late." }],
    "(Loading area, 10:00:43) Edith Marlowe : Good evening.\n    \n    It's late."],
  [[60, { ...IVAN, locationId: 11, message: "/me waves &quot;hello&quot;." }],
    "(D Deck Reception Room, 10:01:00) Ivan Petrov waves \"hello\"."],
  [[70, { ...EDITH, locationId: "1017", message: "&lt;b&gt;not bold&lt;/b&gt; <i>x</i> one&#10;line" }],
    "(Medical Officers-20, 10:01:10) Edith Marlowe : <b>not bold</b> <i>x</i> one line"],
  [[80, { ...IVAN, locationId: 2004, message: "Row, row." }],
    "(Lifeboat 16C, 10:01:20) Ivan Petrov: Row, row."],
];
const PLAIN = Array.from({ length: 66 }, (_, k) => [
  [100 + k, { ...(k % 2 ? IVAN : EDITH), locationId: "162", message: `Line ${k}` }],
  `(Midship Ward, 10:${String(Math.floor((100 + k) / 60)).padStart(2, "0")}:${String((100 + k) % 60).padStart(2, "0")}) ` +
    `${k % 2 ? "Ivan Petrov" : "Edith Marlowe "}: Line ${k}`,
]);
const DAY_12 = [...SPECIAL, ...PLAIN];
const LATER = [
  [DAY_13 + 60, { ...IVAN, locationId: "11", message: "Next day.<br>\nTwo lines" }],
  [DAY_13 + 120, { ...EDITH, locationId: "1", message: "Last." }],
];
const LOG = [...DAY_12.map(([entry]) => entry), ...LATER];
const SHOWN_12 = DAY_12.map(([, shown]) => shown);

// A copy as the engine starts it, with a clipboard that records what it is given.
function copy(page) {
  const given = {};
  const event = new page.window.Event("copy", { bubbles: true, cancelable: true });
  Object.defineProperty(event, "clipboardData", { value: { setData: (type, text) => { given[type] = text; } } });
  page.document.dispatchEvent(event);
  return { prevented: event.defaultPrevented, given };
}

function selectAll(page, target) {
  const event = new page.window.KeyboardEvent("keydown", { key: "a", ctrlKey: true, bubbles: true, cancelable: true });
  target.dispatchEvent(event);
  return event.defaultPrevented;
}

// Day 12 with only its first group unfolded, as a panel scrolled to its top shows it.
async function foldedDay() {
  const page = await openLoadedPage(LOG, { sightings: true });
  const groups = page.groups();
  assert.equal(groups.length, 3);
  assert.deepEqual(groups.map((g) => g.classList.contains("chat_folded")), [false, true, true]);
  return page;
}

const inner = (page, k) => page.blocks()[k].firstElementChild;

describe("copying the panel", () => {
  test("Ctrl+A with the focus in the panel, then a copy: every message of the view, folded ones too, as plain text", async () => {
    const page = await foldedDay();
    const scroller = page.evaluate("velmora_page").scroller();
    scroller.focus();
    assert.equal(page.document.activeElement, scroller);
    assert.equal(selectAll(page, scroller), true);
    const selection = page.window.getSelection();
    assert.ok(page.panel().contains(selection.anchorNode) && page.panel().contains(selection.focusNode),
      "nothing around the panel is selected");
    const { prevented, given } = copy(page);
    assert.equal(prevented, true);
    assert.deepEqual(Object.keys(given), ["text/plain"], "no markup flavour");
    assert.equal(given["text/plain"], SHOWN_12.join("\n\n"));
    assert.deepEqual(page.errors, []);
    page.close();
  });

  test("Ctrl+A leaves a field, and a page whose focus and pointer are elsewhere, to the engine", async () => {
    const page = await foldedDay();
    const field = page.byId("search");
    field.focus();
    assert.equal(selectAll(page, field), false);
    field.blur();
    assert.equal(selectAll(page, page.document.body), false);
    page.dayButton(13).focus();
    assert.equal(selectAll(page, page.dayButton(13)), false);
    page.close();
  });

  test("the panel's keys scroll it, and with Shift are left to the engine, which extends the selection", async () => {
    const page = await foldedDay();
    for (const key of ["ArrowUp", "ArrowDown", "PageUp", "PageDown", "Home", "End"]) {
      for (const shiftKey of [false, true]) {
        const event = new page.window.KeyboardEvent("keydown", { key, shiftKey, bubbles: true, cancelable: true });
        page.document.body.dispatchEvent(event);
        assert.equal(event.defaultPrevented, !shiftKey, `${shiftKey ? "Shift+" : ""}${key}`);
      }
    }
    page.close();
  });

  test("a selection copies from its first character to its last, folded groups between taken whole", async () => {
    const page = await foldedDay();
    const panel = page.panel();
    const groups = page.groups();
    // The third group comes into view: the second stays folded between.
    page.sight(groups[2]);
    const text = (k, at) => inner(page, k).childNodes[at];
    const cases = [
      // [what, start point, end point, expected]
      ["inside two texts, a folded group between",
        () => [text(1, 0), 5], () => [text(52, 2), 4],
        [SHOWN_12[1].slice(5), ...SHOWN_12.slice(2, 52),
          "(Midship Ward, 10:02:28) Edith Marlowe : Li"]],
      ["from the name to a line break of the same block",
        () => [inner(page, 0).querySelector(".chat_name").firstChild, 6], () => [inner(page, 0), 4],
        ["Marlowe : Good evening.\n"]],
      ["from the panel's start to the end of a folded group",
        () => [panel, 0], () => [groups[1], 0], SHOWN_12.slice(0, 50)],
      ["from a folded group to the panel's end", () => [groups[1], 0], () => [panel, 3], SHOWN_12.slice(25)],
      ["a block's end to the next block's start: nothing of either but their break",
        () => [page.blocks()[2], 2], () => [page.blocks()[4], 0], [SHOWN_12[3]]],
    ];
    for (const [what, start, end, expected] of cases) {
      page.window.getSelection().setBaseAndExtent(...start(), ...end());
      assert.equal(copy(page).given["text/plain"], expected.join("\n\n"), what);
    }
    page.close();
  });

  test("a selection that begins above the panel keeps that text first; one that misses the panel is the engine's", async () => {
    const page = await foldedDay();
    const selection = page.window.getSelection();
    const above = page.byId("reading_mode").firstChild;
    selection.setBaseAndExtent(above, 0, inner(page, 1).firstChild, 3);
    const { prevented, given } = copy(page);
    assert.equal(prevented, true);
    assert.equal(given["text/plain"], "Expand\n\n" + SHOWN_12[0] + "\n\n(D", "a blank at its edge dropped");
    assert.equal(selection.anchorNode, above, "the reader's selection stays");
    assert.equal(selection.focusNode, inner(page, 1).firstChild);
    assert.equal(selection.focusOffset, 3);

    selection.selectAllChildren(page.byId("history_status"));
    assert.deepEqual(copy(page), { prevented: false, given: {} });
    page.close();
  });

  test("a day narrowed to a player copies that player's messages only", async () => {
    const page = await foldedDay();
    page.choose("player", IVAN_ID);
    await page.settled();
    const scroller = page.evaluate("velmora_page").scroller();
    scroller.focus();
    selectAll(page, scroller);
    const ivan = SHOWN_12.filter((shown) => / Ivan Petrov[: ]/.test(shown));
    assert.equal(ivan.length, 35);
    assert.equal(copy(page).given["text/plain"], ivan.join("\n\n"));
    page.close();
  });
});

describe("copying a view across days", () => {
  const across = (shown) => shown.replace(/^\(([^,]+), /, (_, place) => `(${place}, ${"12 Nov."} `);

  test("all days: each block with its day, each day opened by its line", async () => {
    const page = await openLoadedPage(LOG, { sightings: true });
    page.click(page.byId("all_days"));
    await page.settled();
    const scroller = page.evaluate("velmora_page").scroller();
    scroller.focus();
    selectAll(page, scroller);
    const expected = ["— 12 of Nov. —\n" + across(SHOWN_12[0]), ...SHOWN_12.slice(1).map(across),
      "— 13 of Nov. —\n(D Deck Reception Room, 13 Nov. 00:01:00) Ivan Petrov: Next day.\n    Two lines",
      "(Loading area, 13 Nov. 00:02:00) Edith Marlowe : Last."];
    assert.equal(copy(page).given["text/plain"], expected.join("\n\n"));
    page.close();
  });

  test("search results: marked matches copy as their text, from inside a mark and from a day's line", async () => {
    const page = await openLoadedPage(LOG, { sightings: true });
    const field = page.byId("search");
    field.value = "line";
    field.dispatchEvent(new page.window.Event("input", { bubbles: true }));
    await page.settled();
    const blocks = [...page.panel().querySelectorAll(".chat_message[data-record]")];
    const days = [...page.panel().querySelectorAll(".chat_day")];
    assert.equal(page.window.velmora_page.view().count, 68);
    assert.equal(blocks.length, 10, "only the group in view is built");
    const mark = blocks[2].querySelector("mark");
    assert.equal(mark.textContent, "Line");
    const selection = page.window.getSelection();
    selection.setBaseAndExtent(mark.firstChild, 2, days[0].firstChild, 0);
    const fifth = across(SHOWN_12[5]);
    assert.equal(copy(page).given["text/plain"], ["— 12 of Nov. —\n" + across(SHOWN_12[2]), across(SHOWN_12[4]),
      fifth.slice(0, fifth.indexOf("Line") + 2)].join("\n\n"), "backwards, from the day line's start");
    selection.setBaseAndExtent(days[0].firstChild, 2, blocks[1].firstElementChild.firstChild, "(Midship Ward".length);
    assert.equal(copy(page).given["text/plain"], "12 of Nov. —\n" + across(SHOWN_12[2]) + "\n\n(Midship Ward");
    page.close();
  });
});

describe("a copy of many messages", () => {
  // A day of more messages than the page copies at once, more than a
  // megabyte of text, which the shell takes in parts.
  const WORDS = "Письмо ".repeat(40).trim();
  const MANY = Array.from({ length: 2100 }, (_, k) => [
    [100 + k, { ...(k % 2 ? IVAN : EDITH), locationId: "162", message: `Line ${k} ${WORDS}` }],
    `(Midship Ward, ${String(10 + Math.floor((100 + k) / 3600)).padStart(2, "0")}:` +
      `${String(Math.floor((100 + k) / 60) % 60).padStart(2, "0")}:${String((100 + k) % 60).padStart(2, "0")}) ` +
      `${k % 2 ? "Ivan Petrov" : "Edith Marlowe "}: Line ${k} ${WORDS}`,
  ]);

  test("goes to the shell's clipboard command as UTF-8, made in slices; a newer copy replaces one being made", async () => {
    const page = await openLoadedPage(MANY.map(([entry]) => entry), { sightings: true });
    const written = [];
    page.window.TextEncoder = TextEncoder;
    // The shell's commands as the page calls them: parts kept, then written.
    let kept = [];
    let appended = 0;
    const answered = () => new Promise((resolve) => setTimeout(() => resolve(null), 1));
    page.window.velmora = { clipboard: {
      appendText: (bytes) => {
        appended++;
        kept.push(new Uint8Array(bytes));
        return answered();
      },
      writeText: (bytes) => {
        written.push(Buffer.concat([...kept, new Uint8Array(bytes)]));
        kept = [];
        return answered();
      },
    } };
    const scroller = page.evaluate("velmora_page").scroller();
    scroller.focus();
    assert.equal(selectAll(page, scroller), true);
    const first = copy(page);
    const second = copy(page);
    for (const made of [first, second]) {
      assert.equal(made.prevented, true);
      assert.deepEqual(made.given, {}, "nothing is given to the copy event itself");
    }
    await page.settled();
    for (let turn = 0; written.length === 0 && turn < 1000; turn++) await new Promise((resolve) => setTimeout(resolve, 1));
    assert.equal(written.length, 1, "the copy that the second replaced is never written");
    assert.ok(appended > 0, "sent in parts");
    assert.equal(new TextDecoder("utf-8", { fatal: true }).decode(written[0]), MANY.map(([, shown]) => shown).join("\n\n"));
    assert.deepEqual(page.errors, []);
    page.close();
  });
});
