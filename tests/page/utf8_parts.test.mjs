// A text given as pieces, encoded into parts of a given size, imported
// without a page.
import { test } from "node:test";
import assert from "node:assert/strict";
import { EncodeSome, NewPartsEncoding } from "../../page/utf8_parts.js";

function Encoded(pieces, partBytes, deadline) {
  const encoding = NewPartsEncoding(pieces, partBytes);
  let slices = 1;
  while (EncodeSome(encoding, deadline)) slices++;
  return { parts: encoding.parts, slices };
}

test("parts hold the pieces' text in order, none over its size, none ending inside a character", () => {
  const long = "Письмо 🚢 ".repeat(20000);
  const cases = [
    // [pieces, part size]
    [["(Ward, 10:00:43) Matthew Lowe: ", "Keep him warm."], 7],
    [["(Ward, 10:00:43) Matthew Lowe: ", "Keep him warm."], 1 << 19],
    [["Письмо", "\n\n", "🚢🚢", "ё"], 4],
    [["abc", "", "def"], 3],
    [[], 8],
    [[""], 8],
    [[long, "\n\n", long], 1 << 19],
  ];
  for (const [pieces, partBytes] of cases) {
    const text = pieces.join("");
    for (const deadline of [Infinity, -Infinity]) {
      const { parts } = Encoded(pieces, partBytes, deadline);
      const label = `${JSON.stringify(text.slice(0, 40))} in parts of ${partBytes}, deadline ${deadline}`;
      assert.ok(parts.length >= 1, label);
      assert.ok(parts.every((part) => part.length <= partBytes), label);
      // Nor does a part hold more bytes than the text could need: a short text holds no whole part's buffer.
      assert.ok(parts.every((part) => part.buffer.byteLength <= Math.min(partBytes, 3 * text.length)), label);
      // Each part is whole UTF-8 on its own.
      const decoded = parts.map((part) => new TextDecoder("utf-8", { fatal: true }).decode(part));
      assert.ok(decoded.join("") === text, label);
      assert.equal(Buffer.concat(parts).length, Buffer.byteLength(text), label);
    }
  }
  assert.ok(Encoded([long], 1 << 19, -Infinity).slices > 1, "a long text takes more than one slice");
});
