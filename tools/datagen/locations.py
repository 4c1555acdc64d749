"""The location catalogue locations.json: 165 place records, 113 cabin records
and 31 lifeboat records, each shape with its own member order."""

import plan
from common import Rng, compact_ascii
from translate import LOCATION_LABELS

PLACE_IDS = [i for i in range(1, 166) if i not in (45, 157)] + [3000, 3001]
CABIN_IDS = list(range(1001, 1114))
LIFEBOAT_IDS = list(range(2001, 2032))
LIFEBOAT_NAMES = ["18", "19", "2", "16C", "4", "14C", "1A", "7", "17C", "15C", "3", "5", "13",
                  "9", "16F", "1C", "15A", "11", "17F", "16D", "1B", "15F", "7A", "17B", "16A",
                  "15D", "17D", "16B", "15B", "9A", "3A"]

SOUTHAMPTON = list(range(1, 11))
NAPLES = list(range(48, 55))

DECKS = {
    "boat_deck": [12, 13, 14, 15, 21, 36, 37, 38, 39, 40, 41, 42, 43, 44, 46, 47, 61, 88, 158, 159,
                  3000, 3001],
    "a_deck": [16, 17, 18, 20, 22, 33, 34, 35, 55, 59, 65, 66, 67, 68, 69, 70, 71, 72, 75, 81, 82],
    "b_deck": [19, 56, 58, 62, 63, 73, 74, 76, 77, 78, 79, 80, 83, 85, 87, 89, 90, 91, 92, 93],
    "c_deck": [64, 84, 86, 94, 95, 97, 98, 99, 100, 101, 105, 106, 107, 108, 115, 116, 130],
    "d_deck": [11, 57, 60, 103, 104, 109, 112, 114, 125, 126],
    "e_deck": [96, 102, 117, 118, 119, 120, 121, 122, 123, 124, 128, 162, 163, 164, 165],
    "f_deck": [110, 111, 113, 127, 133, 134, 161],
    "lo_deck": [24, 25, 129, 131, 132, 135, 136] + list(range(140, 157)),
    "tank_deck": [23, 26, 27, 28, 29, 30, 31, 32, 137, 138, 139, 160],
}
DECK_OF = {i: deck for deck, ids in DECKS.items() for i in ids}
for _i in SOUTHAMPTON[1:]:
    DECK_OF[_i] = "0"
for _i in NAPLES + [1]:
    DECK_OF[_i] = ""

OPEN_AIR = {1, 3, 5, 6, 7, 8, 9, 10, 48, 49, 50, 3000, 3001, 12, 13, 14, 15, 17, 18, 19, 20, 34,
            35, 36, 37, 38, 39, 40, 41, 46, 47, 61, 65, 66, 67, 68, 69, 70, 77, 83, 93, 113, 159}

ALL_NEEDS = {80, 156, 3000, 3001}
NEEDS = {
    "hungry": {4, 22, 49, 52, 53, 57, 58, 60, 62, 63, 86, 99, 103, 109, 117, 118},
    "thirst": {4, 22, 44, 49, 52, 53, 55, 57, 58, 60, 62, 63, 86, 99, 103, 117, 118},
    "intoxication": {4, 22, 52, 53, 58, 62, 63, 86, 104},
    "purity": {64, 136},
    "defecate": {64},
    "energy": {25, 96, 99, 100, 101, 117, 118, 128, 129, 131, 162, 164},
}

COLOURS = {"#45967b": [36, 37, 38, 39], "#c29a0a": [12, 46, 47], "#daad0b": [40, 158],
           "#c79d05": [44, 159], "#0e7752": [3001]}
COLOUR_OF = {i: c for c, ids in COLOURS.items() for i in ids}

NEVER_FLOODS = set(SOUTHAMPTON + NAPLES + [3000, 80, 156, 3001])

# Rough order in which the decks flood, in seconds from the explosion.
FLOOD_START = {"tank_deck": (0, 600), "lo_deck": (300, 1020), "f_deck": (720, 1380),
               "e_deck": (1020, 1740), "d_deck": (1380, 2100), "c_deck": (1680, 2400),
               "b_deck": (1980, 2700), "a_deck": (2280, 2940), "boat_deck": (2580, 3240)}


def _slug(label):
    out = "".join(ch if ch.isalnum() else " " for ch in label.replace("№", "N").replace("'", ""))
    return "_".join(out.lower().split())


def _images(i, rng):
    """Four picture names: day, summer, night, morning."""
    label = LOCATION_LABELS.get({158: 2000, 159: 2001, 160: 2002, 161: 2003, 162: 117, 163: 117,
                                 164: 128, 165: 128}.get(i, i))
    if i == 80:
        stem, ext = "tу154", ".png"  # a Cyrillic u slipped into this one when it was uploaded
    elif rng.chance(0.18):
        stem, ext = label.replace(",", "").replace("'", "").replace("№", "N"), rng.pick([".jpg", ".png"])
    else:
        stem = _slug(label) + ("" if i < 158 else f"_{i}")
        ext = rng.weighted([".jpg", ".png", ".jpeg", ".jfif"], [10, 4, 2, 1])
    return stem, ext


def _rectangle(width, height):
    return plan.points_text([(0, 0), (width, 0), (width, height), (0, height)], False)


def _on_plan(rid, points, beyond, blank):
    """path and box members of a place or cabin of the ship, from the deck plans."""
    pts, left, top, width, height = plan.outline(rid, points, beyond)
    return plan.points_text(pts, blank), left, top, width, height


def _places(rng):
    records = []
    same_image = set(rng.sample([i for i in PLACE_IDS if i != 80], 86))
    blank_after_comma = {13, 60, 99, 121, 138}
    beyond = {12, 19, 23, 42, 61, 77, 99, 117, 120, 128, 136, 150}
    many_points = {19: 63, 23: 12, 77: 9, 12: 6, 42: 8, 136: 5, 24: 3, 132: 7}
    leading_blank_left = {87, 118}
    floods = {}
    for i in PLACE_IDS:
        if i in NEVER_FLOODS:
            floods[i] = (-1, -1)
            continue
        lo, hi = FLOOD_START[DECK_OF[i]]
        start = rng.between(lo // 60, hi // 60) * 60
        end = min(3420, start + rng.between(1, 8) * 60)
        floods[i] = (start, end)
    floods[24] = (0, 0)
    floods[23] = (42, 48)
    floods[41] = (3240, 3420)
    floods[77] = (3180, 3420)
    for i in PLACE_IDS:
        name = {158: 2000, 159: 2001, 160: 2002, 161: 2003, 162: 117, 163: 117, 164: 128,
                165: 128}.get(i, i)
        stem, ext = _images(i, rng)
        if i in same_image:
            imgs = [stem + ext] * 4
        else:
            imgs = [stem + ext] + [stem + suffix + ext for suffix in ("_summer", "_night", "_morning")]
            if rng.chance(0.2):
                imgs[1] = stem + ext  # no summer picture: the day picture serves
        if i in SOUTHAMPTON:
            parent = "southampton"
        elif i in NAPLES:
            parent = "naples"
        elif i == 3000:
            parent = "heroic"
        else:
            parent = "velmora"
        if i in (3000, 3001):
            path = top = left = width = height = "0"
        elif i == 156:
            path = top = left = width = height = ""
        elif parent == "velmora":
            # the draws that the outline once took are passed over, so that
            # every draw after them (pictures, flooding, cabins, boats) stays
            rng.skip(4 + 2 * many_points.get(i, 0) + 2 * (i in beyond))
            path, x, y, w, h = _on_plan(i, many_points.get(i), i in beyond, i in blank_after_comma)
            top, left, width, height = f"{y}px", f"{x}px", f"{w}px", f"{h}px"
            if i in leading_blank_left:
                left = " " + left
        else:
            # ashore: a box anywhere on the port's own map
            w, h = rng.between(8, 220), rng.between(4, 90)
            path = _rectangle(w, h)
            top, left = f"{rng.between(10, 660)}px", f"{rng.between(20, 1120)}px"
            width, height = f"{w}px", f"{h}px"
        extremes = {1: ("4px", None, None, None), 7: (None, "5px", None, None),
                    10: ("677px", "1151px", None, None), 3: (None, None, "329px", "126px"),
                    9: (None, None, "1px", "1px")}
        if i in extremes:
            e = extremes[i]
            top, left = e[0] or top, e[1] or left
            if e[2]:
                width, height = e[2], e[3]
                wv, hv = int(width[:-2]), int(height[:-2])
                path = _rectangle(wv, hv)
        start, end = floods[i]
        flags = {need: "1" if (i in ids or i in ALL_NEEDS) else "0" for need, ids in NEEDS.items()}
        if i in SOUTHAMPTON:
            colour = "#FF0052"
        elif i in NAPLES:
            colour = "#559700"
        elif DECK_OF[i] in ("lo_deck", "tank_deck"):
            colour = "#bd7800"
        else:
            colour = COLOUR_OF.get(i, "#007752")
        records.append({
            "id": str(i), "name": f"LOCATION_{name}",
            "image_day": imgs[0], "image_summer": imgs[1], "image_night": imgs[2],
            "image_morning": imgs[3], "parent_location": parent, "path": path,
            "path_top": top, "path_left": left, "path_width": width, "path_height": height,
            "start_sinking": str(start), "end_sinking": str(end), "information": "",
            **flags, "interior": "0" if i in OPEN_AIR else "1", "deck": DECK_OF[i],
            "survivor": "0", "unique_sound": "naples_cathedral" if i == 51 else "",
            "parent_location_move": {1: "1", 2: "0", 3: "0", 4: "0", 11: "2", 48: "3"}.get(i, ""),
            "coal": "1" if 26 <= i <= 31 else "0", "colour": colour,
        })
        records[-1]["color"] = records[-1].pop("colour")
    return records


def _cabin_group(n):
    """Cabin type, picture and deck of cabin number n."""
    if n <= 9:
        return "2", "officer.png" if n <= 8 else "officer.jpg", "boat_deck"
    if n in (10, 11, 12):
        return "1", "officer.png" if n > 10 else "officer.jpg", "b_deck"
    if 50 <= n <= 55 or n in (90, 91, 92, 93):
        return "2", "officer.jpg" if n in (55, 90, 91, 92, 93) else "cabin_starboard.jpg", "e_deck"
    if 80 <= n <= 89:
        return "3", "wounded.jpg", "c_deck"
    return "1", None, None


def _cabins(rng):
    totals = {50: 72, 51: 44, 52: 42, 53: 38, 54: 15, 55: 12, 90: 6, 9: 2, 91: 2}
    taken = {50: 50, 51: 30, 52: 25, 53: 20, 54: 8, 55: 5, 90: 1, 9: 1, 91: 1}
    fours = [n for n in range(13, 50)][:24]
    threes = [n for n in range(56, 80)][:12]
    decks = (["b_deck"] * 42 + ["c_deck"] * 24 + ["a_deck"] * 20 + ["boat_deck"] * 10 +
             ["d_deck"] * 10 + ["e_deck"] * 6 + ["f_deck"] * 1)
    order = list(range(1, 114))
    deck_of = {}
    # fixed groups first, the RAMC cabins take what is left in cabin order
    fixed = {n: _cabin_group(n)[2] for n in order if _cabin_group(n)[2]}
    pool = list(decks)
    for n, d in fixed.items():
        if d in pool:
            pool.remove(d)
        else:
            fixed[n] = pool.pop(0)
    deck_of.update(fixed)
    for n in order:
        if n not in deck_of:
            deck_of[n] = pool.pop(0)
    images = {}
    wounded_left = 20 - 10
    for n in order:
        img = _cabin_group(n)[1]
        if img is None:
            if 56 <= n <= 79 and wounded_left > 0 and n % 2 == 0:
                img = "wounded.jpg"
                wounded_left -= 1
            else:
                img = "cabin_portside.jpg" if n % 2 else "cabin_starboard.jpg"
        images[n] = img
    # balance portside/starboard pictures to 38 each
    port = [n for n in order if images[n] == "cabin_portside.jpg"]
    star = [n for n in order if images[n] == "cabin_starboard.jpg"]
    while len(port) > 38:
        images[port.pop()] = "cabin_starboard.jpg"
    star = [n for n in order if images[n] == "cabin_starboard.jpg"]
    while len(star) > 38:
        images[star.pop()] = "cabin_portside.jpg"
    # chains of neighbours: consecutive numbers on the same deck
    prev_of, next_of = {}, {}
    for n in order:
        prev_of[n] = n - 1 if n > 1 and deck_of.get(n - 1) == deck_of[n] else -1
        next_of[n] = n + 1 if n < 113 and deck_of.get(n + 1) == deck_of[n] else -1
    for n in range(93, 114):
        prev_of[n] = 92
    next_of[47] = -32
    blank = set(rng.sample(order, 39))
    beyond = set(rng.sample([n for n in order if n != 64], 13))
    records = []
    for n in order:
        cls, _, _ = _cabin_group(n)
        total = totals.get(n, 4 if n in fours else 3 if n in threes else 1)
        rng.skip(4 + 2 * (n in beyond))  # the outline's old draws, as for the places
        path, left, top, w, h = _on_plan(1000 + n, None, n in beyond, n in blank)
        if n == 64:
            # a second point list run straight on after the first
            path += plan.points_text([(0, 0), (w // 2, 0), (w // 2, h), (0, h)], n in blank)
        lo, hi = {"boat_deck": (2700, 3180), "a_deck": (2460, 3060), "b_deck": (2220, 2940),
                  "c_deck": (1920, 2700), "d_deck": (1800, 2580), "e_deck": (1680, 2400),
                  "f_deck": (1680, 2220)}[deck_of[n]]
        start = rng.between(lo // 60, hi // 60) * 60
        end = max(2580, min(3210, start + rng.between(1, 10) * 60))
        if n == 1:
            start, end = 3180, 3210
        if n == 111:
            start, end = 1680, 2580
        records.append({
            "id": 1000 + n, "name": f"CABIN_{n}", "occupied_seat": str(taken.get(n, 0)),
            "total_seat": str(total), "image": images[n], "class": cls,
            "public": "0" if (n <= 9 or n in (90, 91)) else "1", "users": "[]", "owners": "[]",
            "isClosed": "0", "prev_cabin": str(prev_of[n]), "next_cabin": str(next_of[n]),
            "path": path, "deck": deck_of[n], "path_left": f"{left}px", "path_top": f"{top}px",
            "path_width": f"{w}px", "path_height": f"{h}px", "parent_location": "velmora",
            "start_sinking": start, "end_sinking": end,
        })
    return records


def _lifeboats(rng):
    where = ["36"] * 10 + ["38"] * 8 + ["37"] * 6 + ["13"] * 3 + ["61"] * 2 + ["39"] * 2
    rng.shuffle(where)
    boards = [7 + k * 41 // 30 for k in range(31)]  # minutes 7 .. 48
    rng.shuffle(boards)
    boards[0], boards[boards.index(7)] = 7, boards[0]
    seats = [6] * 31
    for _ in range(202 - 186):
        k = rng.below(31)
        while seats[k] >= 10:
            k = rng.below(31)
        seats[k] += 1
    seats[5], seats[12] = 0, 10 if seats[12] < 10 else seats[12]
    diff = 202 - sum(seats)
    k = 0
    while diff:
        step = 1 if diff > 0 else -1
        if 0 < seats[k] + step <= 10 and k not in (5, 12):
            seats[k] += step
            diff -= step
        k = (k + 1) % 31
    # two boats lowered by the propellers; their occupants are killed
    killed = {}
    aft = [k for k in range(31) if where[k] == "37"]
    for k, moment in zip(aft[:2], (1080, 1260)):
        killed[k] = moment
        boards[k] = min(boards[k], moment // 60 - 2)
    records = []
    for k, name in enumerate(LIFEBOAT_NAMES):
        records.append({
            "id": 2001 + k, "name": name, "board": str(boards[k] * 60), "location": where[k],
            "free_seat": str(seats[k]), "kill": str(killed.get(k, -1)),
            "killed_players": "10" if k in killed else "0", "parent_location": "lifeboat",
            "deck": "boat_deck",
        })
    return records


def build():
    rng = Rng.stream("locations")
    return _places(rng) + _cabins(rng) + _lifeboats(rng)


def encode(records):
    return ("\n" + compact_ascii(records)).encode("ascii")


def display_name(record, translation):
    if record["parent_location"] == "lifeboat":
        return "Lifeboat " + record["name"]
    return translation[record["name"]]
