"""The outlines of the location catalogue as deck plans: on every deck the
places and cabins are tiled inside the deck's hull without overlapping, in an
order that fits their names.

The hull follows from the catalogue alone: the union box of the boxes of all
the ship's outlines is the ship, its bow narrowing to a point at mid-beam
over one and a half beams, its stern corners cut at 45 degrees by a sixth of
the beam; a deck's hull is that shape cut to the union box of its own boxes.

An outline is checked as drawn, every point of it, also where it reaches
beyond its box; a point list with a second one run on after it counts as the
two outlines it holds (which may lie on each other, being one record)."""

import collections
import itertools
import json
import re
import unittest
from pathlib import Path

SRC = Path(__file__).resolve().parents[2] / "src"
DECKS = ["boat_deck", "a_deck", "b_deck", "c_deck", "d_deck", "e_deck", "f_deck", "lo_deck", "tank_deck"]
# Outlines meet edge to edge; a shared slanted edge may cost a pixel or two.
OVERLAP_TOLERANCE = 4.0


# --- plane geometry: polygons as lists of (x, y), y down -----------------------

def area2(poly):
    """Twice the signed area; positive when clockwise on screen."""
    return sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(poly, poly[1:] + poly[:1]))


def cross(a, b, p):
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])


def clip(subject, convex):
    """Sutherland-Hodgman: the part of subject inside a convex polygon. For a
    concave subject the result may hold zero-width bridges; its area is still
    right."""
    sign = 1 if area2(convex) > 0 else -1
    out = list(subject)
    for a, b in zip(convex, convex[1:] + convex[:1]):
        points, out = out, []
        for p, q in zip(points[-1:] + points[:-1], points):
            cp, cq = sign * cross(a, b, p), sign * cross(a, b, q)
            if (cp >= 0) != (cq >= 0):
                t = cp / (cp - cq)
                out.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
            if cq >= 0:
                out.append(q)
        if not out:
            break
    return out


def overlap(p, q):
    """Area of p and q together, any simple polygons: q as a fan of signed
    triangles from its first point, p clipped to each."""
    total = 0.0
    for b, c in zip(q[1:], q[2:]):
        tri = [q[0], b, c]
        a = area2(tri)
        if a:
            total += (1 if a > 0 else -1) * abs(area2(clip(p, tri))) / 2
    return abs(total)


def inside_convex(points, convex):
    sign = 1 if area2(convex) > 0 else -1
    return all(sign * cross(a, b, p) >= 0 for a, b in zip(convex, convex[1:] + convex[:1]) for p in points)


def ship_shape(left, top, right, bottom):
    beam = bottom - top
    mid, bow, stern = (top + bottom) / 2, 1.5 * beam, beam / 6
    return [(left, mid), (left + bow, top), (right - stern, top), (right, top + stern),
            (right, bottom - stern), (right - stern, bottom), (left + bow, bottom)]


def union_box(boxes):
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


def rectangle(box):
    left, top, right, bottom = box
    return [(left, top), (right, top), (right, bottom), (left, bottom)]


class GeometryTest(unittest.TestCase):
    """The measure the plans are held to, on figures worked out by hand."""

    def test_overlap_areas(self):
        square = rectangle((0, 0, 10, 10))
        ell = [(0, 0), (10, 0), (10, 4), (4, 4), (4, 10), (0, 10)]   # concave
        cases = [
            (square, rectangle((5, 5, 15, 15)), 25),
            (square, rectangle((10, 0, 20, 10)), 0),                 # edge to edge
            (square, [(0, 0), (10, 0), (0, 10)], 50),
            (ell, rectangle((4, 4, 10, 10)), 0),                     # in the notch
            (ell, rectangle((2, 2, 8, 8)), 20),
            (square, list(reversed(ell)), 64),                       # either winding
        ]
        for p, q, expected in cases:
            self.assertAlmostEqual(overlap(p, q), expected, msg=(p, q))
            self.assertAlmostEqual(overlap(q, p), expected, msg=(q, p))

    def test_inside_and_hull(self):
        hull = ship_shape(0, 0, 240, 60)
        self.assertEqual(abs(area2(hull)) / 2, 240 * 60 - 90 * 30 - 2 * 10 * 10 / 2)
        self.assertTrue(inside_convex([(0, 30), (90, 0), (240, 50), (100, 30)], hull))
        for outside in [(10, 10), (240, 0), (235, 59), (-1, 30)]:
            self.assertFalse(inside_convex([outside], hull), outside)


# --- the catalogue's plans ---------------------------------------------------------

def px(value):
    return int(value.strip()[:-2])


def load_plans():
    """Per deck: (id, label, box, [outline, ...]) of every place and cabin with
    an outline; points in plan coordinates."""
    records = json.loads((SRC / "json/locations.json").read_bytes())
    table = json.loads((SRC / "json/translate.json").read_bytes())
    plans = collections.defaultdict(list)
    for r in records:
        if r["parent_location"] == "lifeboat" or r["deck"] not in DECKS or r["path"] in ("", "0"):
            continue
        left, top = px(r["path_left"]), px(r["path_top"])
        box = (left, top, left + px(r["path_width"]), top + px(r["path_height"]))
        outlines = [[(left + int(x), top + int(y)) for x, y in re.findall(r"(\d+)px (\d+)px", part)]
                    for part in re.split(r"(?<=px)(?=\d)", r["path"])]
        plans[r["deck"]].append((int(r["id"]), table[r["name"]], box, outlines))
    return records, plans


class DeckPlanTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.records, cls.plans = load_plans()
        ship = ship_shape(*union_box([box for deck in cls.plans.values() for _, _, box, _ in deck]))
        cls.hulls = {deck: clip(ship, rectangle(union_box([box for _, _, box, _ in rooms])))
                     for deck, rooms in cls.plans.items()}

    def test_every_deck_has_a_plan(self):
        self.assertEqual(sorted(self.plans), sorted(DECKS))
        # every record but the boats, the places ashore, and three places without an outline
        self.assertEqual(sum(len(rooms) for rooms in self.plans.values()), 309 - 31 - 17 - 3)

    def test_no_two_outlines_of_a_deck_overlap(self):
        found = []
        for deck, rooms in self.plans.items():
            shapes = [(rid, outline) for rid, _, _, outlines in rooms for outline in outlines]
            for (a, p), (b, q) in itertools.combinations(shapes, 2):
                if a == b or not self._boxes_meet(p, q):
                    continue
                area = overlap(p, q)
                if area > OVERLAP_TOLERANCE:
                    found.append((deck, a, b, round(area, 1)))
        self.assertEqual(found, [])

    @staticmethod
    def _boxes_meet(p, q):
        return (min(x for x, _ in p) < max(x for x, _ in q) and min(x for x, _ in q) < max(x for x, _ in p)
                and min(y for _, y in p) < max(y for _, y in q) and min(y for _, y in q) < max(y for _, y in p))

    def test_every_outline_lies_inside_its_decks_hull(self):
        outside = [(deck, rid) for deck, rooms in self.plans.items() for rid, _, _, outlines in rooms
                   for outline in outlines if not inside_convex(outline, self.hulls[deck])]
        self.assertEqual(outside, [])

    def test_hull_is_a_ship_with_decks_stacked_on_it(self):
        # the lowest decks run the ship's length, bow point to stern
        widths = {deck: max(x for x, _ in hull) - min(x for x, _ in hull) for deck, hull in self.hulls.items()}
        self.assertEqual(widths["tank_deck"], max(widths.values()))
        self.assertLess(widths["boat_deck"], widths["a_deck"])
        self.assertLessEqual(widths["a_deck"], widths["b_deck"])
        tank = self.hulls["tank_deck"]
        self.assertEqual(len(tank), 7)
        length, beam = widths["tank_deck"], max(y for _, y in tank) - min(y for _, y in tank)
        self.assertTrue(6 <= length / beam <= 12, (length, beam))

    def centre(self, rid):
        for rooms in self.plans.values():
            for other, _, box, _ in rooms:
                if other == rid:
                    return (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
        raise KeyError(rid)

    def test_sides_fit_the_names(self):
        """Port and Left on the port half (top), Starboard and Right on the other."""
        mid = sum(y for _, y in self.hulls["tank_deck"]) / 7
        wrong = []
        for rooms in self.plans.values():
            for rid, label, _, _ in rooms:
                words = set(re.findall(r"\w+", label))
                side = (-1 if words & {"Port", "Left"} else 0) + (1 if words & {"Starboard", "Right"} else 0)
                if side and (self.centre(rid)[1] - mid) * side <= 0:
                    wrong.append((rid, label))
        self.assertEqual(wrong, [])

    def test_fore_and_aft_fit_the_names(self):
        """On one deck, what is called forward lies before what is central,
        and that before what is called aft; numbered rooms and holds follow
        their numbers; cabins run along their corridors in number order."""
        rank = {"Forward": 0, "Front": 0, "forward": 0, "Prow": 0, "Forepeak": 0,
                "Central": 1, "Middle": 1, "Midship": 1, "Aft": 2, "aft": 2, "Stern": 2}
        wrong = []
        for deck, rooms in self.plans.items():
            ranked = [(rank[w], rid, label) for rid, label, _, _ in rooms
                      for w in re.findall(r"\w+", label) if w in rank]
            for (ra, a, la), (rb, b, lb) in itertools.combinations(ranked, 2):
                if ra != rb and (self.centre(a)[0] - self.centre(b)[0]) * (ra - rb) <= 0:
                    wrong.append((deck, la, lb))
            numbered = sorted((int(m.group(1)), rid) for rid, label, _, _ in rooms
                              for m in [re.search(r"#(\d+)$", label)] if m)
            xs = [self.centre(rid)[0] for _, rid in numbered]
            if xs != sorted(xs) and xs != sorted(xs, reverse=True):
                wrong.append((deck, "numbers out of sequence", numbered))
            rows = collections.defaultdict(list)
            for rid, _, box, _ in rooms:
                if rid > 1000:
                    rows[box[1]].append((box[0], rid))
            for row in rows.values():
                ids = [rid for _, rid in sorted(row)]
                if ids != sorted(ids):
                    wrong.append((deck, "cabins out of order", ids))
        self.assertEqual(wrong, [])
        numbered = [label for rooms in self.plans.values() for _, label, _, _ in rooms if "#" in label]
        self.assertEqual(len(numbered), 7)   # six boilers and the first hold

    def test_lifeboats_are_boarded_along_the_boat_decks_sides(self):
        hull = self.hulls["boat_deck"]
        sides = {min(y for _, y in hull), max(y for _, y in hull)}
        stations = {int(r["location"]) for r in self.records if r["parent_location"] == "lifeboat"}
        rooms = {rid: outlines for rid, _, _, outlines in self.plans["boat_deck"]}
        self.assertEqual(len(stations), 6)
        for rid in stations:
            self.assertIn(rid, rooms)
            self.assertTrue(any(y in sides for outline in rooms[rid] for _, y in outline), rid)


if __name__ == "__main__":
    unittest.main()
