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

test("a slice whose message is lost on its way is started over a new channel", async () => {
  // Ports whose first message never arrives, as when the engine's network
  // process ends while it carries it.
  const channels = [];
  let dropped = 0;
  globalThis.MessageChannel = class {
    constructor() {
      const port1 = { onmessage: null, close() { this.onmessage = null; } };
      const port2 = {
        postMessage() {
          if (dropped++ === 0) return;
          setTimeout(() => port1.onmessage?.(), 0);
        },
      };
      Object.assign(this, { port1, port2 });
      channels.push(this);
    }
  };
  try {
    const job = { rounds: 3 };
    RegisterSliceJob("copy", () => --job.rounds > 0);
    QueueSlice();
    const deadline = Date.now() + 2000;
    while (SliceQueued() && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 10));
    assert.equal(job.rounds, 0, "the job never ran to its end");
    assert.equal(channels.length, 2);
    assert.equal(channels[0].port1.onmessage, null, "the channel that lost its message is closed");
  } finally {
    delete globalThis.MessageChannel;
  }
});
