// What a bookmark remembers, when it is still found, how bookmarks group by
// day, and the links to views and messages.
import { test } from "node:test";
import assert from "node:assert/strict";
import { BookmarkFound, BookmarkOf, BookmarksByDay, LinkAddress, MessageLink, OpeningWords, PlaceText, ViewLink }
  from "../../page/bookmark_rules.js";

const ENTRY = { record: 812, day: 15, clock: "14:02:31" };

test("a bookmark is found while its record still holds the same day, clock and speaker", () => {
  const bookmark = BookmarkOf(ENTRY, "Matthew Lowe");
  assert.deepEqual(bookmark, { record: 812, day: 15, clock: "14:02:31", speaker: "Matthew Lowe" });
  const cases = [
    [ENTRY, "Matthew Lowe", true],
    [null, "Matthew Lowe", false],
    [{ ...ENTRY, day: 16 }, "Matthew Lowe", false],
    [{ ...ENTRY, clock: "14:02:32" }, "Matthew Lowe", false],
    [ENTRY, "Matthew  Lowe", false],
    [{ ...ENTRY, record: 813 }, "Matthew Lowe", false],
  ];
  for (const [entry, speaker, found] of cases) assert.equal(BookmarkFound(bookmark, entry, speaker), found, JSON.stringify([entry, speaker]));
});

test("bookmarks group by day in the order of the day, those not found beside their clock", () => {
  const mark = (record, day, clock) => ({ record, day, clock, speaker: "S" });
  const bookmarks = [mark(30, 16, "10:00:00"), mark(9, 12, "23:00:00"), mark(7, 12, "11:00:00"), mark(50, 12, "11:00:00"),
    mark(40, 16, "09:59:59")];
  const lost = new Set([7]);
  const days = BookmarksByDay(bookmarks, (b) => !lost.has(b.record));
  assert.deepEqual(days.map((d) => [d.day, d.bookmarks.map((i) => [i.bookmark.record, i.found])]), [
    [12, [[50, true], [7, false], [9, true]]],
    [16, [[40, true], [30, true]]],
  ]);
  assert.deepEqual(BookmarksByDay([], () => true), []);
});

test("opening words and the place of a message", () => {
  assert.equal(OpeningWords("  Keep him\n warm  "), "Keep him warm");
  const long = "Keep him warm and dry until the boat comes alongside, and tell the purser that we need more blankets now";
  const opening = OpeningWords(long);
  assert.ok(opening.endsWith("…") && opening.length <= 81, opening);
  assert.ok(long.startsWith(opening.slice(0, -1)), opening);
  assert.equal(OpeningWords("x".repeat(100)), "x".repeat(80) + "…");
  assert.equal(PlaceText(15, "14:02:31", "Engine Room"), "15 of Nov. · 14:02 · Engine Room");
});

test("links to a view and to a message, and the address a link names", () => {
  assert.equal(ViewLink("#view=15&location=3"), "velmora-voyage:view=15&location=3");
  assert.equal(MessageLink("#view=15&at=400,-12", 12345), "velmora-voyage:view=15&at=12345");
  assert.equal(MessageLink("view=all&q=lifeboat", 7), "velmora-voyage:view=all&q=lifeboat&at=7");
  const cases = [
    ["velmora-voyage:view=15&at=12345", { fragment: "view=15&at=12345" }],
    ["velmora-voyage://view=15", { fragment: "view=15" }],
    ["velmora-voyage:///view=bookmarks", { fragment: "view=bookmarks" }],
    ["VELMORA-VOYAGE:?view=all", { fragment: "view=all" }],
    [" velmora-voyage:#view=12 ", { fragment: "view=12" }],
    ["velmora-voyage:", { fault: "it names no view" }],
    ["https://example.org/view=15", { fault: "it is no velmora-voyage: link" }],
    ["view=15", { fault: "it is no velmora-voyage: link" }],
  ];
  for (const [link, address] of cases) assert.deepEqual(LinkAddress(link), address, link);
});
