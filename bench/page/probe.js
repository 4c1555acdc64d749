// Injected by the benchmark at the start of every document of its window:
// marks of the page's start-up and a stopwatch for redraws, read back by the
// benchmark through window.__velmora_bench. Times are in milliseconds; the
// start-up marks are performance.timeOrigin + performance.now(), on the same
// clock as the benchmark's own (CLOCK_REALTIME).
(() => {
  "use strict";
  // Blocks of the first day that the page shows; 0 for a page without them.
  const FIRST_DAY_BLOCKS = Number("@FIRST_DAY_BLOCKS@");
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
  const counter = new MutationObserver((records) => {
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
    if (watcher !== null) watcher.check();
  });
  counter.observe(document, { childList: true, subtree: true });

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
    times.check = () => {
      if (!times.seen && (blocks > 0 || expected === 0)) {
        times.seen = true;
        requestAnimationFrame(times.onFrame);
      }
      if (times.laid_out === null && blocks === expected) {
        void scroller().scrollHeight;
        times.laid_out = performance.now();
        times.report();
      }
    };
    watcher = times;
  }

  const noMatchShown = () => document.getElementById("history_status").textContent.startsWith("No message");

  // The page's handle (src: page/page_handle.js), there once the page's
  // script has run.
  const page = () => window.velmora_page;

  const inView = (element) => {
    const box = element.getBoundingClientRect();
    const view = scroller().getBoundingClientRect();
    return box.height > 0 && box.bottom > view.top && box.top < view.bottom;
  };

  // The panel at its end, showing the last block of the view laid out: the
  // last group neither folded nor empty.
  function lastBlockShown() {
    const panel = scroller();
    const group = document.querySelector("#history_chat .simplebar-content").lastElementChild;
    if (group === null || group.classList.contains("chat_folded") || group.lastElementChild === null) return false;
    const box = group.lastElementChild.getBoundingClientRect();
    const view = panel.getBoundingClientRect();
    return panel.scrollTop + panel.clientHeight >= panel.scrollHeight - 1 && box.top >= view.top &&
      box.bottom <= view.bottom + 1;
  }

  // Watches for the view that an action asks for: drawn is the end of the
  // task in which no search runs any more and the panel holds a new draw, or
  // the status says that nothing matched. Then, as watch() has them, the
  // first frame after that and that frame painted; and, with `settle`, laid
  // out: a view that the page fills whole (the view's fills_in_background)
  // when the panel holds all its blocks, layout forced ("all"), any other when the panel,
  // scrolled to its end at every frame from the paint on, shows its last
  // block laid out ("end"). With `target` (a log record), whether that
  // record's block is in view and marked once painted.
  function watchView(before, options, done, fail) {
    const view = { drawn: null, matches: null, frame: null, painted: null, laid_out: null, laid_out_by: null };
    const timeout = setTimeout(() => fail(new Error("the view was not drawn")), 180000);
    const finish = () => {
      if (view.painted === null || (view.laid_out_by !== null && view.laid_out === null)) return;
      clearTimeout(timeout);
      watcher = null;
      done(view);
    };
    const toEnd = () => {
      if (lastBlockShown()) {
        view.laid_out = performance.now();
        finish();
        return;
      }
      scroller().scrollTop = scroller().scrollHeight;
      requestAnimationFrame(toEnd);
    };
    view.check = () => {
      if (view.drawn === null) {
        const shown = page().view();
        if (page().searching() || (shown.draw === before && !noMatchShown())) return;
        view.drawn = performance.now();
        view.matches = shown.count;
        if (options.settle) view.laid_out_by = shown.count === 0 || shown.fills_in_background ? "all" : "end";
        requestAnimationFrame(() => {
          view.frame = performance.now();
          afterPaint(() => {
            view.painted = performance.now();
            if (options.target !== undefined) {
              const block = page().blockOf(options.target);
              view.target = {
                in_view: block !== null && inView(block),
                marked: block !== null && block.classList.contains("chat_target"),
              };
            }
            if (view.laid_out_by === "end") toEnd();
            else finish();
          });
        });
      }
      if (view.laid_out_by === "all" && view.laid_out === null && blocks === view.matches) {
        void scroller().scrollHeight;
        view.laid_out = performance.now();
        finish();
      }
    };
    watcher = view;
  }

  // The page's event loop: the longest interval between two ticks of a 5 ms
  // timer, from now until stop().
  function loopWatch() {
    const loop = { longest: 0, last: performance.now(), timer: 0 };
    const tick = () => {
      const now = performance.now();
      loop.longest = Math.max(loop.longest, now - loop.last);
      loop.last = now;
      loop.timer = setTimeout(tick, 5);
    };
    loop.timer = setTimeout(tick, 5);
    loop.stop = () => {
      clearTimeout(loop.timer);
      return loop.longest;
    };
    return loop;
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
  // The page's first frame after its load event (its artwork decoded and
  // painted), which the chain's requests wait behind.
  bench.loadPainted = new Promise((resolve) =>
    window.addEventListener("load", () => afterPaint(() => resolve(epoch()))));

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

  // Runs `act` and resolves with the times from just before it to the end
  // of its event handler and to the view drawn, first frame, painted and
  // (with `settle`) laid out (watchView), the blocks of the view, the page
  // loop's longest interval meanwhile, and what became of `target`.
  bench.measureView = (act, options) => new Promise((resolve, reject) => {
    const before = page().view().draw;
    const loop = loopWatch();
    const start = performance.now();
    act();
    const handler = performance.now() - start;
    watchView(before, options, (view) => resolve({
      handler, drawn: view.drawn - start, frame: view.frame - start, painted: view.painted - start,
      laid_out: view.laid_out === null ? null : view.laid_out - start, laid_out_by: view.laid_out_by,
      matches: view.matches, loop_ms: loop.stop(), target: view.target === undefined ? null : view.target,
    }), (error) => {
      loop.stop();
      reject(error);
    });
  });

  bench.search = (query) => {
    const field = document.getElementById("search");
    if (field.disabled) throw new Error("the search field is disabled");
    field.value = query;
    field.dispatchEvent(new Event("input"));
  };
  // `word` typed a letter every `interval` ms, whatever the page is doing
  // meanwhile, as a typist would: for each keystroke, from its input event
  // to the first animation frame after it, which shows the field's new text,
  // and to that frame painted.
  bench.typeAtPace = (word, interval) => new Promise((resolve) => {
    const echoes = [];
    const type = (length) => {
      const start = performance.now();
      bench.search(word.slice(0, length));
      requestAnimationFrame(() => {
        const frame = performance.now() - start;
        afterPaint(() => {
          echoes.push({ frame, painted: performance.now() - start });
          if (echoes.length === word.length) resolve(echoes);
        });
      });
      if (length < word.length) setTimeout(() => type(length + 1), interval);
    };
    type(1);
  });
  bench.click = (selector) => document.querySelector(selector).click();
  bench.scrollTo = (fraction) => {
    scroller().scrollTop = fraction * (scroller().scrollHeight - scroller().clientHeight);
  };
  // The clock link of the block nearest the middle of the panel's view,
  // and its record.
  bench.clockInView = () => {
    const view = scroller().getBoundingClientRect();
    const middle = (view.top + view.bottom) / 2;
    let best = null;
    for (const link of document.querySelectorAll("#history_chat a.chat_clock")) {
      const box = link.getBoundingClientRect();
      if (box.height === 0 || box.bottom < view.top || box.top > view.bottom) continue;
      const nearer = best === null || Math.abs(box.top - middle) < Math.abs(best.getBoundingClientRect().top - middle);
      if (nearer) best = link;
    }
    if (best === null) throw new Error("no clock link in view");
    return { link: best, record: Number(best.closest("div.chat_message[data-record]").getAttribute("data-record")) };
  };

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

  // The strip's redraw after a view change, called directly: the view's
  // messages counted, then the strip drawn. Drawing reads the panel's
  // geometry, so each sample runs in a task after a painted frame, with the
  // layout forced before the clock starts: it finds the layout clean. The
  // page's clock has a coarse resolution, so a sample is STRIP_BATCH redraws
  // back to back and gives the time of one; the counting alone likewise.
  const STRIP_BATCH = 20;
  bench.stripRedraw = (samples) => new Promise((resolve, reject) => {
    const canvas = document.getElementById("history_strip");
    const times = [];
    const sample = () => {
      void scroller().scrollHeight;
      const shown = page().view();
      if (shown.draw === 0 || canvas.clientWidth === 0) {
        reject(new Error("no view, or the strip is not laid out"));
        return;
      }
      const start = performance.now();
      for (let i = 0; i < STRIP_BATCH; i++) page().redrawStrip();
      const redraw = (performance.now() - start) / STRIP_BATCH;
      const makeStart = performance.now();
      for (let i = 0; i < STRIP_BATCH; i++) page().countStrip();
      times.push({ redraw, make: (performance.now() - makeStart) / STRIP_BATCH });
      if (times.length < samples) {
        afterPaint(sample);
        return;
      }
      const counts = page().strip().counts;
      resolve({
        samples: times, entries: shown.count, slices: counts.length, width: canvas.width,
        counted: counts.reduce((sum, count) => sum + count, 0),
      });
    };
    afterPaint(sample);
  });

  // Reading mode switched by a click on its link, timed as the day switches
  // are: to the first frame after the click and to that frame painted; with
  // the panel's height then, which tells that the layout changed.
  bench.readingMode = (on) => new Promise((resolve, reject) => {
    const start = performance.now();
    document.getElementById("reading_mode").click();
    const handler = performance.now() - start;
    if (document.body.classList.contains("reading_mode") !== on) {
      reject(new Error(`reading mode is not ${on ? "on" : "off"} after the click`));
      return;
    }
    requestAnimationFrame(() => {
      const frame = performance.now() - start;
      afterPaint(() => resolve({
        handler, frame, painted: performance.now() - start, panel_height: scroller().clientHeight,
      }));
    });
  });

  // The ship's plan opened or closed by a click on its control (built on
  // the first opening), timed as reading mode is.
  bench.plan = (open) => new Promise((resolve, reject) => {
    const start = performance.now();
    document.getElementById("plan_control").click();
    const handler = performance.now() - start;
    if (page().plan().open !== open) {
      reject(new Error(`the plan is not ${open ? "open" : "closed"} after the click`));
      return;
    }
    requestAnimationFrame(() => {
      const frame = performance.now() - start;
      afterPaint(() => resolve({ handler, frame, painted: performance.now() - start }));
    });
  });
  // The Scenes view and its scenes, by the page's controls: "open" (the
  // Scenes control on a day), "all_days" (All days while it is open),
  // "scene" (its first row clicked), "next" (the next scene), timed as the
  // plan is, with what the view then shows: the rows listed and made, the
  // scene read and its messages.
  const SCENE_ACTIONS = {
    open: () => document.getElementById("scenes_control").click(),
    all_days: () => document.getElementById("all_days").click(),
    scene: () => document.querySelector("#scenes_list .scene_row").click(),
    next: () => document.getElementById("scene_next").click(),
  };
  const sceneShown = {
    open: (state) => state.open && state.listed,
    all_days: (state) => state.open && state.listed && page().view().all_days,
    scene: (state) => state.reading !== null && page().view().count > 0,
    next: (state) => state.reading !== null && page().view().count > 0,
  };
  bench.scenes = (act) => new Promise((resolve, reject) => {
    const before = page().scenesView().reading;
    const start = performance.now();
    SCENE_ACTIONS[act]();
    const handler = performance.now() - start;
    const state = page().scenesView();
    if (!sceneShown[act](state) || (act === "next" && state.reading === before)) {
      reject(new Error(`the Scenes view does not show "${act}" after it: ${JSON.stringify(state)}`));
      return;
    }
    requestAnimationFrame(() => {
      const frame = performance.now() - start;
      afterPaint(() => resolve({
        handler, frame, painted: performance.now() - start, rows: state.rows.length, made: state.made,
        messages: state.reading === null ? 0 : page().view().count,
      }));
    });
  });
  // Resolves once the scenes are made.
  bench.scenesReady = () => new Promise((resolve) => {
    const look = () => (page().scenesView().ready ? resolve(true) : setTimeout(look, 20));
    look();
  });

  // The open plan recoloured for `steps` quarter hours of its time slider,
  // one a frame: the input handler's script time, to the next frame and to
  // it painted; the slider then back on the whole view.
  bench.planSteps = (steps) => new Promise((resolve) => {
    const slider = document.getElementById("plan_time");
    const times = [];
    const step = () => {
      slider.value = String(40 + 2 * times.length);
      const start = performance.now();
      slider.dispatchEvent(new Event("input"));
      const script = performance.now() - start;
      requestAnimationFrame(() => {
        const frame = performance.now() - start;
        afterPaint(() => {
          times.push({ script, frame, painted: performance.now() - start });
          if (times.length < steps) {
            step();
            return;
          }
          slider.value = "-1";
          slider.dispatchEvent(new Event("input"));
          resolve(times);
        });
      });
    };
    step();
  });

  // Who's who. A click, timed as the plan's is: to its handler's end, the
  // next frame and that frame painted.
  const clickTimed = (element, check) => new Promise((resolve, reject) => {
    const start = performance.now();
    element.click();
    const handler = performance.now() - start;
    const fault = check();
    if (fault !== null) {
      reject(new Error(fault));
      return;
    }
    requestAnimationFrame(() => {
      const frame = performance.now() - start;
      afterPaint(() => resolve({ handler, frame, painted: performance.now() - start }));
    });
  });
  // The cast made from the indexed log, alone: { characters, ms }.
  bench.makeCast = () => page().makeCast();
  // The cast opened by its control, or the messages again.
  bench.cast = (open) => clickTimed(document.getElementById("cast_control"), () => {
    const shown = page().view().kind === "cast";
    if (shown !== open) return `the cast is ${shown ? "" : "not "}shown after the click`;
    return open && page().cast() === null ? "the cast is not drawn" : null;
  });
  // The cast again from a character's page, by its link there.
  bench.backToCast = () => clickTimed(document.querySelector('#character_page a[data-action="cast"]'),
    () => (page().view().kind === "cast" ? null : "the cast is not shown after the click"));
  // The page of the `at`th character of the cast as sorted now, from their name.
  bench.character = (at) => {
    const link = document.querySelectorAll("#cast_rows > tr .cast_name")[at];
    const player = Number(link.getAttribute("data-player"));
    return clickTimed(link, () => {
      const shown = page().character();
      return shown !== null && shown.player === player ? null : `the page of ${player} is not shown`;
    }).then((times) => ({ ...times, player, messages: page().character().messages }));
  };
  // The cast's order changed by its column headers, and its filter typed a
  // letter at a time (the busiest's name's first letters) and emptied: the
  // script time of each.
  bench.castSortAndFilter = () => {
    const script = (act) => {
      const start = performance.now();
      act();
      return performance.now() - start;
    };
    const sort = {};
    for (const order of ["name", "first", "messages"]) {
      sort[order] = script(() => document.querySelector(`#cast_table th[data-order="${order}"] button`).click());
    }
    const field = document.getElementById("cast_filter");
    const name = document.querySelector("#cast_rows > tr .cast_name").textContent.trim();
    const filter = [];
    for (const text of [name.slice(0, 1), name.slice(0, 2), name.slice(0, 3), ""]) {
      field.value = text;
      filter.push(script(() => field.dispatchEvent(new Event("input"))));
    }
    return { sort, filter };
  };
  // A bookmark made as Ctrl+D makes it, and a note saved as the Bookmarks
  // view's field saves it (Enter): the handler of the key, the time until
  // the shell's answer is shown (the bar's words, the list drawn again), and
  // the longest hold of the page's event loop from the key to the answer.
  // The write itself runs on the shell's worker thread.
  const answered = (element, act) => new Promise((resolve) => {
    const loop = loopWatch();
    let start = 0;
    let handler = 0;
    const observer = new MutationObserver(() => {
      observer.disconnect();
      resolve({ handler, answered: performance.now() - start, loop_ms: loop.stop() });
    });
    observer.observe(element, { childList: true, subtree: true, characterData: true });
    start = performance.now();
    act();
    handler = performance.now() - start;
  });
  bench.bookmarkKey = () => answered(document.getElementById("reader_notice_text"), () => {
    document.dispatchEvent(new KeyboardEvent("keydown", { key: "d", ctrlKey: true, bubbles: true, cancelable: true }));
  });
  bench.noteSaved = (note) => {
    const list = document.getElementById("bookmarks_list");
    [...list.querySelectorAll("button")].find((b) => /note$/.test(b.textContent)).click();
    const field = list.querySelector("textarea");
    field.value = note;
    return answered(list, () => {
      field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));
    });
  };
  // The Bookmarks view opened or closed by a click on its control, timed as
  // the plan is; with the count of bookmarks that it lists.
  bench.bookmarksView = (open) => new Promise((resolve, reject) => {
    const start = performance.now();
    document.getElementById("bookmarks_control").click();
    const handler = performance.now() - start;
    if (document.getElementById("bookmarks_view").hidden === open) {
      reject(new Error(`the Bookmarks view is not ${open ? "open" : "closed"} after the click`));
      return;
    }
    const listed = document.querySelectorAll("#bookmarks_list li").length;
    requestAnimationFrame(() => {
      const frame = performance.now() - start;
      afterPaint(() => resolve({ handler, frame, painted: performance.now() - start, listed }));
    });
  });

  // Stops counting the panel's blocks, for the soak, which times nothing:
  // each count holds a list of every block until the garbage collector
  // runs, memory that the page itself never takes.
  bench.stopCounting = () => counter.disconnect();
  // Chooses in `list` ("location" or "player") the place or the speaker of
  // the message at `fraction` of the view, as a reader picks one seen in the
  // panel; "-" for an empty view or one that the list does not offer.
  bench.chooseFromView = (list, fraction) => {
    let value = 0;
    const message = page().message(Math.floor(fraction * page().view().count));
    if (message !== null) value = list === "location" ? message.location : message.speaker;
    const element = document.getElementById(list);
    element.value = String(value);
    if (element.value !== String(value)) element.value = "0";
    element.dispatchEvent(new Event("change"));
  };
  // The search's scan of the whole voyage for `query` alone, `times` over
  // back to back (the page's clock counts whole milliseconds): the time of
  // one, and the messages found.
  bench.scan = (query, times) => {
    if (!page().ready()) throw new Error("the log is not indexed yet");
    const start = performance.now();
    let found = null;
    for (let i = 0; i < times; i++) found = page().countMatches(query);
    return { ms: (performance.now() - start) / times, found };
  };
  // Selects the panel's messages as Ctrl+A does and times the text that the
  // page's copy handler makes of them; the selection stays for a copy.
  bench.copyText = () => {
    page().selectPanel();
    const start = performance.now();
    const text = page().copyText();
    return { handler_ms: performance.now() - start, messages: page().view().count, chars: text.length };
  };
  // The page's event loop watched from watchLoop() to loopLongest().
  let watchedLoop = null;
  bench.watchLoop = () => { watchedLoop = loopWatch(); };
  bench.loopLongest = () => watchedLoop.stop();
  // The last copy event, from its capture on the window to its bubbling
  // back there: every listener of the page in between.
  let copyStart = 0;
  bench.copyEventMs = null;
  window.addEventListener("copy", () => { copyStart = performance.now(); }, true);
  window.addEventListener("copy", () => { bench.copyEventMs = performance.now() - copyStart; });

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
