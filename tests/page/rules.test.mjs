// The page's pure rules, imported from their modules without a page: clock
// parts, the repair of stored messages, the game clock, the action form,
// the colour rule, the display of escaped texts and the naming of locations.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { CATALOGUE, TRANSLATION, storedMessage } from "./harness.mjs";
import { DecodeMessage, GameClock, GameDay, MessageColour, MessageForm, pad } from "../../page/records.js";
import { DisplayLines } from "../../page/display_text.js";
import { BuildLocationNames, LocationLines } from "../../page/locations.js";

test("pad gives two digits", () => {
  for (const [number, text] of [[0, "00"], [7, "07"], [12, "12"], [59, "59"]]) {
    assert.equal(pad(number), text, `pad(${number})`);
  }
});

describe("stored messages", () => {
  const base = { id: "7", name: "Player Name", locationId: "12", color: "#1a2b3c" };

  test("decode with line feeds dropped and every backslash kept", () => {
    // [text as the player typed it, stored in the log unescaped], text shown
    const cases = [
      ["Good evening.<br>\nIt&#039;s late.", "Good evening.<br>It&#039;s late."],
      ["one<br>\n<br>\ntwo<br>\n", "one<br><br>two<br>"],
      ["C:\\new folder", "C:\\new folder"],
      ["a \\u0041 stays", "a \\u0041 stays"],
      ["ends in one\\", "ends in one\\"],
      ["ends in two\\\\", "ends in two\\\\"],
      [" ", " "],
    ];
    for (const [typed, shown] of cases) {
      const message = DecodeMessage(storedMessage({ ...base, message: typed }));
      assert.notEqual(message, null, JSON.stringify(typed));
      assert.equal(message.message, shown, JSON.stringify(typed));
    }
  });

  test("keep the stored forms of the other fields", () => {
    const message = (DecodeMessage(
      storedMessage({ ...base, name: "  Two  Blanks ", locationId: 11, message: "hi" })));
    assert.deepEqual(message, {
      id: "7", name: "  Two  Blanks ", locationId: 11, message: "hi", color: "#1a2b3c",
    });
  });

  test("are bad when not text, not JSON after the repair, or not a message", () => {
    const bad = [
      ["a carriage return inside a value", storedMessage({ ...base, message: "line\rnext" })],
      ["a quote ending the text early", storedMessage({ ...base, message: "say \\\"hi" })],
      ["cut short", '{"id":"7","name":"Player'],
      ["a number", 5],
      ["null", null],
      ["JSON null", "null"],
      ["a JSON number", "42"],
      ["an object without a text", '{"id":"7","name":"A","locationId":"1","color":"#000000"}'],
      ["an object without a name", '{"id":"7","locationId":"1","message":"x","color":"#000000"}'],
    ];
    for (const [what, stored] of bad) {
      assert.equal(DecodeMessage(stored), null, what);
    }
  });
});

test("game clock: day of month and time in UTC from day 12 at 10:00:00", () => {
  const cases = [
    [0, { day: 12, clock: "10:00:00" }],
    [36005, { day: 12, clock: "20:00:05" }],
    [50399, { day: 12, clock: "23:59:59" }],
    [50400, { day: 13, clock: "00:00:00" }],
    ["3600", { day: 12, clock: "11:00:00" }],
    [795600, { day: 21, clock: "15:00:00" }],
    // before the start, and past the end of the base month
    [-1, { day: 12, clock: "09:59:59" }],
    [1692000, { day: 1, clock: "00:00:00" }],
    [8.64e12, null],
    ["later", null],
    ["", null],
    [null, null],
  ];
  const read = (time) => {
    const [day, clock] = [GameDay(time), GameClock(time)];
    assert.equal(day === null, clock === null, `day and clock of ${JSON.stringify(time)} are both valid or neither`);
    return day === null ? null : { day, clock };
  };
  for (const [time, expected] of cases) {
    assert.deepEqual(read(time), expected, `time ${JSON.stringify(time)}`);
  }
  // Agrees with a Date read in UTC across and beyond the voyage, even before 1970.
  const pad2 = (n) => String(n).padStart(2, "0");
  for (let time = -1.2e6 - 0.5; time < 3e6; time += 7919.37) {
    const date = new Date(Date.UTC(1970, 0, 12, 10) + time * 1000);
    const clock = [date.getUTCHours(), date.getUTCMinutes(), date.getUTCSeconds()].map(pad2).join(":");
    assert.deepEqual(read(time), { day: date.getUTCDate(), clock }, `time ${time}`);
  }
});

test("action form: the text after the first '/me '", () => {
  const cases = [
    ["/me waves.", { action: true, text: "waves." }],
    ["Hello /me waves.", { action: true, text: "waves." }],
    ["  /me bows", { action: true, text: "bows" }],
    ["it ends with /me ", { action: true, text: "" }],
    ["/me says /me twice", { action: true, text: "says /me twice" }],
    ["/mewaves", { action: false, text: "/mewaves" }],
    ["/Me waves", { action: false, text: "/Me waves" }],
    ["ends /me", { action: false, text: "ends /me" }],
  ];
  for (const [text, expected] of cases) {
    assert.deepEqual(MessageForm(text), expected, JSON.stringify(text));
  }
});

test("colour applies only as '#' and six hex digits", () => {
  const cases = [
    ["#1a2b3c", "#1a2b3c"],
    ["#ABCDEF", "#ABCDEF"],
    ["#abc", null],
    ["red", null],
    ["#1a2b3g", null],
    ["#1a2b3c4", null],
    [" #1a2b3c", null],
    ["#1a2b3c\n", null],
    ["#1a2b3c;background:url(x)", null],
    [0x1a2b3c, null],
    [undefined, null],
  ];
  for (const [color, expected] of cases) {
    assert.equal(MessageColour(color), expected, JSON.stringify(color));
  }
});

test("escaped texts show as lines of plain text, the log's own references decoded", () => {
  const cases = [
    ["It&#039;s &quot;fine&quot; &amp; calm", ["It's \"fine\" & calm"]],
    ["a<br>b<br><br>c<br>", ["a", "b", "", "c", ""]],
    ["&lt;b&gt;bold&lt;/b&gt;", ["<b>bold</b>"]],
    ["&lt;br&gt;", ["<br>"]],
    // an "&" that begins no reference stays
    ["&##039;", ["&##039;"]],
    ["fish & chips &", ["fish & chips &"]],
    ["&#", ["&#"]],
    // markup other than "<br>" is text
    ["<b>x</b> <BR> <br/>", ["<b>x</b> <BR> <br/>"]],
    ["<img src=x onerror=alert(1)>", ["<img src=x onerror=alert(1)>"]],
  ];
  for (const [text, lines] of cases) {
    assert.deepEqual(DisplayLines(text), lines, JSON.stringify(text));
  }
});

describe("location names", () => {
  const catalogue = [
    ...CATALOGUE,
    { id: "50", name: "LOCATION_1", parent_location: "velmora" },
    { id: 50, name: "LOCATION_11", parent_location: "velmora" },
    { id: "60", name: "LOCATION_60", parent_location: "velmora" },
    null,
    { id: "70", name: "LOCATION_1", parent_location: "velmora" },
  ];
  const nameOf = (id, table = TRANSLATION) => {
    const names = BuildLocationNames(catalogue, (key) => table?.[key]);
    return LocationLines(names, id).join("|");
  };

  test("come from the table, lifeboats by number, the last record of an id winning", () => {
    const cases = [
      ["1", "Loading area"],
      [1, "Loading area"],
      [11, "D Deck Reception Room"],
      ["162", "Midship Ward"],
      ["1017", "Medical Officers-20"],
      [1017, "Medical Officers-20"],
      [2004, "Lifeboat 16C"],
      ["50", "D Deck Reception Room"],
      // a key that the table lacks, an id that the catalogue lacks, records
      // after the first empty entry
      ["60", "LOCATION_60"],
      ["9999", "9999"],
      [70, "70"],
    ];
    for (const [id, name] of cases) assert.equal(nameOf(id), name, `id ${JSON.stringify(id)}`);
  });

  test("without a table show the keys, and lifeboats as before", () => {
    assert.deepEqual([nameOf("1", null), nameOf(1017, null), nameOf(2004, null)],
      ["LOCATION_1", "CABIN_17", "Lifeboat 16C"]);
  });
});
