// The scan of the search index: which messages hold every term, imported
// without a page.
import { test } from "node:test";
import assert from "node:assert/strict";
import { BuildSearchIndex, NewScan, ScanSome } from "../../page/search_index.js";

function Scan(haystacks, terms, deadline = Infinity) {
  const index = BuildSearchIndex(haystacks.map((_, k) => k), haystacks);
  const scan = NewScan(terms);
  let slices = 1;
  while (!ScanSome(scan, index, deadline)) slices++;
  return { found: scan.found, slices: slices };
}

test("a message is found when it holds every term, wherever the others stand", () => {
  const haystacks = ["ward night", "night", "ward", "night ward ward", "engine", "ward engine night"];
  const cases = [
    // [terms, longest first as the search gives them, found]
    [["ward"], [0, 2, 3, 5]],
    [["night", "ward"], [0, 3, 5]],
    // The second term only before the first's messages, then only after.
    [["engine", "ward"], [5]],
    [["ward", "engine"], [5]],
    [["ward", "boiler"], []],
    [["night", "ward", "engine"], [5]],
    // A term never runs from one message into the next.
    [["night ward"], [3]],
    [["ward night"], [0]],
    [["t w"], [3]],
  ];
  for (const [terms, found] of cases) assert.deepEqual(Scan(haystacks, terms).found, found, terms.join("|"));
});

test("a scan that runs out of time resumes where it stopped and finds the same", () => {
  const haystacks = [];
  for (let k = 0; k < 2000; k++) haystacks.push(k % 7 === 0 ? "rain and wind" : k % 3 === 0 ? "wind" : "rain");
  const whole = Scan(haystacks, ["rain", "wind"]);
  const sliced = Scan(haystacks, ["rain", "wind"], -Infinity);
  assert.equal(whole.found.length, 286);
  assert.ok(sliced.slices > 1);
  assert.deepEqual(sliced.found, whole.found);
});
