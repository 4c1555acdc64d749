// The benchmark's measures of agreement between two partitions into scenes,
// on partitions small enough to work out by hand.
import { test } from "node:test";
import assert from "node:assert/strict";
import { SceneAgreement } from "../../bench/scenes/measures.mjs";

function Close(actual, expected, what) {
  assert.ok(Math.abs(actual - expected) < 1e-9, `${what}: ${actual}, not ${expected}`);
}

test("agreement measures of small partitions", () => {
  const entropy = (...shares) => -shares.reduce((sum, p) => sum + p * Math.log(p), 0);
  const cases = [
    // [what, reference, found, one-to-one, [precision, recall], 1 - VI / log n]
    ["the same scenes", [["a", "b", "c"], ["d", "e"]], [["d", "e"], ["a", "b", "c"]], 1, [1, 1], 1],
    ["all in one", [["a", "b", "c"], ["d", "e"]], [["a", "b", "c", "d", "e"]], 3 / 5, [0, 0],
      1 - entropy(3 / 5, 2 / 5) / Math.log(5)],
    // The largest overlap first (a, b, c) would pair 3; the best pairing is 2 + 2.
    ["the best pairing, not the greedy one", [["a", "b", "c", "d", "e"], ["f", "g"]], [["a", "b", "c", "f", "g"], ["d", "e"]],
      4 / 7, [0, 0], null],
    // Found keys beyond the reference are dropped; a reference key found in
    // no scene is a scene of its own, which exact match does not count.
    ["what the reference leaves out and what was not found", [["a", "b"], ["c", "d"], ["e"]], [["a", "b", "x"], ["c"]],
      4 / 5, [1, 1 / 2], null],
  ];
  for (const [what, reference, found, oneToOne, [precision, recall], vi] of cases) {
    const figures = SceneAgreement(reference, found);
    Close(figures.one_to_one, oneToOne, what + ", one-to-one");
    Close(figures.precision, precision, what + ", precision");
    Close(figures.recall, recall, what + ", recall");
    Close(figures.f1, precision + recall === 0 ? 0 : 2 * precision * recall / (precision + recall), what + ", F1");
    if (vi !== null) Close(figures.vi_score, vi, what + ", 1 - VI / log n");
  }
});
