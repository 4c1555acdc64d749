// The scheduler's slices: the jobs run in the one order that slices.js
// states, whatever order the modules registered them in, and a job of no
// stated name is refused when it registers.
import { test } from "node:test";
import assert from "node:assert/strict";

// Node's own MessageChannel would keep the test process alive after the
// last slice; the scheduler's timer road does the same work.
delete globalThis.MessageChannel;
const { QueueSlice, RegisterSliceJob, SliceQueued } = await import("../../page/slices.js");

test("each slice runs the jobs in the stated order, and a job with work left brings the next slice", async () => {
  const ran = [];
  let save_rounds = 2;
  RegisterSliceJob("save", () => { ran.push("save"); return --save_rounds > 0; });
  RegisterSliceJob("decode", () => { ran.push("decode"); return false; });
  RegisterSliceJob("search", () => { ran.push("search"); return false; });
  QueueSlice();
  while (SliceQueued() || ran.length < 6) await new Promise((resolve) => setTimeout(resolve, 5));
  assert.deepEqual(ran, ["search", "decode", "save", "search", "decode", "save"]);
});

test("a job of no stated name is refused", () => {
  assert.throws(() => RegisterSliceJob("later", () => false), /no slice job named later/);
  assert.throws(() => RegisterSliceJob(10, () => false), /no slice job named 10/);
});
