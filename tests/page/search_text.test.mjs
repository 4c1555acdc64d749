// The search's reading of a query and its marks in a shown text, imported
// without a page.
import { test } from "node:test";
import assert from "node:assert/strict";
import { MatchRanges, QueryTerms } from "../../page/search_text.js";

test("a query reads as folded words and quoted phrases, each once", () => {
  const cases = [
    ["Good  EVENING good", ["good", "evening"]],
    ["\"is this  the way\" way", ["is this the way", "way"]],
    ["“Ёлка” ещё", ["елка", "еще"]],
    ["\"unclosed phrase", ["unclosed phrase"]],
    ["\u0001", []],
    ["  \"\" ", []],
  ];
  for (const [query, terms] of cases) assert.deepEqual(QueryTerms(query), terms, JSON.stringify(query));
});

test("marks cover each match in the shown text, across blanks and case changes that move it", () => {
  const cases = [
    // [text, terms, marked parts]
    ["Good evening, good night", ["good"], ["Good", "good"]],
    ["in   the\n ward", ["the ward"], ["the\n ward"]],
    ["ÐŸÐ Ёлка", ["елка"], ["Ёлка"]],
    // "İ" lower-cases to two characters: places still map back to the text.
    ["İstanbul ward", ["ward"], ["ward"]],
    ["😀 smile 😀", ["smile 😀"], ["smile 😀"]],
    ["abcabc", ["bca", "cab"], ["bcab"]],
    ["nothing here", ["ward"], []],
  ];
  for (const [text, terms, marked] of cases) {
    const parts = MatchRanges(text, terms).map(([start, end]) => text.slice(start, end));
    assert.deepEqual(parts, marked, JSON.stringify(text));
  }
});
