// Injected by the benchmark at the start of every document of its window:
// marks of the page's start-up and a stopwatch for redraws, read back by the
// benchmark through window.__velmora_bench. Times are in milliseconds; the
// start-up marks are performance.timeOrigin + performance.now(), on the same
// clock as the benchmark's own (CLOCK_REALTIME).
(() => {
  "use strict";
  // Blocks of the first day that the page shows; 0 for a page without them.
  const FIRST_DAY_BLOCKS = @FIRST_DAY_BLOCKS@;
  const BLOCKS = "#history_chat .chat_message > .chat_message";

  const epoch = () => performance.timeOrigin + performance.now();
  const scroller = () =>
    document.querySelector("#history_chat .simplebar-content-wrapper") || document.getElementById("history_chat");

  // Calls `then` once the frame after this call has been rendered: the next
  // animation frame, then a task queued from it, which runs after that
  // frame's layout and paint.
  const channel = new MessageChannel();
  const waiting = [];
  channel.port1.onmessage = () => waiting.shift()();
  function afterPaint(then) {
    requestAnimationFrame(() => {
      waiting.push(then);
      channel.port2.postMessage(null);
    });
  }

  // The blocks in the panel, kept up to date by a mutation observer at the
  // end of every task that changed the element tree: a block added on its
  // own counts one, anything else (removals, a group of blocks) makes it
  // count the panel afresh. A watcher waiting for a number of blocks gets
  // its time there, with the layout forced: the panel is then complete and
  // laid out, whenever the next frame comes.
  let blocks = 0;
  let watcher = null;
  const countPanel = () => document.querySelectorAll(BLOCKS).length;
  const isBlock = (node) => node.matches("div.chat_message") && node.firstElementChild !== null &&
    node.firstElementChild.matches(".chat_message");
  new MutationObserver((records) => {
    let added = 0;
    let recount = false;
    for (const record of records) {
      for (const node of record.removedNodes) if (node.nodeType === Node.ELEMENT_NODE) recount = true;
      for (const node of record.addedNodes) {
        if (node.nodeType !== Node.ELEMENT_NODE) continue;
        if (isBlock(node)) added++;
        else recount = true;
      }
    }
    blocks = recount ? countPanel() : blocks + added;
    if (watcher === null) return;
    if (!watcher.seen && (blocks > 0 || watcher.expected === 0)) {
      watcher.seen = true;
      requestAnimationFrame(watcher.onFrame);
    }
    if (watcher.laid_out === null && blocks === watcher.expected) {
      void scroller().scrollHeight;
      watcher.laid_out = performance.now();
      watcher.report();
    }
  }).observe(document, { childList: true, subtree: true });

  // Watches the panel from the next change of the element tree on, and
  // calls `done` with three times (performance.now()):
  //   frame:    the first animation frame with blocks in the panel;
  //   painted:  after that frame has been rendered (the next frame, then a task);
  //   laid_out: the panel holding `expected` blocks, laid out.
  // Nothing runs in between: no animation frame is asked for before the
  // panel has blocks, so that the watch costs the page nothing while it loads.
  function watch(expected, done, fail) {
    const times = { expected, seen: false, frame: null, painted: null, laid_out: null };
    const timeout = setTimeout(() => fail(new Error(`${blocks} blocks in the panel, ${expected} expected`)), 180000);
    times.report = () => {
      if (times.painted === null || times.laid_out === null) return;
      clearTimeout(timeout);
      watcher = null;
      done(times);
    };
    times.onFrame = () => {
      times.frame = performance.now();
      afterPaint(() => {
        times.painted = performance.now();
        times.report();
      });
    };
    watcher = times;
  }

  const bench = {};
  window.__velmora_bench = bench;

  // The page's requests: when each was sent, when its answer was complete,
  // and when the page's own load handler had run (a listener added after it).
  bench.requests = [];
  const open = XMLHttpRequest.prototype.open;
  const send = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.open = function (method, url, ...rest) {
    this.__velmora_bench_url = url;
    return open.call(this, method, url, ...rest);
  };
  XMLHttpRequest.prototype.send = function (...args) {
    const request = { url: this.__velmora_bench_url, sent: epoch(), complete: null, handled: null };
    bench.requests.push(request);
    this.addEventListener("readystatechange", () => {
      if (this.readyState === XMLHttpRequest.DONE) request.complete = epoch();
    });
    this.addEventListener("load", () => {
      request.handled = epoch();
    });
    return send.apply(this, args);
  };

  bench.loaded = new Promise((resolve) => window.addEventListener("load", () => resolve(epoch())));

  if (FIRST_DAY_BLOCKS > 0) {
    bench.launch = new Promise((resolve, reject) => {
      const toEpoch = (time) => performance.timeOrigin + time;
      watch(FIRST_DAY_BLOCKS, (times) => resolve({
        first_frame: toEpoch(times.frame), first_painted: toEpoch(times.painted), laid_out: toEpoch(times.laid_out),
      }), reject);
    });
  }

  // Runs `act` (a click, a change of a list) and resolves with the times
  // from just before it to the end of its event handler, to the first frame
  // with blocks, to that frame painted, and to `expected` blocks laid out.
  bench.measure = (act, expected) => new Promise((resolve, reject) => {
    const start = performance.now();
    act();
    const handler = performance.now() - start;
    watch(expected, (times) => resolve({
      handler, frame: times.frame - start, painted: times.painted - start, laid_out: times.laid_out - start,
    }), reject);
  });

  // The paint pipeline's own latency: a change that costs no layout (an
  // almost transparent outline around the panel, taken away again after),
  // timed to its frame and to that frame painted, as measure() times blocks.
  bench.paintFloor = () => new Promise((resolve) => {
    const panel = document.getElementById("history_chat");
    const start = performance.now();
    panel.style.outline = "1px solid rgba(0, 0, 0, 0.02)";
    requestAnimationFrame(() => {
      const frame = performance.now() - start;
      afterPaint(() => {
        const painted = performance.now() - start;
        panel.style.outline = "";
        resolve({ frame, painted });
      });
    });
  });

  bench.clickDay = (day) => document.querySelector(`.deck_button[data-day="${day}"]`).click();
  bench.choose = (list, value) => {
    const element = document.getElementById(list);
    element.value = String(value);
    if (element.value !== String(value)) throw new Error(`the list ${list} has no option ${value}`);
    element.dispatchEvent(new Event("change"));
  };

  // The floors of the data path, in a page of its own: the chat log through
  // the scheme alone, and JSON.parse of it alone.
  bench.transfer = async () => {
    const start = performance.now();
    const response = await fetch("json/history.json");
    const buffer = await response.arrayBuffer();
    const transfer = performance.now() - start;
    const text = new TextDecoder().decode(buffer);
    const parseStart = performance.now();
    const records = JSON.parse(text);
    const parse = performance.now() - parseStart;
    bench.records = records;  // kept, as the page keeps its log
    return { transfer, parse, bytes: buffer.byteLength, records: records.length };
  };

  // The same transfer as the page makes it: XMLHttpRequest and its text.
  bench.transferText = () => new Promise((resolve, reject) => {
    const start = performance.now();
    const request = new XMLHttpRequest();
    request.open("GET", "json/history.json");
    request.onload = () => resolve({ transfer: performance.now() - start, length: request.responseText.length });
    request.onerror = () => reject(new Error("the request failed"));
    request.send();
  });
})();
