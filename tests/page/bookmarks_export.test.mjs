// The bookmarks written out: each form holds every bookmark's day, clock,
// place, speaker, message, note and link; a bookmark not found keeps what
// it remembered; what the data holds is never taken as markup.
import { test } from "node:test";
import assert from "node:assert/strict";
import { BookmarksDocument } from "../../page/bookmarks_export.js";

const ITEMS = [
  { record: 812, day: 15, clock: "14:02:31", place: "Engine Room", speaker: "Matthew Lowe",
    message: ["Keep *steam* up <b>now</b>", "# and the pumps"], note: "the promise [1]", created: "2027-01-03T22:41:07Z",
    link: "velmora-voyage:view=15&at=812" },
  { record: 9, day: 15, clock: "15:00:00", place: null, speaker: "Ivan Petrov", message: [], note: "",
    created: "2027-01-03T22:42:00Z", link: "velmora-voyage:view=15&at=9" },
  { record: 40000, day: 21, clock: "09:00:00", place: "Boat Deck", speaker: "Edith Marlowe", message: ["Boats away."],
    note: "two\nlines", created: "2027-01-03T22:43:00Z", link: "velmora-voyage:view=21&at=40000" },
];

test("Markdown: a heading per day and per bookmark, the message quoted, the note, the link; its own characters escaped", () => {
  const text = BookmarksDocument(ITEMS, "markdown");
  assert.equal(text, [
    "# Bookmarks · 3 bookmarks\n",
    "## 15 of Nov.\n",
    "### 14:02:31 · Engine Room · Matthew Lowe\n",
    "> Keep \\*steam\\* up \\<b\\>now\\</b\\>  \n> \\# and the pumps\n",
    "Note: the promise \\[1\\]\n",
    "<velmora-voyage:view=15&at=812>\n",
    "### 15:00:00 · not found · Ivan Petrov\n",
    "<velmora-voyage:view=15&at=9>\n",
    "## 21 of Nov.\n",
    "### 09:00:00 · Boat Deck · Edith Marlowe\n",
    "> Boats away.\n",
    "Note: two  \nlines\n",
    "<velmora-voyage:view=21&at=40000>\n",
  ].join("\n"));
});

test("plain text, web page and JSON hold the same, the web page with every text escaped", () => {
  const plain = BookmarksDocument(ITEMS, "text");
  assert.ok(plain.startsWith("Bookmarks · 3 bookmarks\n\n15 of Nov. · 14:02:31 · Engine Room · Matthew Lowe\n" +
    "Keep *steam* up <b>now</b>\n# and the pumps\nNote: the promise [1]\nvelmora-voyage:view=15&at=812\n\n"), plain);
  assert.ok(plain.includes("15 of Nov. · 15:00:00 · not found · Ivan Petrov\nvelmora-voyage:view=15&at=9\n"), plain);

  const page = BookmarksDocument(ITEMS, "html");
  assert.ok(page.startsWith("<!DOCTYPE html>"));
  assert.ok(page.includes("Keep *steam* up &lt;b&gt;now&lt;/b&gt;"), page);
  assert.ok(!page.includes("<b>"), page);
  assert.ok(page.includes('<a href="velmora-voyage:view=15&amp;at=812">'), page);
  assert.equal(page.match(/<h2 class="day">/g).length, 2);
  assert.ok(page.trimEnd().endsWith("</html>"));

  const data = JSON.parse(BookmarksDocument(ITEMS, "json"));
  assert.equal(data.format, 1);
  assert.deepEqual(data.bookmarks.map((b) => [b.record, b.found, b.place, b.message, b.note, b.link]), [
    [812, true, "Engine Room", "Keep *steam* up <b>now</b>\n# and the pumps", "the promise [1]", "velmora-voyage:view=15&at=812"],
    [9, false, null, "", "", "velmora-voyage:view=15&at=9"],
    [40000, true, "Boat Deck", "Boats away.", "two\nlines", "velmora-voyage:view=21&at=40000"],
  ]);
  assert.deepEqual(Object.keys(data.bookmarks[0]), ["record", "day", "clock", "place", "speaker", "message", "note", "created", "link", "found"]);
});
