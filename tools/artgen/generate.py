"""Draws the page's artwork and icons, writes the favicon, the unlinked starter
style sheet and copies the page font.

    python3 tools/artgen/generate.py [--out DIR]

Pure standard library: pixels are computed with integer arithmetic and a
seeded SplitMix64 stream, PNGs are deflated at a fixed zlib level, so the
same command writes the same bytes."""

import argparse
import hashlib
import shutil
import struct
import sys
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(ROOT / "tools/datagen"))
from common import Rng  # noqa: E402

FONT_SOURCE = Path("/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf")
ZLIB_LEVEL = 9


# --- encoders -----------------------------------------------------------------

def png(width, height, rows, alpha):
    """rows: list of bytes, each width * (4 if alpha else 3) long; 8 bits per
    channel, no filtering, one IDAT chunk."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    bpp = 4 if alpha else 3
    raw = bytearray()
    for row in rows:
        assert len(row) == width * bpp
        raw.append(0)
        raw += row
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), ZLIB_LEVEL)) + chunk(b"IEND", b""))


def bmp_icon_image(size, pixels):
    """ICO directory payload of a 32-bit image: BITMAPINFOHEADER, BGRA rows
    bottom-up, then the 1-bit AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, size * size * 4, 0, 0, 0, 0)
    body = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r, g, b, a = pixels[y][x]
            body += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray(mask_row)
        for x in range(size):
            if pixels[y][x][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return header + bytes(body) + bytes(mask)


def ico(images):
    """images: list of (size, payload bytes)."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    data = b""
    for size, payload in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(payload), offset)
        offset += len(payload)
        data += payload
    return out + data


def icns(entries):
    """entries: list of (four-character type, PNG bytes)."""
    body = b"".join(kind + struct.pack(">I", 8 + len(data)) + data for kind, data in entries)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def rows_of(pixels):
    return [bytes(c for px in row for c in px) for row in pixels]


# --- drawing helpers ------------------------------------------------------------

def canvas(w, h, colour):
    return [[tuple(colour) for _ in range(w)] for _ in range(h)]


def mix(c1, c2, num, den):
    return tuple((a * (den - num) + b * num) // den for a, b in zip(c1, c2))


def rect(px, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(len(px), y1)):
        row = px[y]
        for x in range(max(0, x0), min(len(row), x1)):
            row[x] = colour


def disc(px, cx, cy, r_out, r_in, colour, scale=4):
    """Antialiased ring (r_in > 0) or disc, radii in pixels, by supersampling."""
    h, w = len(px), len(px[0])
    for y in range(max(0, cy - r_out - 1), min(h, cy + r_out + 2)):
        for x in range(max(0, cx - r_out - 1), min(w, cx + r_out + 2)):
            hits = 0
            for sy in range(scale):
                for sx in range(scale):
                    dx = (x - cx) * scale + sx - scale // 2
                    dy = (y - cy) * scale + sy - scale // 2
                    d2 = dx * dx + dy * dy
                    if (r_in * scale) ** 2 <= d2 < (r_out * scale) ** 2:
                        hits += 1
            if hits:
                base = px[y][x]
                n = scale * scale
                a = colour[3] * hits // n if len(colour) == 4 else 255 * hits // n
                src = colour[:3]
                if len(base) == 4:
                    out_a = a + base[3] * (255 - a) // 255
                    if out_a == 0:
                        continue
                    rgb = tuple((s * a + b * base[3] * (255 - a) // 255) // out_a for s, b in zip(src, base[:3]))
                    px[y][x] = rgb + (out_a,)
                else:
                    px[y][x] = mix(base, src, a, 255)


def cross(px, cx, cy, arm, thick, colour):
    rect(px, cx - thick // 2, cy - arm, cx - thick // 2 + thick, cy + arm, colour)
    rect(px, cx - arm, cy - thick // 2, cx + arm, cy - thick // 2 + thick, colour)


# --- the page's images ----------------------------------------------------------

def background():
    """3560 x 1028: dark navy, lighter towards the top centre, with a fine grain."""
    w, h = 3560, 1028
    rng = Rng.stream("art:background")
    top, bottom = (27, 52, 92), (6, 14, 33)
    seed = rng.next().to_bytes(8, "little")
    rows = []
    for y in range(h):
        base = mix(top, bottom, y, h - 1)
        # horizontal falloff from the centre, in 16 bands per half width
        noise = hashlib.shake_256(seed + y.to_bytes(2, "little")).digest(w)
        r0, g0, b0 = base
        row = bytearray(w * 4)
        tables = []
        for ch in (r0, g0, b0):
            tables.append(bytes(max(0, min(255, ch + (1 if n < 20 else -1 if n > 235 else 0)))
                                for n in range(256)))
        rch = noise.translate(tables[0])
        gch = noise.translate(tables[1])
        bch = noise.translate(tables[2])
        row[0::4], row[1::4], row[2::4] = rch, gch, bch
        row[3::4] = b"\xff" * w
        # vignette: darken the outer thirds a little
        edge = w // 3
        for start, stop in ((0, edge), (w - edge, w)):
            seg = bytes(row[start * 4:stop * 4])
            row[start * 4:stop * 4] = seg.translate(bytes(max(0, v - 2) if v < 255 else 255 for v in range(256)))
        rows.append(bytes(row))
    return png(w, h, rows, alpha=True)


CREAM = (246, 243, 232)
GREEN = (40, 110, 62)
DARK_GREEN = (22, 70, 38)
RED = (200, 24, 32)
GOLD = (201, 162, 39)


def _panel(px, x0, x1, h, with_band, rng, alpha):
    """A white panel with a thin grey edge; with_band adds the green band and
    a pale name plate on it."""
    edge = (170, 170, 165) + ((255,) if alpha else ())
    white = CREAM + ((255,) if alpha else ())
    rect(px, x0, 6, x1, h - 6, edge)
    rect(px, x0 + 2, 8, x1 - 2, h - 8, white)
    if with_band:
        g = GREEN + ((255,) if alpha else ())
        dg = DARK_GREEN + ((255,) if alpha else ())
        rect(px, x0 + 2, h // 2 - 22, x1 - 2, h // 2 + 22, g)
        rect(px, x0 + 2, h // 2 - 22, x1 - 2, h // 2 - 19, dg)
        rect(px, x0 + 2, h // 2 + 19, x1 - 2, h // 2 + 22, dg)
        # name plates: pale rectangles with a dark rule, where the crew names stand
        pw = (x1 - x0) // 3 - 12
        for k in range(3):
            px0 = x0 + 10 + k * ((x1 - x0 - 20) // 3)
            rect(px, px0, h // 2 - 14, px0 + pw, h // 2 + 14, (232, 228, 205) + ((255,) if alpha else ()))
            rect(px, px0 + 6, h // 2 + 4, px0 + pw - 6, h // 2 + 6, (90, 90, 80) + ((255,) if alpha else ()))
    # faint paper texture
    for _ in range((x1 - x0) * h // 40):
        x, y = rng.between(x0 + 3, x1 - 4), rng.between(9, h - 10)
        c = px[y][x]
        px[y][x] = tuple(max(0, v - 6) for v in c[:3]) + c[3:]


def crew_list():
    w, h = 838, 191
    rng = Rng.stream("art:crew_list")
    px = canvas(w, h, (0, 0, 0, 0))
    third = w // 3
    _panel(px, 4, third - 4, h, True, rng, True)
    _panel(px, third + 4, 2 * third - 4, h, False, rng, True)
    _panel(px, 2 * third + 4, w - 4, h, True, rng, True)
    cross(px, w // 2, h // 2, 52, 30, RED + (255,))
    return png(w, h, rows_of(px), alpha=True)


def crew_side(label):
    w, h = 276, 191
    rng = Rng.stream("art:" + label)
    px = canvas(w, h, (18, 32, 58))
    _panel(px, 0, w, h, True, rng, False)
    return png(w, h, rows_of(px), alpha=False)


def _bevel(length, thick, horizontal, flip):
    """Grey bevel, light outside and dark inside, with a gold line near the
    inner edge."""
    shades = []
    for d in range(thick):
        if d < 3:
            c = (60, 60, 64)
        elif d == thick - 9 or d == thick - 8:
            c = GOLD
        elif d >= thick - 4:
            c = (74, 74, 78)
        else:
            c = mix((196, 196, 200), (120, 120, 126), d, thick)
        shades.append(c + (255,))
    if flip:
        shades.reverse()
    if horizontal:
        return [[shades[y]] * length for y in range(thick)]
    return [[shades[x] for x in range(thick)] for _ in range(length)]


def border(name):
    if name in ("top", "bottom"):
        px = _bevel(936, 48, True, name == "bottom")
        # corners: the side bevels meet the edge at 45 degrees
        for y in range(48):
            for x in range(48):
                d = y if name == "top" else 47 - y
                if x < d:
                    px[y][x] = _bevel(1, 48, False, False)[0][x]
                if 935 - x < d:
                    px[y][935 - x] = _bevel(1, 48, False, True)[0][x]
        return png(936, 48, rows_of(px), alpha=True)
    px = _bevel(100, 48, False, name == "right")
    return png(48, 100, rows_of(px), alpha=True)


def parchment():
    w, h = 800, 1155
    rng = Rng.stream("art:parchment")
    seed = rng.next().to_bytes(8, "little")
    light, dark = (244, 234, 205), (226, 209, 167)
    rows = []
    for y in range(h):
        noise = hashlib.shake_256(seed + y.to_bytes(2, "little")).digest(w)
        dy = min(y, h - 1 - y)
        row = bytearray(w * 4)
        chans = []
        for k in range(3):
            table = bytes(light[k] - (n % 16 == 0) * 3 - (n < 8) * 4 for n in range(256))
            chans.append(bytearray(noise.translate(table)))
        # darker towards the edges, as old paper
        for x in list(range(0, 60)) + list(range(w - 60, w)):
            d = min(x, w - 1 - x)
            for k in range(3):
                chans[k][x] = max(0, chans[k][x] - (60 - d) * (light[k] - dark[k]) // 60)
        if dy < 60:
            for k in range(3):
                sub = (60 - dy) * (light[k] - dark[k]) // 60
                chans[k] = bytearray(max(0, v - sub) for v in chans[k])
        row[0::4], row[1::4], row[2::4] = chans
        row[3::4] = b"\xff" * w
        rows.append(bytes(row))
    return png(w, h, rows, alpha=True)


def deck_button(hover):
    w, h = 90, 58
    face = (120, 122, 62) if hover else (226, 211, 170)
    light = (150, 152, 86) if hover else (243, 233, 203)
    edge = (46, 40, 24)
    px = canvas(w, h, (0, 0, 0, 0))
    for y in range(2, h - 2):
        for x in range(2, w - 2):
            if (x in (2, w - 3) and y in (2, h - 3)):
                continue  # rounded corner
            on_edge = x < 4 or x >= w - 4 or y < 4 or y >= h - 4
            if on_edge:
                px[y][x] = edge + (255,)
            else:
                px[y][x] = mix(light, face, y, h) + (255,)
    rect(px, 5, 5, w - 5, 6, (255, 255, 255, 120))
    return png(w, h, rows_of(px), alpha=True)


# --- icons ------------------------------------------------------------------------

def app_icon(size):
    """A white lifebuoy with red quarters around a red cross, on dark blue."""
    px = canvas(size, size, (0, 0, 0, 0))
    c = size // 2
    disc(px, c, c, c, 0, (16, 36, 74, 255))
    disc(px, c, c, c * 86 // 100, c * 52 // 100, (246, 243, 232, 255))
    for y in range(size):
        for x in range(size):
            dx, dy = x - c, y - c
            r2 = dx * dx + dy * dy
            if (c * 52 // 100) ** 2 <= r2 < (c * 86 // 100) ** 2 and abs(abs(dx) - abs(dy)) < size // 10:
                px[y][x] = (200, 24, 32, 255)
    disc(px, c, c, c * 48 // 100, 0, (246, 243, 232, 255))
    arm, thick = max(3, c * 36 // 100), max(2, c * 22 // 100)
    cross(px, c, c, arm, thick, (200, 24, 32, 255))
    return px


def favicon():
    return ico([(16, bmp_icon_image(16, app_icon(16)))])


STYLES = """:root {
  font-family: Inter, Avenir, Helvetica, Arial, sans-serif;
  font-size: 16px;
  line-height: 24px;
  font-weight: 400;
  color: #0f0f0f;
  background-color: #f6f6f6;
  font-synthesis: none;
  text-rendering: optimizeLegibility;
  -webkit-font-smoothing: antialiased;
}

.container {
  margin: 0;
  padding-top: 10vh;
  display: flex;
  flex-direction: column;
  justify-content: center;
  text-align: center;
}

.row {
  display: flex;
  justify-content: center;
}

h1 {
  text-align: center;
}

a {
  font-weight: 500;
  color: #2f5d8a;
  text-decoration: inherit;
}

a:hover {
  color: #1f4466;
}

input,
button {
  border-radius: 8px;
  border: 1px solid transparent;
  padding: 0.6em 1.2em;
  font-size: 1em;
  font-weight: 500;
  font-family: inherit;
  color: #0f0f0f;
  background-color: #ffffff;
  transition: border-color 0.25s;
  box-shadow: 0 2px 2px rgba(0, 0, 0, 0.2);
}

button {
  cursor: pointer;
}

button:hover {
  border-color: #2f5d8a;
}

button:active {
  border-color: #2f5d8a;
  background-color: #e8e8e8;
}

input,
button {
  outline: none;
}

#greet-input {
  margin-right: 5px;
}

#greet-msg {
  min-height: 24px;
}

@media (prefers-color-scheme: dark) {
  :root {
    color: #f6f6f6;
    background-color: #2f2f2f;
  }

  a:hover {
    color: #8fb8e0;
  }

  input,
  button {
    color: #ffffff;
    background-color: #0f0f0f98;
  }

  button:active {
    background-color: #0f0f0f69;
  }
}
"""


def build(out):
    files = {}
    files["src/images/background.png"] = background()
    files["src/images/crew_list.png"] = crew_list()
    files["src/images/crew_list_left.png"] = crew_side("crew_list_left")
    files["src/images/crew_list_right.png"] = crew_side("crew_list_right")
    for side in ("top", "bottom", "left", "right"):
        files[f"src/images/crew_list_border_{side}.png"] = border(side)
    files["src/images/list_bg.png"] = parchment()
    files["src/images/game/deck_button.png"] = deck_button(False)
    files["src/images/game/deck_button_hover.png"] = deck_button(True)
    files["src/favicon.ico"] = favicon()
    files["src/styles.css"] = STYLES.encode()
    icons = {n: app_icon(n) for n in (16, 32, 48, 128, 256)}
    pngs = {n: png(n, n, rows_of(icons[n]), alpha=True) for n in icons}
    files["packaging/icons/32x32.png"] = pngs[32]
    files["packaging/icons/128x128.png"] = pngs[128]
    files["packaging/icons/128x128@2x.png"] = pngs[256]
    files["packaging/icons/icon.ico"] = ico([(16, bmp_icon_image(16, icons[16])),
                                             (32, bmp_icon_image(32, icons[32])),
                                             (48, bmp_icon_image(48, icons[48])),
                                             (256, pngs[256])])
    files["packaging/icons/icon.icns"] = icns([(b"ic11", pngs[32]), (b"ic07", pngs[128]),
                                               (b"ic08", pngs[256])])
    for rel, data in files.items():
        path = out / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    font = out / "src/fonts/CenturyGothic.ttf"
    font.parent.mkdir(parents=True, exist_ok=True)
    if FONT_SOURCE.exists():
        shutil.copyfile(FONT_SOURCE, font)
    else:
        print(f"note: {FONT_SOURCE} is missing (Debian package fonts-comfortaa); font not copied",
              file=sys.stderr)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Draw the page artwork and icons.")
    ap.add_argument("--out", type=Path, default=ROOT)
    args = ap.parse_args(argv)
    build(args.out)


if __name__ == "__main__":
    main()
