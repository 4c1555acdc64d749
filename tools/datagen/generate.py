"""Writes the voyage data set: src/json/translate.json, locations.json and
history.json, and the two generated option lists of src/index.html.

    python3 tools/datagen/generate.py [--out DIR] [--no-art]
        [--seed N --out DIR] [--scenes-out FILE]

DIR defaults to the repository root. The artwork generator runs too unless
--no-art is given. The same command always writes the same bytes.

For measuring only (nothing of it is shipped): --seed makes a voyage of the
same shape from other random choices, written into another root, and
--scenes-out writes the scenes that the chat log was laid out from, as JSON:
{"seed": N, "scenes": [[record ids], ...]}, the ids of each scene's lines
from 1 in log order, the scenes in order of their first line; the game
master's lines belong to none."""

import argparse
import html
import json
import re
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import history  # noqa: E402
import locations  # noqa: E402
import roster  # noqa: E402
import translate  # noqa: E402
from common import SEED, use_seed, write_bytes  # noqa: E402

ROOT = HERE.parent.parent
MARKERS = {
    "location": ("<!-- location options: generated -->", "<!-- end of location options -->"),
    "player": ("<!-- player options: generated -->", "<!-- end of player options -->"),
}


def option_lines(pairs):
    return "".join(f'<option value="{v}">{html.escape(label, quote=False)}</option>\n'
                   for v, label in pairs)


def location_options(catalogue, table):
    pairs = [(0, "-")]
    for rec in catalogue:
        if isinstance(rec["id"], str):
            pairs.append((rec["id"], table[rec["name"]]))
    return pairs


def player_options(players):
    pairs = [(0, "-")]
    for p in sorted(players, key=lambda p: p.id):
        pairs.append((p.id, p.name))
    return pairs


def fill_page(page, lists):
    """Replace what stands between each pair of markers; the rest of the page
    stays as it is."""
    text = page.read_text(encoding="utf-8")
    for key, pairs in lists.items():
        start, end = MARKERS[key]
        pattern = re.compile(re.escape(start) + r"\n.*?" + re.escape(end), re.S)
        if len(pattern.findall(text)) != 1:
            raise SystemExit(f"{page}: expected one pair of markers for the {key} list")
        text = pattern.sub(lambda m: start + "\n" + option_lines(pairs) + end, text)
    page.write_text(text, encoding="utf-8", newline="\n")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", type=Path, default=ROOT, help="root to write into (default: the repository)")
    ap.add_argument("--no-art", action="store_true", help="skip the artwork, icons and font")
    ap.add_argument("--page", type=Path, help="page whose option lists to fill (default: OUT/src/index.html)")
    ap.add_argument("--seed", type=lambda text: int(text, 0), default=SEED,
                    help="seed of every random choice (another seed needs --out)")
    ap.add_argument("--scenes-out", type=Path, help="write the chat log's scenes to this JSON file")
    args = ap.parse_args(argv)
    out = args.out
    if args.seed != SEED and out.resolve() == ROOT:
        ap.error("a voyage of another seed is written with --out into another root")
    use_seed(args.seed)
    t0 = time.monotonic()
    table = translate.build()
    write_bytes(out / "src/json/translate.json", translate.encode(table))
    catalogue = locations.build()
    write_bytes(out / "src/json/locations.json", locations.encode(catalogue))
    players, speakers, _ = roster.build()
    entries = history.build(players, speakers, catalogue, shipped=args.seed == SEED)
    write_bytes(out / "src/json/history.json", history.encode(entries))
    if args.scenes_out:
        scenes = {"seed": args.seed, "scenes": history.scene_lists(entries)}
        write_bytes(args.scenes_out, json.dumps(scenes, separators=(",", ":")).encode("ascii"))
    page = args.page or out / "src/index.html"
    if page.exists():
        fill_page(page, {"location": location_options(catalogue, dict(table)),
                         "player": player_options(players)})
    else:
        print(f"note: {page} does not exist; option lists not written", file=sys.stderr)
    print(f"data set written in {time.monotonic() - t0:.1f} s")
    if not args.no_art:
        subprocess.run([sys.executable, str(ROOT / "tools/artgen/generate.py"), "--out", str(out)],
                       check=True)


if __name__ == "__main__":
    main()
