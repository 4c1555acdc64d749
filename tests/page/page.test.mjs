// The page as a whole: its layout, the loading chain with its message box,
// the redraws that the controls cause and what they write to the console.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  TRANSLATION, catalogueFile, listValues, logFile, openPage, pageSource, translationFile,
} from "./harness.mjs";

const TRANSLATION_ERROR = "Ошибка загрузки перевода страницы.<br>Error loading page translation.";
const OWN_REQUEST_ERROR = "Ошибка запроса.<br>Request error.";

// Two speakers from the page's player list.
const [EDITH_ID, IVAN_ID] = listValues("player").filter((value) => value !== "0");
const EDITH = { id: EDITH_ID, name: "Edith  Marlowe ", color: "#1a2b3c" };
const IVAN = { id: IVAN_ID, name: "Ivan Petrov", color: "#0e7752" };

// Five messages on day 12, two on day 13.
const LOG = [
  [43, { ...EDITH, locationId: "1", message: "Good evening.<br>\nIt&#039;s late." }],
  [3600, { ...IVAN, locationId: 11, message: "/me waves &quot;hello&quot;." }],
  [36005, { ...EDITH, locationId: "11", message: "&lt;b&gt;not bold&lt;/b&gt; <i>x</i> &##039;" }],
  [40000, { ...IVAN, locationId: "1017", message: "So /me sighs" }],
  [50399, { ...IVAN, locationId: 2004, message: "/Me no action", color: "green" }],
  [50400, { ...EDITH, locationId: "1", message: "Day two." }],
  [60000, { ...IVAN, locationId: "11", message: "Still here.<br>\n" }],
];

// The inner block of a message as a string: text as it stands, <br> as "/",
// the name in brackets. Anything else in the block fails the test.
function reading(block) {
  assert.equal(block.children.length, 2, "a block holds the inner block and a <br>");
  const [inner, br] = block.children;
  assert.ok(inner.matches("div.chat_message") && br.matches("br"));
  return [...inner.childNodes].map((node) => {
    if (node.nodeType === node.TEXT_NODE) return node.data;
    if (node.matches("br")) return "/";
    if (node.matches("span.chat_name") && [...node.childNodes].every((n) => n.nodeType === n.TEXT_NODE)) {
      return `[${node.textContent}]`;
    }
    assert.fail(`unexpected element in a message block: ${node.outerHTML}`);
  }).join("");
}

async function loadedPage(files = {}) {
  const page = await openPage();
  page.respond("json/translate.json", 200, files.translation ?? translationFile());
  page.respond("json/locations.json", 200, files.catalogue ?? catalogueFile());
  page.respond("json/history.json", 200, files.log ?? logFile(LOG));
  return page;
}

function finish(page) {
  assert.deepEqual(page.errors, []);
  page.close();
}

test("the page file keeps its head order and the generator's list markers", () => {
  const html = pageSource();
  const head = html.slice(0, html.indexOf("</head>"));
  const order = [...head.matchAll(/<(title)>|<link rel="(stylesheet|icon)" href="([^"]+)"|<script src="([^"]+)"/g)]
    .map((m) => m[1] ?? m[3] ?? m[4]);
  assert.deepEqual(order, [
    "title", "/css/lib/simplebar.css", "/css/index.css", "/favicon.ico",
    "/js/libs/jquery-3.7.0.min.js", "/js/libs/mobile-detect.js", "/js/libs/simplebar.min.js",
    "/js/main.js", "/js/history.js",
  ]);
  // The lists are filled between these lines by the data generator.
  for (const list of ["location", "player"]) {
    assert.match(html, new RegExp(
      `<select id="${list}">\\n<!-- ${list} options: generated -->\\n(.*\\n)*?<!-- end of ${list} options -->\\n\\s*</select>`));
  }
});

test("at start: placeholder, lists on '-', box hidden, ten day buttons", async () => {
  const page = await openPage();
  assert.equal(page.document.title, "Velmora Voyage - history");
  assert.equal(page.panel().textContent, "Loading...");
  assert.deepEqual([page.byId("location").value, page.byId("player").value], ["0", "0"]);
  assert.equal(page.messageShown(), false);
  assert.deepEqual(page.requestedUrls(), ["json/translate.json"]);
  const buttons = [...page.byId("day_buttons").children];
  assert.deepEqual(buttons.map((b) => [b.dataset.day, b.textContent, b.className]),
    Array.from({ length: 10 }, (_, i) => [`${12 + i}`, `${12 + i} of Nov.`, "button_game deck_button"]));
  finish(page);
});

describe("loading chain", () => {
  test("requests the three files one after another as plain GETs and draws day 12", async () => {
    const page = await openPage();
    page.respond("json/translate.json", 200, translationFile());
    assert.deepEqual(page.requestedUrls(), ["json/translate.json", "json/locations.json"]);
    page.respond("json/locations.json", 200, catalogueFile());
    assert.deepEqual(page.requestedUrls(), ["json/translate.json", "json/locations.json", "json/history.json"]);
    for (const request of page.requests) {
      assert.deepEqual([request.method, request.async, request.body, request.headers], ["GET", true, null, {}]);
    }
    assert.equal(page.panel().textContent, "Loading...");
    page.respond("json/history.json", 200, logFile(LOG));

    assert.equal(page.blocks().length, 5);
    assert.equal(page.messageShown(), false);
    assert.equal(page.evaluate("history.length"), LOG.length);
    await page.settled();
    assert.deepEqual(page.logs, [[0]]);
    finish(page);
  });

  test("a failed translation table is reported in both languages and the chain goes on", async () => {
    const answers = [[404, "Not found"], [203, translationFile()], [200, "{ broken"], [200, ""], [200, "[1, 2]"]];
    for (const [status, text] of answers) {
      const page = await openPage();
      page.respond("json/translate.json", status, text);
      assert.equal(page.byId("error_text").innerHTML, TRANSLATION_ERROR, `${status} ${text}`);
      assert.ok(page.messageShown());
      assert.equal(page.evaluate("translation"), null);
      page.respond("json/locations.json", 200, catalogueFile());
      page.respond("json/history.json", 200, logFile(LOG));
      // Drawn all the same; places are named by their keys.
      assert.equal(page.blocks().length, 5);
      assert.match(reading(page.blocks()[0]), /^\(LOCATION_1, 10:00:43\) /);
      finish(page);
    }
  });

  test("a failed catalogue or log ends the chain with a request error", async () => {
    const cases = [
      // [file that fails, status, text, translation table loaded]
      ["json/locations.json", 500, "Server error", true],
      ["json/locations.json", 200, "\n[{\"id\":", true],
      ["json/locations.json", 200, "{}", true],
      ["json/history.json", 404, "Not found", true],
      ["json/history.json", 200, "not JSON", true],
      ["json/history.json", 206, logFile(LOG), true],
      ["json/locations.json", 404, "Not found", false],
      ["json/history.json", 200, "\n{\"id\":\"1\"}", false],
    ];
    for (const [failing, status, text, tableLoaded] of cases) {
      const what = `${failing} ${status} ${JSON.stringify(text)} table ${tableLoaded}`;
      const page = await openPage();
      if (tableLoaded) page.respond("json/translate.json", 200, translationFile());
      else page.respond("json/translate.json", 404, "Not found");
      if (failing === "json/history.json") page.respond("json/locations.json", 200, catalogueFile());
      page.respond(failing, status, text);

      assert.equal(page.byId("error_text").innerHTML, tableLoaded ? "Request error." : OWN_REQUEST_ERROR, what);
      assert.ok(page.messageShown(), what);
      assert.equal(page.requestedUrls().at(-1), failing, `${what}: nothing requested after it`);
      assert.equal(page.panel().textContent, "Loading...", what);
      finish(page);
    }
  });

  test("the request error takes the table's wording", async () => {
    const page = await openPage();
    page.respond("json/translate.json", 200, translationFile({ ...TRANSLATION, REQUEST_ERROR: "Could not load.<br>Sorry." }));
    page.respond("json/locations.json", 503, "");
    assert.equal(page.byId("error_text").innerHTML, "Could not load.<br>Sorry.");
    finish(page);
  });

  test("a day chosen before the log arrives is the day drawn", async () => {
    const page = await openPage();
    page.respond("json/translate.json", 200, translationFile());
    page.click(page.dayButton("13"));
    assert.equal(page.panel().textContent, "", "the placeholder goes at once");
    page.respond("json/locations.json", 200, catalogueFile());
    page.respond("json/history.json", 200, logFile(LOG));
    assert.deepEqual(page.blocks().map(reading), [
      "(Loading area, 00:00:00) [Edith  Marlowe ]: Day two.",
      "(D Deck Reception Room, 02:40:00) [Ivan Petrov]: Still here./",
    ]);
    finish(page);
  });
});

describe("chat panel", () => {
  test("blocks read location, clock, name and text in the message's colour", async () => {
    const page = await loadedPage();
    const blocks = page.blocks();
    assert.deepEqual(blocks.map(reading), [
      "(Loading area, 10:00:43) [Edith  Marlowe ]: Good evening./It's late.",
      "(D Deck Reception Room, 11:00:00) [Ivan Petrov] waves \"hello\".",
      "(D Deck Reception Room, 20:00:05) [Edith  Marlowe ]: <b>not bold</b> <i>x</i> &##039;",
      "(Medical Officers-20, 21:06:40) [Ivan Petrov] sighs",
      "(Lifeboat 16C, 23:59:59) [Ivan Petrov]: /Me no action",
    ]);
    const inner = blocks.map((b) => b.firstElementChild);
    assert.deepEqual(inner.map((e) => e.style.color), ["rgb(26, 43, 60)", "rgb(14, 119, 82)", "rgb(26, 43, 60)", "rgb(14, 119, 82)", ""]);
    assert.ok(blocks.every((b) => b.getAttribute("style") === null), "the outer block has no colour");
    finish(page);
  });

  test("day buttons and both lists redraw, filters combining by numeric value", async () => {
    const page = await loadedPage();
    const clocks = () => page.blocks().map((b) => reading(b).match(/\d\d:\d\d:\d\d/)[0]);
    const steps = [
      // [action, clocks shown afterwards]
      [() => page.choose("location", 11), ["11:00:00", "20:00:05"]],
      [() => page.choose("player", IVAN_ID), ["11:00:00"]],
      [() => page.click(page.dayButton("13")), ["02:40:00"]],
      [() => page.choose("player", EDITH_ID), []],
      [() => page.choose("location", 0), ["00:00:00"]],
      [() => page.choose("player", 0), ["00:00:00", "02:40:00"]],
      [() => page.click(page.dayButton("13")), ["00:00:00", "02:40:00"]],
      [() => page.click(page.byId("day_buttons")), ["00:00:00", "02:40:00"]],
      [() => page.click(page.dayButton("12")), ["10:00:43", "11:00:00", "20:00:05", "21:06:40", "23:59:59"]],
    ];
    for (const [i, [act, expected]] of steps.entries()) {
      act();
      assert.deepEqual(clocks(), expected, `step ${i + 1}`);
    }
    finish(page);
  });

  test("bad records are logged as stored, then their count, on every redraw", async () => {
    // a carriage return inside a value, and a stored message that is no text
    const badOnes = ["{\"id\":\"2\",\"name\":\"A\",\"locationId\":\"1\",\"message\":\"x\ry\",\"color\":\"#000000\"}", 42];
    const log = [LOG[0], [44, badOnes[0]], LOG[1], [45, badOnes[1]], ["soon", LOG[2][1]], LOG[5]];
    const page = await loadedPage({ log: logFile(log) });
    assert.equal(page.blocks().length, 2, "bad records and a record without a time are not shown");
    page.click(page.dayButton("13"));
    page.choose("player", IVAN_ID);
    await page.settled();
    const once = [[badOnes[0]], [badOnes[1]], [2]];
    assert.deepEqual(page.logs, [...once, ...once, ...once]);
    finish(page);
  });

  test("a log holding an empty entry is read up to it", async () => {
    const log = JSON.parse(logFile(LOG));
    log.splice(2, 0, null, { id: "x", time: "1", message: "not JSON" });
    const page = await loadedPage({ log: JSON.stringify(log) });
    assert.equal(page.blocks().length, 2);
    await page.settled();
    assert.deepEqual(page.logs, [[0]]);
    finish(page);
  });
});

describe("drawing in groups", () => {
  // `count` messages on day 12 or 13, half a minute apart, numbered in their text.
  const many = (day, count) => Array.from({ length: count }, (_, i) => [
    (day === 12 ? 0 : 50400) + 30 * i,
    { ...(i % 2 ? IVAN : EDITH), locationId: "1", message: `day ${day} message ${i}` },
  ]);
  const texts = (page) => page.blocks().map((block) => reading(block).split(": ").pop());
  const expected = (day, count) => Array.from({ length: count }, (_, i) => `day ${day} message ${i}`);

  async function drawnPage(log) {
    const page = await openPage({ sightings: true });
    page.respond("json/translate.json", 200, translationFile());
    page.respond("json/locations.json", 200, catalogueFile());
    page.respond("json/history.json", 200, logFile(log));
    return page;
  }

  // Past 1,200 blocks a view is drawn in parts: 1,210 blocks make 49 groups.
  const BIG = 1210;

  test("blocks come in groups of 25 in log order: the group in view at once, the others in slices", async () => {
    const page = await drawnPage(many(12, BIG));
    const groups = page.groups();
    assert.equal(groups.length, 49);
    assert.deepEqual([groups[0].className, groups[0].children.length], ["chat_group", 25]);
    assert.ok(groups.slice(1).every((g) => g.className === "chat_group chat_folded" && g.children.length === 0 &&
      /^\d+px$/.test(g.style.height)), "a folded group keeps room for the blocks to come");
    await page.settled();
    assert.deepEqual(page.groups(), groups, "the same groups, filled");
    assert.deepEqual(groups.map((g) => g.children.length), [...Array(48).fill(25), 10]);
    assert.deepEqual(texts(page), expected(12, BIG));
    finish(page);
  });

  test("a view of up to 1,200 blocks is drawn whole at once", async () => {
    const page = await drawnPage(many(12, 1200));
    assert.deepEqual(page.groups().map((g) => g.children.length), Array(48).fill(25));
    assert.deepEqual(texts(page), expected(12, 1200));
    assert.equal(page.groups()[47].className, "chat_group chat_folded", "filled, but out of view");
    finish(page);
  });

  test("a group that comes into view is filled and unfolded at once, ahead of the others", async () => {
    const page = await drawnPage(many(12, BIG));
    const groups = page.groups();
    const [waiting, last] = groups.slice(47);
    page.sight(last);
    assert.deepEqual([last.className, last.style.height, last.children.length], ["chat_group", "", 10]);
    assert.equal(waiting.children.length, 0);
    await page.settled();
    assert.deepEqual(texts(page), expected(12, BIG));
    assert.equal(waiting.className, "chat_group chat_folded", "a group out of view stays folded");
    page.sight(waiting);
    assert.equal(waiting.className, "chat_group");
    finish(page);
  });

  test("a newer redraw ends an unfinished one", async () => {
    const page = await drawnPage([...many(12, BIG), ...many(13, 30)]);
    const old = page.groups();
    assert.equal(old[48].children.length, 0, "unfinished");
    page.click(page.dayButton("13"));
    await page.settled();
    assert.deepEqual(texts(page), expected(13, 30));
    assert.ok(old.every((g) => g.children.length === 0), "the blocks of the unfinished draw are let go");
    page.sight(old[48]);
    assert.equal(old[48].className, "chat_group chat_folded", "its groups no longer unfold");
    finish(page);
  });

  test("each redraw's console report waits until the whole log is decoded", async () => {
    const bad = "{\"id\":\"2\",\"name\":\"A\",\"locationId\":\"1\",\"message\":\"x\ry\",\"color\":\"#000000\"}";
    const page = await drawnPage([...many(12, 3), [50500, bad], ...many(13, 2)]);
    page.click(page.dayButton("13"));
    assert.deepEqual(page.logs, [], "not known yet");
    assert.equal(page.blocks().length, 2);
    await page.settled();
    assert.deepEqual(page.logs, [[bad], [1], [bad], [1]]);
    page.click(page.dayButton("12"));
    assert.deepEqual(page.logs.slice(4), [[bad], [1]], "known from then on");
    finish(page);
  });
});

test("the message box closes on the dark layer only", async () => {
  const page = await openPage();
  page.respond("json/translate.json", 500, "");
  assert.ok(page.messageShown());
  page.click(page.byId("error_text"));
  page.click(page.byId("error"));
  assert.ok(page.messageShown(), "a click in the box leaves it open");
  page.click(page.byId("error_close"));
  assert.equal(page.messageShown(), false);
  assert.deepEqual([page.byId("error").style.display, page.byId("error_close").style.display], ["none", "none"]);
  page.respond("json/locations.json", 404, "");
  assert.ok(page.messageShown(), "the box can open again");
  finish(page);
});

test("references that only a parser reads are read as the page's HTML parser reads them", async () => {
  const page = await openPage();
  const cases = [
    ["&nosuch;", ["&nosuch;"]],
    ["&copy; 1912", ["© 1912"]],
    ["&#x41;&#66;&#0039;", ["AB'"]],
    ["&amp &lt3", ["& <3"]],
    ["&notit; &copy<b>", ["¬it; ©<b>"]],
    ["&#128; &#0; &#xD800;", ["€ \uFFFD \uFFFD"]],
    ["&quot;&hearts;&quot;", ["\"♥\""]],
    ["a\r\nb\rc", ["a\nb\nc"]],
    ["x\u0000y &amp;\u0000", ["xy &"]],
  ];
  for (const [text, lines] of cases) {
    assert.deepEqual([...page.window.velmora_page.rules.DisplayLines(text)], lines, JSON.stringify(text));
  }
  assert.deepEqual(page.errors, []);
  page.close();
});
