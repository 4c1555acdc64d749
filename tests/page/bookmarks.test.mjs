// Bookmarks, the reading position and links, in the page, against a
// stand-in for the shell's `bookmarks` group that keeps its list in memory
// and answers as the shell does.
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

// The shell's side: { calls, bookmarks, position, listeners } and the
// function that puts it on the page's window.
function StandInShell({ bookmarks = [], position = null } = {}) {
  const state = { calls: [], bookmarks: bookmarks.map((b) => ({ note: "", created: "2027-01-03T22:41:07Z", ...b })), position, listeners: [] };
  const listed = (extra = {}) => Promise.resolve({ bookmarks: structuredClone(state.bookmarks), notice: null, ...extra });
  const call = (name, run) => (args = {}) => {
    state.calls.push([name, args]);
    return run(args);
  };
  const api = {
    list: call("list", () => listed()),
    add: call("add", (args) => {
      const added = !state.bookmarks.some((b) => b.record === args.record);
      if (added) state.bookmarks.push({ ...args, note: args.note ?? "", created: "2027-01-03T22:41:07Z" });
      return listed({ added });
    }),
    restore: call("restore", (args) => {
      state.bookmarks.push(args.bookmark);
      return listed({ added: true });
    }),
    remove: call("remove", (args) => {
      const at = state.bookmarks.findIndex((b) => b.record === args.record);
      const removed = at < 0 ? null : state.bookmarks.splice(at, 1)[0];
      return listed({ removed });
    }),
    setNote: call("setNote", (args) => {
      state.bookmarks.find((b) => b.record === args.record).note = args.note;
      return listed();
    }),
    position: call("position", () => Promise.resolve(state.position)),
    keepPosition: call("keepPosition", (args) => {
      state.position = args;
      return Promise.resolve(null);
    }),
  };
  const install = (window) => {
    LaidOut(window);
    window.velmora = {
      bookmarks: api,
      event: { listen: (event, handler) => (state.listeners.push([event, handler]), Promise.resolve(() => {})) },
    };
  };
  return { state, install };
}

// A layout for jsdom, which has none: the panel's view 300 px high, its
// blocks 40 px each, one after the other, from the top of the view.
function LaidOut(window) {
  const rect = (top, height) => ({ top, bottom: top + height, left: 0, right: 500, width: 500, height, x: 0, y: top });
  const blocks = () => [...window.document.querySelectorAll(".chat_group > .chat_message")];
  window.HTMLElement.prototype.getBoundingClientRect = function () {
    if (this.matches(".chat_group > .chat_message")) return rect(blocks().indexOf(this) * 40, 40);
    if (this.matches(".chat_group") && this.firstElementChild !== null) {
      const all = blocks();
      return rect(all.indexOf(this.firstElementChild) * 40, this.children.length * 40);
    }
    if (this.matches(".simplebar-content-wrapper")) return rect(0, 300);
    return rect(0, 0);
  };
}

const turn = () => new Promise((resolve) => setTimeout(resolve, 0));
const key = (page, init) => page.document.dispatchEvent(new page.window.KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init }));
const notice = (page) => (page.byId("reader_notice").hidden ? "" : page.byId("reader_notice_text").textContent);
const marked = (page) => page.blocks().filter((b) => b.querySelector('.chat_bookmark[role="img"][aria-label="Bookmarked"]') !== null)
  .map((b) => b.textContent.split(": ").pop());

test("Ctrl+D bookmarks the message read, marks its block and says so; the shell's list marks the blocks at start", async () => {
  const shell = StandInShell({ bookmarks: [{ record: 1, day: 12, clock: "11:00:00", speaker: "Ivan Petrov" }] });
  const page = await openLoadedPage(LOG, { shell: shell.install });
  await turn();
  assert.deepEqual(marked(page), ["Evening, doctor."]);
  key(page, { key: "d", ctrlKey: true });
  await turn();
  const [name, args] = shell.state.calls.find(([n]) => n === "add");
  assert.equal(name, "add");
  assert.deepEqual(JSON.parse(JSON.stringify(args)), { record: 0, day: 12, clock: "10:00:43", speaker: "Edith Marlowe" });
  assert.equal(notice(page), "Bookmarked: 12 of Nov. · 10:00 · Loading area.");
  assert.deepEqual(marked(page), ["Good evening.", "Evening, doctor."]);
  key(page, { key: "d", ctrlKey: true });
  await turn();
  assert.equal(notice(page), "Already bookmarked: 12 of Nov. · 10:00 · Loading area.");
  // Another window's change, told by the shell's event.
  shell.state.bookmarks.splice(0, 1);
  const [[event, handler]] = shell.state.listeners;
  assert.equal(event, "bookmarks-changed");
  handler({});
  await turn();
  assert.deepEqual(marked(page), ["Good evening."]);
  assert.deepEqual(page.errors, []);
  page.close();
});

test("the Bookmarks view: by day, a jump from it, a note, and a removal undone", async () => {
  const shell = StandInShell({
    bookmarks: [
      { record: 3, day: 13, clock: "00:02:00", speaker: "Edith Marlowe", note: "day two begins" },
      { record: 0, day: 12, clock: "10:00:43", speaker: "Edith Marlowe" },
      // The log's record 1 is Ivan's at 11:00:00: this one no longer matches.
      { record: 1, day: 12, clock: "11:00:05", speaker: "Ivan Petrov" },
    ],
  });
  const page = await openLoadedPage(LOG, { shell: shell.install });
  await turn();
  key(page, { key: "b" });
  assert.equal(page.byId("bookmarks_view").hidden, false);
  await new Promise((r) => setTimeout(r, 400));
  assert.equal(page.window.location.hash, "#view=bookmarks");
  const items = () => [...page.document.querySelectorAll("#bookmarks_list h3, #bookmarks_list li")].map((e) =>
    e.matches("h3") ? e.textContent : [...e.childNodes].filter((n) => n.nodeName !== "BUTTON").map((n) => n.textContent).join("|"));
  assert.deepEqual(items(), [
    "12 of Nov.",
    "Loading area · 10:00:43 · Edith Marlowe: Good evening.",
    "not found|: 11:00:05 · Ivan Petrov (record 1)",
    "13 of Nov.",
    "Loading area · 00:02:00 · Edith Marlowe: Day two.|day two begins",
  ]);

  // A note: "Add note", typed, Enter.
  const item = (record) => page.document.querySelector(`#bookmarks_list li[data-record="${record}"]`);
  const button = (record, label) => [...item(record).querySelectorAll("button")].find((b) => b.textContent === label);
  page.click(button(0, "Add note"));
  const field = item(0).querySelector("textarea");
  assert.equal(page.document.activeElement, field);
  field.value = "where it starts";
  field.dispatchEvent(new page.window.KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));
  await turn();
  assert.deepEqual(JSON.parse(JSON.stringify(shell.state.calls.filter(([n]) => n === "setNote").map(([, a]) => a))),
    [{ record: 0, note: "where it starts" }]);
  assert.equal(item(0).querySelector(".bookmark_note").textContent, "where it starts");

  // Removed, then undone from the bar: the same bookmark, note and all.
  page.click(button(3, "Remove"));
  await turn();
  assert.equal(item(3), null);
  assert.equal(notice(page), "Bookmark removed.");
  page.click(page.byId("reader_notice_action"));
  await turn();
  assert.deepEqual(shell.state.calls.filter(([n]) => n === "restore").map(([, a]) => a.bookmark.note), ["day two begins"]);
  assert.notEqual(item(3), null);

  // A jump: the view closes and day 13 shows the message, marked.
  page.click(item(3).querySelector("a.bookmark_jump"));
  assert.equal(page.byId("bookmarks_view").hidden, true);
  assert.equal(page.evaluate("String(day)"), "13");
  assert.equal(page.document.querySelector(".chat_target").textContent.split(": ").pop(), "Day two.");
  assert.deepEqual(page.errors, []);
  page.close();
});

test("a link the window was opened with shows its message as a jump does; a bad one shows the first day and says why", async () => {
  const shell = StandInShell();
  const open = (link) => openLoadedPage(LOG, { shell: shell.install, url: PAGE_URL + "#open=" + encodeURIComponent(link) });
  let page = await open("velmora-voyage:view=13&at=2");
  assert.equal(page.evaluate("String(day)"), "13");
  assert.equal(page.document.querySelector(".chat_target").textContent.split(": ").pop(), "Still here, doctor.");
  assert.equal(notice(page), "");
  page.close();
  const cases = [
    ["velmora-voyage:view=45", "no day “45”"],
    ["velmora-voyage:view=13&at=99", "no message “99”"],
    ["velmora-voyage:view=12&colour=red", "unknown field “colour”"],
    ["https://example.org/", "it is no velmora-voyage: link"],
  ];
  // A message that the view does not hold: the view, and a bar that says so.
  page = await open("velmora-voyage:view=12&at=3");
  assert.equal(page.evaluate("String(day)"), "12");
  assert.equal(notice(page), "This link's message is not in the view it names (velmora-voyage:view=12&at=3).");
  page.close();
  for (const [link, fault] of cases) {
    page = await open(link);
    assert.equal(page.evaluate("String(day)"), "12", link);
    assert.equal(page.blocks().length, 2, link);
    assert.ok(notice(page).startsWith("This link cannot be opened: " + fault), notice(page));
    page.close();
  }
});

test("the reading position is kept as the reader reads, and the next start offers to continue there", async () => {
  const shell = StandInShell();
  let page = await openLoadedPage(LOG, { shell: shell.install });
  await new Promise((r) => setTimeout(r, 400));
  assert.deepEqual(shell.state.calls.filter(([n]) => n === "keepPosition"), [], "the start's own view is no position");
  page.click(page.dayButton("13"));
  await new Promise((r) => setTimeout(r, 400));
  assert.equal(shell.state.position.at, 2);
  assert.match(decodeURIComponent(shell.state.position.view), /^view=13&at=2,/);
  page.close();

  page = await openLoadedPage(LOG, { shell: shell.install });
  await turn();
  assert.equal(page.evaluate("String(day)"), "12", "the window opens at the first day as always");
  const offer = page.document.querySelector("#history_status a.status_offer");
  assert.equal(offer.textContent, "Continue reading: 13 of Nov. · 00:01 · D Deck Reception Room");
  key(page, { key: "r" });
  assert.equal(page.evaluate("String(day)"), "13");
  assert.equal(page.document.querySelector("#history_status a.status_offer"), null);
  assert.deepEqual(page.errors, []);
  page.close();
});

test("a long list opens with its first items and draws the rest in slices; a note redraws its own item only", async () => {
  const log = Array.from({ length: 120 }, (_, i) => [i * 60, { ...(i % 2 ? IVAN : EDITH), locationId: "1", message: `Line ${i}.` }]);
  const clock = (seconds) => new Date((36000 + seconds) * 1000).toISOString().slice(11, 19);
  const bookmarks = log.map(([time, message], record) => ({ record, day: 12, clock: clock(time), speaker: message.name }));
  const shell = StandInShell({ bookmarks });
  const page = await openLoadedPage(log, { shell: shell.install });
  await turn();
  key(page, { key: "b" });
  const items = () => [...page.document.querySelectorAll("#bookmarks_list li")];
  assert.ok(items().length < bookmarks.length, "all drawn before the first frame");
  await page.settled();
  assert.deepEqual(items().map((item) => Number(item.getAttribute("data-record"))), bookmarks.map((b) => b.record));
  const before = items();
  page.click([...before[70].querySelectorAll("button")].find((b) => b.textContent === "Add note"));
  const field = before[70].isConnected ? null : items()[70].querySelector("textarea");
  assert.notEqual(field, null);
  field.value = "seventy";
  field.dispatchEvent(new page.window.KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));
  await turn();
  const after = items();
  assert.equal(after[70].querySelector(".bookmark_note").textContent, "seventy");
  assert.deepEqual(after.map((item, i) => item === before[i]).filter((same) => !same).length, 1);
  page.close();
});
