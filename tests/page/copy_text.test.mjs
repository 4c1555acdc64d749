// The text of a stretch of a view, made at once or slice by slice, imported
// without a page.
import { test } from "node:test";
import assert from "node:assert/strict";
import { JoinedPieces, MessageText, NewViewText, ViewTextPieces, ViewTextSome } from "../../page/copy_text.js";

// Each text is a block without a lead.
function Text(texts, first, last, deadline) {
  const job = NewViewText((at) => ({ lead: "", block: texts[at] }), first, last);
  let slices = 1;
  while (ViewTextSome(job, deadline)) slices++;
  return { text: ViewTextPieces(job).join(""), slices };
}

test("a stretch reads the same made at once or in slices, its empty ends dropped", () => {
  const texts = Array.from({ length: 300 }, (_, k) => `block ${k}`);
  const whole = (from, to) => texts.slice(from, to + 1).join("\n\n");
  const cases = [
    // [first, last, text]
    [{ entry: 0, offset: 0 }, { entry: 299, offset: null }, whole(0, 299)],
    [{ entry: 5, offset: 3 }, { entry: 200, offset: 4 }, "ck 5\n\n" + whole(6, 199) + "\n\nbloc"],
    // A boundary at the end of one block or the start of the next takes nothing of it.
    [{ entry: 9, offset: 7 }, { entry: 250, offset: 0 }, whole(10, 249)],
    [{ entry: 4, offset: 2 }, { entry: 4, offset: 5 }, "ock"],
    [{ entry: 4, offset: 7 }, { entry: 5, offset: 0 }, ""],
  ];
  for (const [first, last, text] of cases) {
    const atOnce = Text(texts, first, last, Infinity);
    const sliced = Text(texts, first, last, -Infinity);
    assert.equal(atOnce.text, text, JSON.stringify([first, last]));
    assert.equal(sliced.text, text, JSON.stringify([first, last]));
    assert.equal(atOnce.slices, 1);
  }
  assert.ok(Text(texts, { entry: 0, offset: 0 }, { entry: 299, offset: null }, -Infinity).slices > 1);
});

test("texts given as pieces join as their texts join with an empty line, empty ones left out", () => {
  const cases = [
    // [texts as pieces, joined]
    [[["before"], ["a", "\n\n", "b"], ["after"]], "before\n\na\n\nb\n\nafter"],
    [[[], ["a", "\n\n", "b"], []], "a\n\nb"],
    [[[""], [], ["after"]], "after"],
    [[["before"], [""], []], "before"],
    [[[], [], []], ""],
  ];
  for (const [texts, joined] of cases) {
    assert.equal(JoinedPieces(texts).join(""), joined, JSON.stringify(texts));
    assert.equal(JoinedPieces(texts).join(""), texts.map((text) => text.join("")).filter((t) => t !== "").join("\n\n"));
  }
});

test("a message reads as the screen shows it, its further lines indented", () => {
  const cases = [
    // [block as the page holds it, as copied]
    ["(Ward, 10:00:00) Oliver  Jennings : two  blanks", "(Ward, 10:00:00) Oliver Jennings : two blanks"],
    ["(Ward, 10:00:00) A: one \n  two\r\f", "(Ward, 10:00:00) A: one\n    two"],
    ["(Ward, 10:00:00) A: before\n\nafter", "(Ward, 10:00:00) A: before\n    \n    after"],
    ["(Ward, 10:00:00) A: ends in a break\n", "(Ward, 10:00:00) A: ends in a break\n"],
    ["  (Ward, 10:00:00) A:\u00a0\u00a0kept ", "(Ward, 10:00:00) A:\u00a0\u00a0kept"],
  ];
  for (const [block, copied] of cases) assert.equal(MessageText(block), copied, JSON.stringify(block));
});

test("a stretch's boundaries fall in a message's text as the page holds it, a day's line before it", () => {
  const parts = [
    { lead: "— 12 of Nov. —\n", block: "(A, 12 Nov. 10:00:00) Oliver  Jennings: one\n\ntwo" },
    { lead: "— 13 of Nov. —\n", block: "(B, 13 Nov. 10:00:00) X: three" },
  ];
  const text = (first, last) => {
    const job = NewViewText((at) => parts[at], first, last);
    ViewTextSome(job, Infinity);
    return ViewTextPieces(job).join("");
  };
  const start = parts[0].lead.length;
  const cases = [
    [{ entry: 0, offset: 0 }, { entry: 1, offset: null },
      "— 12 of Nov. —\n(A, 12 Nov. 10:00:00) Oliver Jennings: one\n    \n    two\n\n— 13 of Nov. —\n(B, 13 Nov. 10:00:00) X: three"],
    // From inside the day's line; to inside the next day's line.
    [{ entry: 0, offset: 2 }, { entry: 1, offset: 4 },
      "12 of Nov. —\n(A, 12 Nov. 10:00:00) Oliver Jennings: one\n    \n    two\n\n— 13"],
    // From the name's second blank, past the block's start.
    [{ entry: 0, offset: start + "(A, 12 Nov. 10:00:00) Oliver ".length }, { entry: 0, offset: null },
      "Jennings: one\n    \n    two"],
  ];
  for (const [first, last, expected] of cases) assert.equal(text(first, last), expected, JSON.stringify([first, last]));
});
