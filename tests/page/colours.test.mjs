// Every message colour of the data set in the dark and the high-contrast
// styles, with "Readable colours" on the parchment, on paper, and inside a
// search's mark in each style: readable against its ground by the WCAG 2
// ratio, no more changed than that asks, and of the speaker's hue. Luminance and hue are computed
// here with the textbook formulas, apart from the module's own.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { DecodeMessage, MessageColour } from "../../page/records.js";
import {
  CONTRAST_DARK_GROUND, CONTRAST_LIGHT_GROUND, CONTRAST_MARK_GROUND, DARK_GROUND, DARK_MARK_GROUND,
  MARK_GROUND, PAPER_GROUND, PARCHMENT_GROUND, SHOWN_COLOURS, StyleColours,
} from "../../page/contrast.js";

const LOG = new URL("../../src/json/history.json", import.meta.url);

function dataColours() {
  const colours = new Set();
  for (const record of JSON.parse(readFileSync(LOG, "utf8"))) {
    if (!record) break;
    const message = DecodeMessage(record.message);
    const colour = message === null ? null : MessageColour(message.color);
    if (colour !== null) colours.add(colour.toLowerCase());
  }
  return [...colours];
}

function rgb(hex) {
  return [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16) / 255);
}

function luminance(hex) {
  const [r, g, b] = rgb(hex).map((c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

function ratio(a, b) {
  const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (high + 0.05) / (low + 0.05);
}

// The hue angle and the chroma (max - min) of the RGB cube.
function hue(hex) {
  const [r, g, b] = rgb(hex);
  const max = Math.max(r, g, b);
  const chroma = max - Math.min(r, g, b);
  if (chroma === 0) return { angle: 0, chroma };
  const sector = max === r ? (g - b) / chroma : max === g ? (b - r) / chroma + 2 : (r - g) / chroma + 4;
  return { angle: (sector * 60 + 360) % 360, chroma };
}

function hueDistance(a, b) {
  const d = Math.abs(a - b) % 360;
  return Math.min(d, 360 - d);
}

const STYLES = [
  // [style, ground, least ratio]
  ["dark", DARK_GROUND, 4.5],
  ["contrast_light", CONTRAST_LIGHT_GROUND, 7],
  ["contrast_dark", CONTRAST_DARK_GROUND, 7],
  ["readable", PARCHMENT_GROUND, 4.5],
  ["paper", PAPER_GROUND, 4.5],
  ["mark", MARK_GROUND, 4.5],
  ["dark_mark", DARK_MARK_GROUND, 4.5],
  ["contrast_light_mark", CONTRAST_MARK_GROUND, 7],
  ["contrast_dark_mark", CONTRAST_MARK_GROUND, 7],
];

test("each colour shown has its ground and ratio here, and black or white reaches that ratio on it", () => {
  assert.deepEqual(SHOWN_COLOURS.map(([name]) => name).sort(), STYLES.map(([name]) => name).sort());
  for (const [style, ground, least] of STYLES) {
    assert.ok(Math.max(ratio("#000000", ground), ratio("#ffffff", ground)) >= least, `${style} on ${ground}`);
  }
});

test("every colour of the data reads at its style's ratio, in its hue, changed no further than needed", () => {
  const colours = dataColours();
  assert.ok(colours.length > 100, `only ${colours.length} colours in the data`);
  assert.ok(luminance(DARK_GROUND) < 0.02, "the dark ground is dark");
  let moved = 0;
  for (const colour of colours) {
    const shown = StyleColours(colour);
    for (const [style, ground, least] of STYLES) {
      const got = shown[style];
      const label = `${colour} ${style} ${got}`;
      assert.match(got, /^#[0-9a-f]{6}$/, label);
      assert.ok(ratio(got, ground) >= least, `${label}: ${ratio(got, ground).toFixed(2)}`);
      if (ratio(colour, ground) >= least) {
        assert.equal(got, colour, `${label}: readable already, kept`);
        continue;
      }
      moved++;
      // Just enough: a step of the lightness is worth well under a tenth of the ratio here.
      assert.ok(ratio(got, ground) < least * 1.05, `${label}: ${ratio(got, ground).toFixed(2)}, beyond the need`);
      const before = hue(colour);
      const after = hue(got);
      // A grey has no hue; a nearly grey colour's hue moves with 8-bit rounding.
      if (before.chroma >= 0.1 && after.chroma >= 0.05) {
        assert.ok(hueDistance(before.angle, after.angle) <= 4,
          `${label}: hue ${before.angle.toFixed(1)} → ${after.angle.toFixed(1)}`);
      }
    }
  }
  assert.ok(moved > 0, "no colour needed a change: the test shows nothing");
});
