// What the page tells the shell's reader's menu when it is about to open
// (the `reader_menu` script message): the block under it, with its record
// and its speaker, or nothing when no block is under it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { listValues, openLoadedPage } from "./harness.mjs";

const [EDITH_ID, IVAN_ID] = listValues("player").filter((value) => value !== "0");
const EDITH = { id: EDITH_ID, name: "Edith  Marlowe ", color: "#1a2b3c" };
const IVAN = { id: IVAN_ID, name: "Ivan<br>Petrov", color: "#0e7752" };
const LOG = [
  [43, { ...EDITH, locationId: "1", message: "Good evening." }],
  [60, { ...IVAN, locationId: 11, message: "/me waves." }],
  [70, { ...EDITH, locationId: "2004", message: "Row, row." }],
];

// The page as the application's window holds it: a `reader_menu` handler
// that records what it is given. The engine's innerText is the text as
// shown; jsdom has none, and textContent stands for it here.
async function openWithMenu() {
  const page = await openLoadedPage(LOG);
  const posted = [];
  page.window.webkit = { messageHandlers: { reader_menu: { postMessage: (message) => posted.push(message) } } };
  Object.defineProperty(page.window.HTMLElement.prototype, "innerText", {
    get() { return this.textContent; }, configurable: true,
  });
  return { page, posted };
}

function openMenuOn(page, target) {
  target.dispatchEvent(new page.window.MouseEvent("mousedown", { bubbles: true, button: 2 }));
  target.dispatchEvent(new page.window.MouseEvent("contextmenu", { bubbles: true, cancelable: true }));
}

test("a menu over a block names its record, its speaker's id and name as shown, and its text", async () => {
  const { page, posted } = await openWithMenu();
  const blocks = page.blocks();
  assert.equal(blocks.length, LOG.length);
  for (const block of blocks) {
    const record = page.window.velmora_page.recordOf(block);
    const [, message] = LOG[record];
    openMenuOn(page, block.firstElementChild);
    const told = posted.pop();
    assert.equal(told.record, record);
    assert.equal(told.player, Number(message.id));
    assert.equal(told.name, message.name.replace("<br>", "\n"));
    assert.equal(told.text, block.firstElementChild.textContent);
  }
  page.close();
});

test("a menu outside every block names no block, only the view's link and the reader's choice", async () => {
  const { page, posted } = await openWithMenu();
  openMenuOn(page, page.byId("day_buttons"));
  assert.equal(posted.length, 1);
  assert.deepEqual(Object.keys(posted[0]), ["view_link", "readable_colours"]);
  assert.match(posted[0].view_link, /^velmora-voyage:view=12/);
  assert.equal(posted[0].readable_colours, false);
  page.window.velmora_shell.toggleReadableColours();
  openMenuOn(page, page.blocks()[0].firstElementChild);
  assert.equal(posted[1].readable_colours, true, "over a block too, as it now stands");
  page.close();
});
