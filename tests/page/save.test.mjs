// Printing and saving the view: its title, the text and the web page of the
// whole view (folded groups included), the printed copy, and the addresses
// that a script may give.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { listValues, openLoadedPage } from "./harness.mjs";
import { FileNameOf, ViewTitle } from "../../page/view_title.js";
import { AddressFault } from "../../page/view_address.js";
import { ContrastRatio, MARK_GROUND } from "../../page/contrast.js";

const rgbHex = (css) => "#" + css.match(/\d+/g).map((c) => Number(c).toString(16).padStart(2, "0")).join("");

const [EDITH_ID, IVAN_ID] = listValues("player").filter((value) => value !== "0");
const EDITH = { id: EDITH_ID, name: "Edith Marlowe", color: "#1a2b3c" };
// Pale on white paper: 2.57:1.
const IVAN = { id: IVAN_ID, name: "Ivan Petrov", color: "#82af43" };
const DAY_13 = 50400;
// Enough messages on day 12 for folded groups; a markup-like text, a quote
// and an action among them; two on day 13.
const DAY_12 = [
  [[43, { ...EDITH, locationId: "1", message: "&lt;b&gt;not bold&lt;/b&gt; &quot;q&quot; &amp; <br>\nnext" }],
    "(Loading area, 10:00:43) Edith Marlowe: <b>not bold</b> \"q\" &\nnext"],
  [[60, { ...IVAN, locationId: 11, message: "/me waves <script>x</script>." }],
    "(D Deck Reception Room, 10:01:00) Ivan Petrov waves <script>x</script>."],
  ...Array.from({ length: 70 }, (_, k) => [
    [100 + k, { ...(k % 2 ? IVAN : EDITH), locationId: "162", message: `Line ${k}` }],
    `(Midship Ward, 10:${String(Math.floor((100 + k) / 60)).padStart(2, "0")}:${String((100 + k) % 60).padStart(2, "0")}) ` +
      `${k % 2 ? "Ivan Petrov" : "Edith Marlowe"}: Line ${k}`,
  ]),
];
const LATER = [[DAY_13 + 60, { ...IVAN, locationId: "11", message: "Line next day" }]];
const LOG = [...DAY_12.map(([entry]) => entry), ...LATER];

describe("the view's title and file name", () => {
  test("name the day or all days, the query, both lists and the count", () => {
    const cases = [
      [{ across_days: false, day: 15, query: "", location: "Engine Room", player: "", count: 1234 },
        "15 of Nov. · Engine Room · 1,234 messages"],
      [{ across_days: true, day: 12, query: "lifeboat", location: "", player: "", count: 1462 },
        "All days · “lifeboat” · 1,462 messages"],
      [{ across_days: true, day: 12, query: "", location: "", player: "Ivan Petrov", count: 1 },
        "All days · Ivan Petrov · 1 message"],
    ];
    for (const [shown, title] of cases) assert.equal(ViewTitle(shown), title);
  });

  test("a file name holds no folder separator, control character or leading dot, and stays short", () => {
    assert.equal(FileNameOf("All days · “a/b\\c” · 2 messages"), "All days · “a-b-c” · 2 messages");
    assert.equal(FileNameOf("..\u0007x\n"), "-x-");
    assert.equal(FileNameOf(""), "view");
    assert.ok(new TextEncoder().encode(FileNameOf("ж".repeat(300))).length <= 200);
  });
});

describe("an address given by a script", () => {
  const isDay = (d) => d >= 12 && d <= 21;
  const isOption = (list, value) => (list === "player" ? value === "176" || value === "22" : value === "11");
  const isScene = (id) => id === 812;
  const isRecord = (record) => record === 5;
  test("is read as it stands or named for what is wrong with it", () => {
    const cases = [
      ["view=15&player=176", null],
      ["#view=all&q=lifeboat&location=11", null],
      ["view=21&at=5,0", null],
      ["view=bookmarks", null],
      ["view=21&at=9", "no message “9”"],
      ["scenes", null],
      ["scenes&player=176", null],
      ["view=15&location=11&scenes=1", null],
      ["view=all&player=176&with=22&scenes=1", null],
      ["view=scene&id=812", null],
      ["view=scene&id=812&in=15&player=176", null],
      ["", "no view= (a day from 12 to 21, all, bookmarks, cast, character&id=P, or scene&id=N)"],
      ["view=22", "no day “22” (a day from 12 to 21, all, bookmarks, cast, character&id=P, or scene&id=N)"],
      ["view=1e1", "no day “1e1” (a day from 12 to 21, all, bookmarks, cast, character&id=P, or scene&id=N)"],
      ["view=scene&id=813", "no scene “813”"],
      ["view=scene", "no scene “”"],
      ["view=scene&id=812&in=9", "no day “9” (a day from 12 to 21, all, bookmarks, cast, character&id=P, or scene&id=N)"],
      ["view=15&id=812", "id= and in= go with view=scene or view=character"],
      ["scenes&with=9", "no with “9”"],
      ["view=15&player=9", "no player “9”"],
      ["view=15&location=x", "no location “x”"],
      ["view=all&q=%20%22%22", "the query “ \"\"” holds no word"],
      ["view=15&day=3", "unknown field “day” (a view has view, location, player, with, q, at, scenes, id, in)"],
      ["view=15&view=16", "“view” is given more than once"],
      ["view=15&player=176&player=176", "“player” is given more than once"],
      ["view=cast", null],
      ["view=character&id=176", null],
      ["view=character", "no id= (the player whose page it is)"],
      ["view=character&id=9", "no player “9”"],
      ["view=character&id=-1", "no player “-1”"],
      ["view=cast&id=176", "id= and in= go with view=scene or view=character"],
    ];
    for (const [address, fault] of cases) assert.equal(AddressFault(address, isDay, isOption, isRecord, isScene), fault, address);
  });
});

describe("keeping the whole view", () => {
  test("as text: the title's line, then what copying the whole view gives, folded groups included", async () => {
    const page = await openLoadedPage(LOG, { sightings: true });
    const shell = page.evaluate("velmora_shell");
    assert.ok(page.groups().some((group) => group.classList.contains("chat_folded")));
    const kept = await shell.buildView("text", "");
    assert.equal(kept.title, `12 of Nov. · ${DAY_12.length} messages`);
    const copied = DAY_12.map(([, shown]) => shown.replace("\n", "\n    "));
    assert.equal(kept.content, [kept.title, ...copied].join("\n\n") + "\n");
    page.close();
  });

  test("as a web page: every text escaped, no element from the data, no script; a bad address fails", async () => {
    const page = await openLoadedPage(LOG);
    const shell = page.evaluate("velmora_shell");
    const kept = await shell.buildView("html", `view=all&player=${EDITH_ID}&q=not`);
    // The list names the player as its option does.
    const option = page.byId("player").querySelector(`option[value="${EDITH_ID}"]`).textContent.trim();
    assert.equal(kept.title, `All days · “not” · ${option} · 1 message`);
    const doc = new page.window.DOMParser().parseFromString(kept.content, "text/html");
    const names = new Set([...doc.querySelectorAll("*")].map((element) => element.localName));
    assert.deepEqual([...names].sort(), ["body", "h1", "h2", "head", "html", "main", "mark", "meta", "p", "style", "title"]);
    assert.equal(doc.title, kept.title);
    const lines = [...doc.querySelectorAll("body > main > *")].map((p) => [p.localName, p.className, p.textContent,
      p.getAttribute("style"), p.getAttribute("data-colour")]);
    assert.deepEqual(lines, [
      ["h1", "", kept.title, null, null],
      ["h2", "day", "— 12 of Nov. —", null, null],
      ["p", "message", "(Loading area, 12 Nov. 10:00:43) Edith Marlowe: <b>not bold</b> \"q\" &\nnext",
        "color: #1a2b3c;", "#1a2b3c"],
    ]);
    await assert.rejects(shell.buildView("html", "view=all&player=1"), /no player “1”/);
    page.close();
  });

  test("on paper a pale colour is lifted to read at 4.5:1 on white, and the saved page keeps the original", async () => {
    const page = await openLoadedPage(LOG);
    const shell = page.evaluate("velmora_shell");
    const kept = await shell.buildView("html", "view=all&q=waves");
    const doc = new page.window.DOMParser().parseFromString(kept.content, "text/html");
    const message = doc.querySelector("p.message");
    assert.equal(message.getAttribute("data-colour"), IVAN.color);
    const paper = message.style.color;
    const hex = rgbHex(paper);
    const ratio = ContrastRatio(hex, "#ffffff");
    assert.ok(ratio >= 4.5 && ratio < 4.5 * 1.05, `${hex} reads ${ratio.toFixed(2)}:1 on white`);
    // The search's word marked as on screen, in the colour made readable on the mark.
    const marks = [...message.querySelectorAll("mark")];
    assert.deepEqual(marks.map((mark) => mark.textContent), ["waves"]);
    const marked = rgbHex(marks[0].style.color);
    assert.ok(ContrastRatio(marked, MARK_GROUND) >= 4.5, `${marked} on the mark`);
    await shell.buildView("print", "view=all&q=waves");
    await shell.printPart(0, 1000);
    assert.equal(page.byId("print_view").querySelector(".message").style.color, paper, "printed as saved");
    assert.equal(page.byId("print_view").querySelector("mark").textContent, "waves");
    shell.endPrint();
    page.close();
  });

  test("a saved search marks its terms where the panel does: in the place's name and in the text, blanks as shown", async () => {
    const page = await openLoadedPage(LOG);
    const kept = await page.evaluate("velmora_shell").buildView("html", 'view=all&q="area" "bold "');
    const doc = new page.window.DOMParser().parseFromString(kept.content, "text/html");
    const message = doc.querySelector("p.message");
    assert.equal(message.textContent, "(Loading area, 12 Nov. 10:00:43) Edith Marlowe: <b>not bold</b> \"q\" &\nnext");
    assert.deepEqual([...message.querySelectorAll("mark")].map((mark) => mark.textContent), ["area", "bold"]);
    assert.equal(message.querySelector("mark").style.color, "rgb(26, 43, 60)", "readable on the mark already: kept");
    page.close();
  });

  test("as the printed copy: in the page only for print media, then gone with the panel as it was", async () => {
    const page = await openLoadedPage(LOG);
    const shell = page.evaluate("velmora_shell");
    const scroller = page.evaluate("velmora_page").scroller();
    scroller.scrollTop = 200;
    const kept = await shell.buildView("print", "");
    assert.equal(kept.count, DAY_12.length);
    assert.equal(page.byId("print_view"), null, "nothing is put into the page before its first part");
    assert.deepEqual({ ...await shell.printPart(0, 10000) }, { next: DAY_12.length, count: DAY_12.length });
    const printed = page.byId("print_view");
    assert.equal(printed.querySelector("h1").textContent, `12 of Nov. · ${DAY_12.length} messages`);
    assert.deepEqual([...printed.querySelectorAll(".message")].map((p) => p.textContent),
      DAY_12.map(([, shown]) => shown));
    const style = [...page.document.querySelectorAll("style")].map((s) => s.textContent).join("");
    assert.match(style, /@media print \{\s*body > :not\(#print_view\) \{ display: none !important; \}/);
    shell.endPrint();
    assert.equal(page.byId("print_view"), null);
    assert.equal(scroller.scrollTop, 200);
    page.close();
  });

  test("an empty view, as a day, a search or all days narrowed: at once, its title and no message", async () => {
    const page = await openLoadedPage(LOG);
    const handle = page.evaluate("velmora_page");
    const shell = page.evaluate("velmora_shell");
    const cases = [
      // [address, title]
      ["view=13&location=162", "13 of Nov. · Midship Ward · 0 messages"],
      ["view=all&q=zqxj", "All days · “zqxj” · 0 messages"],
      [`view=all&location=11&player=${EDITH_ID}`, null],
    ];
    for (const [address, title] of cases) {
      const text = await shell.buildView("text", address);
      assert.equal(handle.view().count, 0, address);
      if (title !== null) assert.equal(text.title, title);
      assert.match(text.title, / · 0 messages$/);
      assert.equal(text.content, text.title + "\n");
      assert.equal(shell.viewName().title, text.title, "what Ctrl+S offers");
      const html = await shell.buildView("html", "");
      const doc = new page.window.DOMParser().parseFromString(html.content, "text/html");
      assert.deepEqual([doc.querySelector("h1").textContent, doc.querySelectorAll("p").length], [text.title, 0]);
      assert.equal((await shell.buildView("print", "")).count, 0);
      assert.deepEqual({ ...await shell.printPart(0, 1000) }, { next: 0, count: 0 });
      assert.deepEqual([...page.byId("print_view").children].map((child) => child.textContent), [text.title]);
      shell.endPrint();
    }
    page.close();
  });

  test("as the printed copy a part at a time: each part in place of the one before, the title before the first", async () => {
    const page = await openLoadedPage(LOG);
    const shell = page.evaluate("velmora_shell");
    await shell.buildView("print", "view=all");
    const shown = [...DAY_12.map(([, text]) => text.replace("(Loading area, 10:00:43)", "(Loading area, 12 Nov. 10:00:43)")
      .replace(/^\(([^,]+), (\d\d:)/, "($1, 12 Nov. $2")), "(D Deck Reception Room, 13 Nov. 00:01:00) Ivan Petrov: Line next day"];
    const parts = [];
    for (let from = 0; from < LOG.length;) {
      const part = await shell.printPart(from, 30);
      assert.equal(part.count, LOG.length);
      const printed = page.byId("print_view");
      parts.push([...printed.children].map((child) => child.textContent));
      from = part.next;
    }
    assert.equal(parts.length, 3);
    assert.deepEqual(parts[0].slice(0, 2), [`All days · ${LOG.length} messages`, "— 12 of Nov. —"]);
    assert.deepEqual(parts.flat().filter((line) => line.startsWith("(")), shown);
    assert.deepEqual(parts[2].slice(-2), ["— 13 of Nov. —", shown[shown.length - 1]], "a day's line where its day opens");
    assert.equal(page.document.querySelectorAll("#print_view").length, 1);
    shell.endPrint();
    assert.equal(page.byId("print_view"), null);
    await assert.rejects(shell.printPart(0, 30), /no printed copy/);
    page.close();
  });

  test("ended before its build starts: fails as cancelled, and no printed copy comes after", async () => {
    const page = await openLoadedPage(LOG);
    const shell = page.evaluate("velmora_shell");
    const waiting = shell.buildView("print", "");
    shell.endPrint();
    await assert.rejects(waiting, /cancelled/);
    assert.equal(page.byId("print_view"), null);
    page.close();
  });
});
