// The text of a stretch of a view, made at once or slice by slice, imported
// without a page.
import { test } from "node:test";
import assert from "node:assert/strict";
import { JoinedPieces, NewViewText, ViewTextPieces, ViewTextSome } from "../../page/copy_text.js";

// Each text is given as pieces of up to three characters, so that a place
// may fall inside any piece.
function Text(texts, first, last, deadline) {
  const job = NewViewText((at, into) => into.push(...texts[at].match(/.{1,3}/gs) ?? []), first, last);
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
