// The message block's three forms, imported without a page: the markup of a
// day's panel and the text that copying gives must read the same, and the
// clock is found again in the text that stands before the name.
import { test } from "node:test";
import assert from "node:assert/strict";
import { BlockMarkup, BlockTail, BlockText, ClockInText, DaySeparatorMarkup, SpokenText, TailSpokenText, TextWithDay,
  AcrossDaysMarkup } from "../../page/message_block.js";

const NAMES = new Map([[11, ["D Deck, Reception"]], [7, ["Two", "lines"]]]);

// The text that a browser shows of a block's markup: tags dropped, "<br>" a
// line break, the three escapes undone.
function shownText(markup) {
  return markup.replace(/<br>/g, "\n").replace(/<[^>]*>/g, "")
    .replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&amp;/g, "&");
}

test("a day's block reads as its copied text, and its clock is found before the name", () => {
  const cases = [
    // [entry, name lines, text lines, copied text]
    [{ location: 11, clock: "10:00:43", action: false, color: null }, ["Matthew Lowe"], ["Keep him warm."],
      "(D Deck, Reception, 10:00:43) Matthew Lowe: Keep him warm."],
    [{ location: "11", clock: "23:59:59", action: true, color: "#1a2b3c" }, ["Ivan"], ["waves <b>&amp;</b>"],
      "(D Deck, Reception, 23:59:59) Ivan waves <b>&amp;</b>"],
    [{ location: 7, clock: "00:00:00", action: false, color: null }, ["A", "B"], ["one", "", "two"],
      "(Two\nlines, 00:00:00) A\nB: one\n\ntwo"],
    [{ location: 99, clock: "12:30:00", action: false, color: null }, ["X"], [""], "(99, 12:30:00) X: "],
  ];
  for (const [fields, name, text, copied] of cases) {
    const entry = { record: 3, day: 14, ...fields, tail: BlockTail(name, text, fields.action) };
    const markup = BlockMarkup(entry, NAMES);
    // The outer block ends with a line break after the inner one.
    assert.equal(shownText(markup), copied + "\n", copied);
    assert.equal(BlockText(entry, SpokenText({ name, text }, entry.action), NAMES, false), copied);
    assert.equal(BlockText(entry, TailSpokenText(entry.tail), NAMES, true),
      copied.replace(entry.clock, "14 Nov. " + entry.clock));
    assert.equal(TextWithDay(copied, entry), copied.replace(entry.clock, "14 Nov. " + entry.clock));
    // The text node before the name span: the last line of the location and the clock.
    const beforeName = shownText(markup.slice(0, markup.indexOf('<span class="chat_name">'))).split("\n").at(-1);
    const [start, end] = ClockInText(beforeName);
    assert.equal(beforeName.slice(start, end), entry.clock);
  }
  assert.match(BlockMarkup({ location: 11, clock: "10:00:00", color: "#1a2b3c", tail: "" }, NAMES),
    /^<div class="chat_message"><div class="chat_message" style="color: #1a2b3c; --dark-colour: #[0-9a-f]{6}; /);
});

test("the name and the text read back from the block's markup as they were shown", () => {
  const cases = [
    // [name lines, text lines, action]
    [["Matthew Lowe"], ["Keep him warm."], false],
    [["Ivan"], ["waves <b>&amp;</b>", "&lt;br&gt; <br> </span>"], true],
    // A field's own line feed shows as a blank; an empty line stays one.
    [["Edith\nMarlowe", "Jr."], ["one\ntwo", "", "three"], false],
    [["</span>"], [""], false],
  ];
  for (const [name, text, action] of cases) {
    assert.equal(TailSpokenText(BlockTail(name, text, action)), SpokenText({ name, text }, action), name.join("|"));
  }
});

test("no clock is found in text that is not a clock's place", () => {
  for (const text of ["(Ward, 10:00:43)", "(Ward 10:00:43) ", "(Ward, 1:00:43) ", ") ", "", "Ward, 10:00:43) x"]) {
    assert.equal(ClockInText(text), null, JSON.stringify(text));
  }
});

test("a block across days reads as its copied text, its marks exactly what matched, cut at the name's end", () => {
  const cases = [
    // [entry, name lines, text lines, terms, marked runs as shown]
    [{ location: 11, action: false, color: null }, ["Matthew Lowe"], ["Keep him warm."], ["lowe: keep"],
      ["Lowe", ": Keep"]],
    [{ location: 11, action: true, color: "#1a2b3c" }, ["Ivan"], ["waves <b>&amp;</b>"], ["<b>", "reception"],
      ["Reception", "<b>"]],
    [{ location: 7, action: false, color: null }, ["A", "B"], ["one", "", "two"], ["lines", "two"],
      ["Two", "lines", "two"]],
    [{ location: 99, action: false, color: null }, ["X"], ["no match"], [], []],
  ];
  for (const [fields, name, text, terms, marked] of cases) {
    const entry = { record: 3, day: 14, clock: "10:00:43", ...fields };
    const markup = AcrossDaysMarkup(entry, { name, text }, NAMES, terms);
    const copied = BlockText(entry, SpokenText({ name, text }, entry.action), NAMES, true);
    assert.equal(shownText(markup), copied + "\n", copied);
    assert.deepEqual([...markup.matchAll(/<mark>(.*?)<\/mark>/g)].map((found) => shownText(found[1])), marked, copied);
    assert.match(markup, /^<div class="chat_message" data-record="3"><div class="chat_message"/);
    assert.match(markup, /<a class="chat_clock" href="#" title="Show in its conversation">14 Nov\. 10:00:43<\/a>/);
  }
  assert.equal(shownText(DaySeparatorMarkup(14)), "— 14 of Nov. —");
});
