"""The deck plans behind the outlines of locations.json: every place and cabin
of the ship tiled, without overlap, inside the hull of its deck.

Plan coordinates are CSS pixels: x runs from the bow (left) to the stern, y
from port (top) to starboard. The hull is not stored; it follows from the
catalogue: the union box of the boxes of all ship outlines is the ship, its
bow narrowing to a point at mid-beam over one and a half beams, its stern
corners cut at 45 degrees by a sixth of the beam; a deck's hull is that shape
cut to the union box of its own outlines' boxes. The tiles below are laid
out so that this rule gives back the hull they were cut from."""

import functools
from fractions import Fraction
from math import gcd

from common import Rng

# The ship's box. Its beam, 126, is even and a multiple of six, so that the
# hull's corners are whole pixels; and a bow of three half-beams meets every
# whole row, and every third column, of the taper on a whole pixel.
FORE, AFT, PORT, STARBOARD = 20, 1140, 5, 131
BEAM = STARBOARD - PORT


def ship_shape(fore, aft, port, starboard):
    """The hull of the ship whose box is given, clockwise on screen."""
    beam = starboard - port
    mid, bow, stern = (port + starboard) // 2, 3 * beam // 2, beam // 6
    return [(fore, mid), (fore + bow, port), (aft - stern, port), (aft, port + stern),
            (aft, starboard - stern), (aft - stern, starboard), (fore + bow, starboard)]


HULL = ship_shape(FORE, AFT, PORT, STARBOARD)

# Each deck: where its plan begins, then blocks from fore to aft. A block is
# (width, bands from port to starboard); a band is (height, items); the
# items of a band run fore to aft: a bare id fills the band, or a list of
# (id, width) or (id, width, height) pairs, the tile of the latter at the
# band's port edge. The id None is unused space (bunkers, shafts, holds
# nobody talks in). Cabins are 1000 plus their number.


def _row(first, last, width):
    """Cabins first..last side by side, each width wide."""
    return [(1000 + n, width) for n in range(first, last + 1)]


DECK_PLANS = {
    "boat_deck": (260, [
        (30, [(30, 47), (66, 12), (30, 46)]),               # bridge and its wings
        (21, [(20, 14), (86, 158), (20, 15)]),
        (240, [(20, 13), (36, _row(1, 5, 48)), (14, 88),     # officers' quarters
               (36, _row(6, 8, 60) + [(1009, 7, 7), (1102, 53)]), (20, 61)]),
        (220, [(20, [(39, 110), (159, 110)]), (86, [(21, 50), (40, 40), (43, 70), (42, 60)]),
               (20, 38)]),
        (229, [(20, 37), (86, [(44, 100), (41, 129)]), (20, 36)]),
    ]),
    "a_deck": (230, [
        (30, [(126, 17)]),
        (51, [(16, 65), (94, 75), (16, 68)]),
        (280, [(16, 66), (36, _row(68, 74, 40)), (22, 81),
               (36, _row(75, 79, 40) + _row(94, 95, 40)), (16, 69)]),
        (200, [(16, 67), (36, [(1096, 66), (1097, 67), (1098, 67)]), (22, 82),
               (36, [(1099, 66), (1100, 67), (1101, 67)]), (16, 70)]),
        (130, [(16, 18), (94, 55), (16, 20)]),
        (80, [(40, 71), (46, 22), (40, 72)]),
        (40, [(42, 16), (42, 59), (42, 33)]),
        (30, [(63, 34), (63, 35)]),
    ]),
    "b_deck": (FORE, [
        (189, [(126, 19)]),
        (102, [(32, 74), (30, 76), (32, 56), (32, 80)]),
        (210, [(14, 79), (38, _row(10, 16, 30)), (22, 85), (38, _row(17, 23, 30)), (14, 93)]),
        (210, [(14, 78), (38, _row(24, 30, 30)), (22, 89), (38, _row(31, 37, 30)), (14, 83)]),
        (210, [(52, _row(38, 44, 30)), (22, 90), (52, _row(45, 47, 30) + _row(90, 93, 30))]),
        (100, [(63, 62), (63, 63)]),
        (60, [(42, 87), (42, 58), (42, 91)]),
        (39, [(60, 77), (33, 92), (33, 73)]),
    ]),
    "c_deck": (FORE, [
        (189, [(126, 106)]),
        (102, [(63, 130), (63, 84)]),
        (280, [(44, _row(48, 49, 40) + _row(56, 60, 40)), (38, 95), (44, _row(61, 67, 40))]),
        (150, [(63, 100), (63, 101)]),
        (130, [(32, 98), (30, 115), (32, 97), (32, 116)]),
        (150, [(45, _row(80, 84, 30)), (36, 108), (45, _row(85, 89, 30))]),
        (59, [(63, 99), (63, 86)]),
        (60, [(30, 94), (33, 105), (33, 107), (30, 64)]),
    ]),
    "d_deck": (110, [
        (99, [(63, None), (63, 112)]),
        (102, [(126, 11)]),
        (200, [(45, _row(103, 107, 40)), (36, 114), (45, _row(108, 112, 40))]),
        (329, [(126, 60)]),
        (160, [(63, 103), (63, 104)]),
        (140, [(50, 57), (30, 109), (20, 125), (26, 126)]),
    ]),
    "e_deck": (FORE, [
        (189, [(63, 164), (63, 165)]),
        (102, [(126, 128)]),
        (329, [(20, 120), (85, [(1050, 93), (1051, 60), (1052, 60), (1053, 56), (1054, 60)]),
               (21, 96)]),                                                # Scotland Road to port
        (260, [(20, 121), (86, [(1055, 50), (117, 70), (162, 70), (163, 70)]), (20, 102)]),
        (240, [(20, 122), (20, 119), (60, [(118, 140), (123, 100)]), (26, 124)]),
    ]),
    "f_deck": (FORE, [
        (189, [(126, 161)]),
        (91, [(60, 133), (66, 134)]),
        (120, [(126, 127)]),
        (329, [(126, 113)]),
        (251, [(40, 111), (86, None)]),
        (140, [(105, 110), (21, [(None, 80), (1113, 19), (None, 41)])]),
    ]),
    "lo_deck": (FORE, [
        (90, [(126, 24)]),
        (99, [(126, 132)]),
        (91, [(70, 135), (56, 136)]),
        (80, [(54, 129), (18, 25), (54, 131)]),
        (480, [(86, [(140 + k, 80) for k in range(6)]), (40, [(148 + k, 80) for k in range(6)])]),  # over the boilers
        (100, [(63, 146), (63, 154)]),                      # over the engine rooms
        (180, [(63, 147), (63, 155)]),
    ]),
    "tank_deck": (FORE, [
        (189, [(126, 23)]),
        (171, [(126, 160)]),
        (480, [(126, [(26 + k, 80) for k in range(6)])]),     # boilers 6 to 1, fore to aft
        (100, [(126, 32)]),
        (80, [(126, 138)]),
        (50, [(126, 139)]),
        (50, [(126, 137)]),
    ]),
}


def _cross(a, b, p):
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])


def _cut(p, q, a, b):
    """Where the segment pq crosses the line through a and b."""
    cp, cq = _cross(a, b, p), _cross(a, b, q)
    t = Fraction(cp, cp - cq)
    return (p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]))


def clip(subject, convex):
    """The part of subject inside the convex polygon (clockwise on screen)."""
    out = list(subject)
    for a, b in zip(convex, convex[1:] + convex[:1]):
        points, out = out, []
        for p, q in zip(points[-1:] + points[:-1], points):
            p_in, q_in = _cross(a, b, p) >= 0, _cross(a, b, q) >= 0
            if q_in:
                if not p_in:
                    out.append(_cut(p, q, a, b))
                out.append(q)
            elif p_in:
                out.append(_cut(p, q, a, b))
    return out


def _tidy(points):
    """Whole-pixel corners only: no repeats, no point in the middle of an edge."""
    pts = []
    for x, y in points:
        if Fraction(x).denominator != 1 or Fraction(y).denominator != 1:
            raise ValueError(f"tile corner off the pixel grid: {x}, {y}")
        p = (int(x), int(y))
        if not pts or pts[-1] != p:
            pts.append(p)
    if len(pts) > 1 and pts[0] == pts[-1]:
        pts.pop()
    corners = [q for p, q, r in zip(pts[-1:] + pts[:-1], pts, pts[1:] + pts[:1]) if _cross(p, q, r) != 0]
    return corners


@functools.cache
def _tiles():
    """Deck and corner points of every tile, by record id, and each deck's box."""
    tiles, boxes = {}, {}
    for deck, (start, blocks) in DECK_PLANS.items():
        x = start
        for width, bands in blocks:
            y = PORT
            for height, items in bands:
                if not isinstance(items, list):
                    items = [(items, width)]
                ix = x
                for item in items:
                    rid, w = item[0], item[1]
                    h = item[2] if len(item) > 2 else height
                    if rid in tiles:
                        raise ValueError(f"{rid} is on the plans twice")
                    if rid is not None:
                        rect = [(ix, y), (ix + w, y), (ix + w, y + h), (ix, y + h)]
                        tiles[rid] = (deck, _tidy(clip(rect, HULL)))
                    ix += w
                if ix != x + width:
                    raise ValueError(f"{deck}: a band at x {x} fills {ix - x} of {width} px")
                y += height
            if y != STARBOARD:
                raise ValueError(f"{deck}: the block at x {x} spans {y - PORT} of {BEAM} px")
            x += width
    for deck, corners in tiles.values():
        lo_x, lo_y, hi_x, hi_y = boxes.get(deck, (AFT, STARBOARD, FORE, PORT))
        boxes[deck] = (min([lo_x] + [p[0] for p in corners]), min([lo_y] + [p[1] for p in corners]),
                       max([hi_x] + [p[0] for p in corners]), max([hi_y] + [p[1] for p in corners]))
    return tiles, boxes


def _walk(corners, count):
    """The outline with count points: whole-pixel points added along the
    edges, spread over them, until there are enough."""
    edges = list(zip(corners, corners[1:] + corners[:1]))
    room = [gcd(abs(q[0] - p[0]), abs(q[1] - p[1])) - 1 for p, q in edges]
    extra = [0] * len(edges)
    for _ in range(count - len(corners)):
        k = max(range(len(edges)), key=lambda k: (room[k] - extra[k]) / (extra[k] + 1))
        if extra[k] >= room[k]:
            raise ValueError("not enough whole pixels along the outline")
        extra[k] += 1
    out = []
    for (p, q), n, steps in zip(edges, extra, room):
        out.append(p)
        g = steps + 1
        dx, dy = (q[0] - p[0]) // g, (q[1] - p[1]) // g
        for j in range(1, n + 1):
            s = j * g // (n + 1)
            out.append((p[0] + s * dx, p[1] + s * dy))
    return out


def points_text(points, blank):
    """A point list in the form of CSS polygon(), a blank after each comma or not."""
    return (", " if blank else ",").join(f"{x}px {y}px" for x, y in points)


def outline(rid, points=None, beyond=False):
    """The outline of the place or cabin rid on its deck's plan: its points
    relative to its box, and the box's left, top, width and height. points
    asks for more points than the tile has corners; beyond for an outline
    that reaches past its box."""
    tiles, boxes = _tiles()
    deck, corners = tiles[rid]
    if points:
        if len(corners) > points:
            raise ValueError(f"{rid}: the tile has more corners than {points}")
        corners = _walk(corners, points)
    left, top = min(p[0] for p in corners), min(p[1] for p in corners)
    right, bottom = max(p[0] for p in corners), max(p[1] for p in corners)
    width, height = right - left, bottom - top
    if beyond:
        # the box gives up a strip of its own tile: the outline still fills
        # the tile, so it reaches past the box into no one's room, and the
        # deck's union box keeps its edges
        rng = Rng.stream(f"beyond {rid}")
        if bottom < boxes[deck][3]:
            height -= rng.between(1, 6)
        elif right < boxes[deck][2]:
            width -= rng.between(1, 12)
        else:
            raise ValueError(f"{rid}: a tile in its deck's far corner cannot reach beyond its box")
    return [(x - left, y - top) for x, y in corners], left, top, width, height
