"""Checks of the voyage data set and the page's content files as committed:
their formats (hard rules), the figures of the shipped log they reproduce,
and that the generators write the very same bytes again."""

import collections
import json
import os
import re
import statistics
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SRC = ROOT / "src"
TRANSLATE = SRC / "json/translate.json"
LOCATIONS = SRC / "json/locations.json"
HISTORY = SRC / "json/history.json"

DATA = {}


def setUpModule():
    DATA["translate_raw"] = TRANSLATE.read_bytes()
    DATA["translate"] = json.loads(DATA["translate_raw"])
    DATA["locations_raw"] = LOCATIONS.read_bytes()
    DATA["locations"] = json.loads(DATA["locations_raw"])
    raw = HISTORY.read_bytes()
    DATA["history_raw"] = raw
    DATA["history"] = json.loads(raw)
    DATA["messages"] = [decode(r["message"]) for r in DATA["history"]]


def decode(message):
    """The reader's decoding rule: drop line feeds, double backslashes, parse."""
    return json.loads(message.replace("\n", "").replace("\\", "\\\\"))


def game_day_clock(t):
    s = 36000 + t
    return 12 + s // 86400, "%02d:%02d:%02d" % (s % 86400 // 3600, s % 3600 // 60, s % 60)


def cyrillic(s):
    return re.search("[\u0400-\u04ff]", s) is not None


# --- translation table ----------------------------------------------------------

LOCATION_TEXTS = """
1 Loading area|2 Railway station|3 Royal Pier|4 Rosamund Restaurant|5 St. Michael's Square|6 West Park
7 Berth №45|8 Berth №46|9 Berth №47|10 Berth №44|11 D Deck Reception Room|12 Bridge|13 Open promenade
14 Open promenade|15 Open promenade|16 Corridor|17 Promenade|18 Promenade|19 Prow|20 Promenade
21 Grand Staircase|22 Smoking Room|23 Forepeak|24 Cargo hold #1|25 Corridor for stokers|26 Boiler #6
27 Boiler #5|28 Boiler #4|29 Boiler #3|30 Boiler #2|31 Boiler #1|32 Engine room|33 Corridor|34 Promenade
35 Promenade|36 Starboard aft boat deck|37 Aft Boat Deck Port|38 Central Boat Deck Starboard
39 Central Boat Deck Port|40 Compass Site|41 Boat Deck Aft Promenade|42 Children's room|43 Gymnasium
44 Halvern Spring|45 Elevator motors|46 Right wing of the officers' promenade
47 Left wing of the officers' promenade|48 Port of Naples|49 Neapolitan market|50 City embankment
51 Saint Januarius Cathedral|52 Cafe La Tazza di Oro|53 The main restaurant of the hotel Impero Romano
54 Monastery of Santa Chiara|55 First Class Lounge - Operations Lobby|56 First Class Grand Staircase, B Deck
57 Second Class Dining Lounge - General Dining Room|58 Second Class Smoking Room|59 First class aft ladder
60 First class dining room, operating rooms and wards|61 Open Promenade|62 A la Carte Restaurant, Chamber
63 A la Carte Restaurant, Lounge|64 Washroom|65 Promenade 1st Class (Left Side)
66 Promenade 1st Class (Left Side)|67 Promenade 1st Class (Left Side)|68 Promenade 1st Class (Right Side)
69 Promenade 1st Class (Right Side)|70 Promenade 1st Class (Right Side)|71 Palm Courtyard Port
72 Palm Courtyard Starboard|73 Aft ladder|74 Front staircase|75 Reading room|76 Elevators|77 Stern Promenade
78 Covered Promenade|79 Covered Promenade|80 Tupolev Tu-154|81 Corridor, Deck A|82 Corridor, Deck A
83 Private Promenade, Deck B|84 Mail room|85 Corridor, Deck B|86 Third Class Smoking Room
87 Second Class Grand Staircase|88 Officer's corridor|89 Corridor|90 Corridor|91 Second Aft Staircase
92 Aft Staircase|93 Starboard Promenade|94 Enclosed Promenade|95 Forward Corridor|96 Crew Corridor
97 Grand Staircase|98 Enquiry Office|99 Ward|100 Port Isolation Ward|101 Starboard Isolation Ward
102 Midship Corridor|103 RAMC Dining Saloon|104 RAMC Recreation Room|105 Second Class Aft Staircase
106 Windlass Engines|107 Aft Second Class Staircase|108 First Class Corridor|109 Second Class Pantry
110 Third Class Aft Staircase|111 Third Class Aft Corridor|112 Starboard Third Class Forward Corridor
113 Third Class Open Space|114 First Class Forward Corridor|115 Forward Grand Staircase
116 First Class Elevators Foyer|117 Midship Ward|118 Aft Ward|119 Pantry Corridor|120 Forward Scotland Road
121 Middle Scotland Road|122 Aft Scotland Road|123 Third Class Entrance|124 Third Class Aft Staircase
125 Second Class Pantry Staircase|126 Second Class Entrance|127 Forward Third Class Entrance|128 Barrack Room
129 Ward|130 Post Office Room|131 Ward|132 Cargo Hold|133 Squash Court Gallery|134 Squash Court Entrance
135 Squash Court|136 Swimming Pool|137 Cooling Room|138 Turbine Engine Room|139 Electric Engine Rooms
146 Reciprocating Engine Casing|147 Turbine Engine Casing|154 Reciprocating Engine Casing
155 Turbine Engine Casing|156 Padded Room|2000 Wheelhouse|2001 Engineers' Promenade|2002 Tank Room
2003 Third Class forward space|3000 DIZ Orodid|3001 Heaven
"""
CABIN_GROUPS = [
    (1, ["Senior officer", "First Officer", "Captain", "Second Officer", "Third Officer",
         "Fourth Officer", "Fifth Officer", "Sixth Officer", "Radio operators", "Medical Officers-4",
         "Principal Medical Officer", "Senior Medical Officer"]),
    (13, "Medical Officers-", [12, 10, 16, 14, 20, 18, 5, 7, 9, 11, 15, 17, 19, 21, 3]),
    (28, "Orderly Medical Officers-", [58, 60, 64, 66, 70, 72, 76, 78, 82, 84]),
    (38, "General Duties Medical Officers-", [88, 57, 59, 63, 65, 69, 71, 75, 77, 81, 83, 87]),
    (50, ["Stokers", "Sailors", "Stewards", "Waiters", "Cooks", "Engineers"]),
    (56, "Healthcare workers-", [64, 70, 74, 76, 78, 82, 84, 86, 88, 92, 94, 96, 57, 63, 67, 69,
                                 71, 75, 77, 79, 81, 85, 87, 89]),
    (80, "Nurses-", [16, 20, 24, 32, 36]),
    (85, "Voluntary Aid Detachment-", [17, 25, 33, 37, 35]),
    (90, ["Quatermasters", "Stewards"]),
    (92, "Medical Officers-", [30, 33]),
    (94, "Orderly Medical Officers-", [6, 10, 16, 14, 22, 20, 28, 26, 34, 32]),
    (104, "General Duties Medical Officers-", [3, 7, 9, 11, 19, 21, 25, 27, 31, 33]),
]


def expected_location_texts():
    out = {}
    for item in LOCATION_TEXTS.replace("\n", "|").split("|"):
        if item:
            n, text = item.split(" ", 1)
            out[int(n)] = text
    for n in range(140, 146):
        out[n] = "Boiler Room"
    for n in range(148, 154):
        out[n] = "Boiler Casing"
    return out


def expected_cabin_texts():
    out = {}
    for group in CABIN_GROUPS:
        start = group[0]
        texts = group[1] if len(group) == 2 else [group[1] + str(n) for n in group[2]]
        for k, text in enumerate(texts):
            out[start + k] = text
    return out


class TranslationTableTest(unittest.TestCase):
    def test_layout(self):
        raw = DATA["translate_raw"]
        self.assertTrue(raw.startswith(b"\n{\n"))
        self.assertTrue(raw.endswith(b"\n}"))
        self.assertEqual(raw.count(b"\n"), 757)
        self.assertNotIn(b"\r", raw)
        lines = raw.decode("utf-8").split("\n")[2:-1]
        self.assertEqual(len(lines), 755)
        line_re = re.compile(r'^    "([A-Z0-9_]+)": "((?:[^"\\]|\\")+)"(,?)$')
        for k, line in enumerate(lines):
            m = line_re.match(line)
            self.assertIsNotNone(m, line)
            self.assertEqual(m.group(3), "" if k == len(lines) - 1 else ",", line)
        self.assertEqual(len(raw), 66977)

    def test_encoding_and_escapes(self):
        raw = DATA["translate_raw"]
        text = raw.decode("utf-8")
        self.assertNotIn("\\u", text)
        self.assertEqual(text.count("\\"), text.count('\\"'))
        self.assertEqual(text.count('\\"'), 34)
        self.assertEqual(sum(1 for b in raw if b > 127), 353)

    def test_keys_and_families(self):
        table = DATA["translate"]
        self.assertEqual(len(table), 755)
        for key in table:
            self.assertRegex(key, r"^[A-Z0-9_]+$")
            self.assertNotRegex(key, r"_0\d")
        families = collections.Counter(k.split("_")[0] for k in table)
        expected = {"EVENT": 179, "WEATHER": 86, "VOYAGE": 13, "FOOD": 17, "CABIN": 116,
                    "LOCATION": 166, "RULES": 11, "STATUS": 2, "REGISTRATION": 48, "ADMIN": 11,
                    "HISTORY": 8, "NEEDS": 7, "OPEN": 6, "POKER": 5, "LIFEBOAT": 5, "EDIT": 4,
                    "DELETE": 4, "LOGIN": 4, "REQUEST": 3, "SLOT": 3, "DOWNLOAD": 3}
        for word in ("GAME", "SEND", "GENDER", "PLAYER", "EDITING", "CRITICAL", "MAIL", "CHAT",
                     "MUSIC", "SERVER", "AFTERMATH", "ARCHIVES"):
            expected[word] = 2
        for word in ("MAIN", "TIME", "LOADING", "BIRTH", "YEAR", "BIOGRAPHY", "BAD", "LIST", "USER",
                     "COOKIE", "INCORRECT", "START", "CREATE", "ENTER", "GO", "WIN", "KNOTS",
                     "PEOPLE", "NOVEMBER", "EAT", "WATER", "ALCOHOL", "IMAGES", "SOUND", "YOUR",
                     "CURRENT", "HAS", "BACK", "MINUTES", "RANDOM"):
            expected[word] = 1
        self.assertEqual(dict(families), expected)
        numbered = {"EVENT_": range(1, 178), "WEATHER_": range(1, 87),
                    "VOYAGE_LOCATION_": range(1, 14), "RULES_": range(1, 5),
                    "CABIN_TYPE_": range(1, 4),
                    "FOOD_": [n for n in range(1, 21) if n not in (11, 12, 13)]}
        for prefix, numbers in numbered.items():
            for n in numbers:
                self.assertIn(f"{prefix}{n}", table)
        for key in ("EVENT_NAME_PLACEHOLDER", "EVENT_DESCRIPTION_PLACEHOLDER", "RULES_VELMORA",
                    "BACK_TO_VELMORA", "LOCATION_PLAYERS", "LOCATION_NO_PLAYERS",
                    "LOCATION_MOVE_DISABLED", "LOCATION_UNDERWATER"):
            self.assertIn(key, table)

    def test_texts_the_viewer_reads(self):
        table = DATA["translate"]
        fixed = {"REQUEST_ERROR": "Request error.", "HISTORY_TITLE": "Velmora Voyage - history",
                 "HISTORY_LOCATION": "In location:", "HISTORY_PLAYER": "From player:",
                 "HISTORY_NOVEMBER": "of Nov.", "LOADING_TEXT": "Loading...",
                 "LIFEBOAT": "Lifeboat", "STATUS_0": "died", "STATUS_1": "survived",
                 "CABIN_TYPE_1": "RAMC member", "CABIN_TYPE_2": "Crew member",
                 "CABIN_TYPE_3": "Medical worker",
                 "MAIN_TIMER": "${days}d. ${hours}h. ${minutes}m. ${seconds}s.",
                 "REGISTRATION_CABIN_NAME": "${cabin.name} (${cabin.occupied_seat}/${cabin.total_seat})",
                 "REGISTRATION_CABIN_NAME_FULLY_OCCUPIED": "${cabin.name} - Occupied"}
        for key, text in fixed.items():
            self.assertEqual(table[key], text, key)
        locs = {int(k[9:]): v for k, v in table.items() if re.fullmatch(r"LOCATION_\d+", k)}
        self.assertEqual(locs, expected_location_texts())
        cabins = {int(k[6:]): v for k, v in table.items() if re.fullmatch(r"CABIN_\d+", k)}
        self.assertEqual(cabins, expected_cabin_texts())

    def test_value_figures(self):
        table = DATA["translate"]
        lengths = [len(v) for v in table.values()]
        self.assertEqual((min(lengths), max(lengths), statistics.median(lengths)), (2, 4626, 21))
        html_texts = [v for v in table.values() if re.search(r"<[a-z]", v)]
        self.assertEqual(len(html_texts), 16)
        joined = "".join(table.values())
        self.assertEqual(joined.count("<br>"), 128)
        self.assertEqual(len(re.findall(r'<a href="', joined)), 7)
        self.assertEqual(joined.count("<h2>"), 5)
        self.assertEqual(len(re.findall(r'<span class="', joined)), 3)
        self.assertNotRegex(joined, r"&\w+;|&#")
        for n in range(1, 5):
            self.assertTrue(table[f"RULES_{n}"].startswith("<h2>"))
        self.assertTrue(table["WIN_LIST"].startswith("<h2>"))
        templates = sorted(k for k, v in table.items() if "${" in v)
        self.assertEqual(templates, sorted([
            "REGISTRATION_ACCESS_ERROR", "GAME_ACCESS_ERROR", "MAIN_TIMER", "REGISTRATION_CABIN_NAME",
            "REGISTRATION_CABIN_NAME_FULLY_OCCUPIED", "REGISTRATION_CABIN_SELECTED"]))
        titles = [v for k, v in table.items() if k.endswith("_TITLE")]
        self.assertEqual(len(titles), 13)
        for v in titles:
            self.assertTrue(v.startswith("Velmora Voyage - "), v)
        weather = [v for k, v in table.items() if k.startswith("WEATHER_")]
        self.assertEqual(sum("°С" in v for v in weather), 59)  # Cyrillic Es
        self.assertEqual(sum("°C" in v for v in weather), 27)
        russian = [k for k, v in table.items() if cyrillic(v) and not k.startswith("WEATHER_")]
        self.assertEqual(sorted(russian), ["COOKIE_ERROR", "LOGIN_ERROR"])


# --- location catalogue ---------------------------------------------------------

PLACE_MEMBERS = ["id", "name", "image_day", "image_summer", "image_night", "image_morning",
                 "parent_location", "path", "path_top", "path_left", "path_width", "path_height",
                 "start_sinking", "end_sinking", "information", "hungry", "thirst", "intoxication",
                 "purity", "defecate", "energy", "interior", "deck", "survivor", "unique_sound",
                 "parent_location_move", "coal", "color"]
CABIN_MEMBERS = ["id", "name", "occupied_seat", "total_seat", "image", "class", "public", "users",
                 "owners", "isClosed", "prev_cabin", "next_cabin", "path", "deck", "path_left",
                 "path_top", "path_width", "path_height", "parent_location", "start_sinking",
                 "end_sinking"]
BOAT_MEMBERS = ["id", "name", "board", "location", "free_seat", "kill", "killed_players",
                "parent_location", "deck"]
BOAT_NAMES = ("18 19 2 16C 4 14C 1A 7 17C 15C 3 5 13 9 16F 1C 15A 11 17F 16D 1B 15F 7A 17B 16A "
              "15D 17D 16B 15B 9A 3A").split()


def shapes():
    recs = DATA["locations"]
    return recs[:165], recs[165:278], recs[278:]


class LocationCatalogueTest(unittest.TestCase):
    def test_layout(self):
        raw = DATA["locations_raw"]
        self.assertTrue(raw.startswith(b"\n[{") and raw.endswith(b"}]"))
        self.assertTrue(all(b < 128 for b in raw))
        self.assertNotIn(b"/", raw)
        recs = DATA["locations"]
        again = "\n" + json.dumps(recs, ensure_ascii=True, separators=(",", ":"))
        self.assertEqual(again.encode(), raw, "not compact JSON with lower-case \\u escapes")
        self.assertEqual(raw.count(b"\\u"), 4)

    def test_shapes_in_order(self):
        places, cabins, boats = shapes()
        self.assertEqual(len(DATA["locations"]), 309)
        for recs, members, ids in (
                (places, PLACE_MEMBERS, [str(i) for i in range(1, 166) if i not in (45, 157)] + ["3000", "3001"]),
                (cabins, CABIN_MEMBERS, list(range(1001, 1114))),
                (boats, BOAT_MEMBERS, list(range(2001, 2032)))):
            self.assertEqual([r["id"] for r in recs], ids)
            for r in recs:
                self.assertEqual(list(r), members)
                for k, v in r.items():
                    numeric = k == "id" and members is not PLACE_MEMBERS or (
                        members is CABIN_MEMBERS and k in ("start_sinking", "end_sinking"))
                    self.assertIsInstance(v, int if numeric else str, (r["id"], k))
        self.assertEqual(len({m for r in DATA["locations"] for m in r}), 43)

    def test_names_resolve(self):
        table = DATA["translate"]
        places, cabins, boats = shapes()
        alias = {158: 2000, 159: 2001, 160: 2002, 161: 2003, 162: 117, 163: 117, 164: 128, 165: 128}
        for r in places:
            i = int(r["id"])
            self.assertEqual(r["name"], f"LOCATION_{alias.get(i, i)}")
            self.assertIn(r["name"], table)
        for r in cabins:
            self.assertEqual(r["name"], f"CABIN_{r['id'] - 1000}")
            self.assertIn(r["name"], table)
        self.assertEqual([r["name"] for r in boats], BOAT_NAMES)
        used = {r["name"] for r in places}
        self.assertNotIn("LOCATION_45", used)
        self.assertIn("LOCATION_45", table)

    def test_place_figures(self):
        places, _, _ = shapes()

        def count(key, value):
            return sum(1 for r in places if r[key] == value)

        self.assertEqual(collections.Counter(r["parent_location"] for r in places),
                         {"velmora": 147, "southampton": 10, "naples": 7, "heroic": 1})
        self.assertEqual(collections.Counter(r["deck"] for r in places),
                         {"boat_deck": 22, "a_deck": 21, "b_deck": 20, "c_deck": 17, "d_deck": 10,
                          "e_deck": 15, "f_deck": 7, "lo_deck": 24, "tank_deck": 12, "0": 9, "": 8})
        for flag, n in (("hungry", 20), ("thirst", 21), ("intoxication", 13), ("purity", 6),
                        ("defecate", 5), ("energy", 16), ("interior", 122), ("coal", 6)):
            self.assertEqual(count(flag, "1"), n, flag)
        every = [r["id"] for r in places if all(r[f] == "1" for f in
                 ("hungry", "thirst", "intoxication", "purity", "defecate", "energy"))]
        self.assertEqual(every, ["80", "156", "3000", "3001"])
        colours = collections.Counter(r["color"] for r in places)
        self.assertEqual((colours["#FF0052"], colours["#559700"], colours["#bd7800"], colours["#007752"]),
                         (10, 7, 36, 100))
        self.assertTrue(all(colours[c] <= 4 for c in ("#45967b", "#c29a0a", "#daad0b", "#c79d05", "#0e7752")))
        self.assertEqual(sum(colours.values()), 165)
        self.assertEqual(count("start_sinking", "-1"), 21)
        self.assertEqual(count("information", ""), 165)
        self.assertEqual(count("survivor", "0"), 165)
        self.assertEqual([r["id"] for r in places if r["unique_sound"]], ["51"])
        self.assertEqual({r["id"]: r["parent_location_move"] for r in places if r["parent_location_move"]},
                         {"1": "1", "2": "0", "3": "0", "4": "0", "11": "2", "48": "3"})
        same = sum(1 for r in places
                   if len({r["image_day"], r["image_summer"], r["image_night"], r["image_morning"]}) == 1)
        self.assertEqual(same, 86)
        floods = [(int(r["start_sinking"]), int(r["end_sinking"])) for r in places if r["start_sinking"] != "-1"]
        self.assertTrue(all(0 <= s <= e for s, e in floods))
        self.assertEqual((max(s for s, _ in floods), max(e for _, e in floods)), (3240, 3420))
        self.assertEqual([f for f in floods if f[0] % 60 or f[1] % 60], [(42, 48)])

    def test_cabin_and_boat_figures(self):
        _, cabins, boats = shapes()
        totals = [int(r["total_seat"]) for r in cabins]
        taken = [int(r["occupied_seat"]) for r in cabins]
        self.assertEqual((sum(totals), sum(taken), taken.count(0), max(taken)), (433, 141, 104, 50))
        self.assertTrue(all(t <= s for t, s in zip(taken, totals)))
        self.assertEqual(collections.Counter(totals)[1], 68)
        self.assertEqual(collections.Counter(r["image"] for r in cabins),
                         {"cabin_portside.jpg": 38, "cabin_starboard.jpg": 38, "wounded.jpg": 20,
                          "officer.png": 10, "officer.jpg": 7})
        self.assertEqual(collections.Counter(r["class"] for r in cabins), {"1": 84, "2": 19, "3": 10})
        self.assertEqual({r["class"] for r in cabins if r["public"] == "0"}, {"2"})
        self.assertEqual(sum(r["public"] == "0" for r in cabins), 11)
        self.assertEqual(collections.Counter(r["deck"] for r in cabins),
                         {"b_deck": 42, "c_deck": 24, "a_deck": 20, "boat_deck": 10, "d_deck": 10,
                          "e_deck": 6, "f_deck": 1})
        self.assertTrue(all(1680 <= r["start_sinking"] <= r["end_sinking"] <= 3210 for r in cabins))
        self.assertEqual(collections.Counter(r["location"] for r in boats),
                         {"36": 10, "38": 8, "37": 6, "13": 3, "61": 2, "39": 2})
        self.assertEqual(sum(int(r["free_seat"]) for r in boats), 202)
        self.assertEqual(sorted(r["kill"] for r in boats if r["kill"] != "-1"), ["1080", "1260"])
        self.assertEqual(sorted(r["killed_players"] for r in boats), ["0"] * 29 + ["10"] * 2)
        self.assertTrue(all(420 <= int(r["board"]) <= 2880 and int(r["board"]) % 60 == 0 for r in boats))

    def test_outline_figures(self):
        places, cabins, _ = shapes()
        box = ("path_left", "path_top", "path_width", "path_height")
        self.assertEqual([r["id"] for r in places if r["path"] == "0"], ["3000", "3001"])
        self.assertTrue(all(r[k] == "0" for r in places[-2:] for k in box))
        self.assertEqual([r["id"] for r in places if r["path"] == ""], ["156"])
        self.assertTrue(all(r[k] == "" for r in places if r["id"] == "156" for k in box))
        drawn = [r for r in places + cabins if r["path"] not in ("", "0")]
        lists = {}
        for r in drawn:
            parts = re.split(r"(?<=px)(?=\d)", r["path"])
            for part in parts:
                self.assertRegex(part, r"^\d+px \d+px(,\d+px \d+px)+$|^\d+px \d+px(, \d+px \d+px)+$", r["id"])
            lists[r["id"]] = parts
        run_together = [r for r in drawn if len(lists[r["id"]]) > 1]
        self.assertEqual([(r in cabins, len(lists[r["id"]])) for r in run_together], [(True, 2)])
        well_formed = [r for r in drawn if r not in run_together]
        self.assertEqual(len(well_formed), 274)
        counts = [r["path"].count("px") // 2 for r in well_formed]
        self.assertEqual((min(counts), max(counts)), (3, 63))
        self.assertGreater(counts.count(4), len(counts) // 2)
        self.assertEqual((sum(", " in r["path"] for r in places), sum(", " in r["path"] for r in cabins)), (5, 39))

        def px(value):
            self.assertRegex(value, r"^ ?\d+px$")
            return int(value.strip()[:-2])

        place_ranges = {"path_top": (4, 677), "path_left": (5, 1151), "path_width": (1, 329), "path_height": (1, 126)}
        cabin_ranges = {"path_left": (311, 1080), "path_top": (5, 110), "path_width": (7, 93), "path_height": (7, 85)}
        for recs, ranges in ((places, place_ranges), (cabins, cabin_ranges)):
            for key, extremes in ranges.items():
                values = [px(r[key]) for r in recs if r in drawn]
                self.assertEqual((min(values), max(values)), extremes, key)
        self.assertEqual(sum(r["path_left"].startswith(" ") for r in places), 2)
        beyond = [r for r in well_formed
                  if any(int(x) > px(r["path_width"]) or int(y) > px(r["path_height"])
                         for x, y in re.findall(r"(\d+)px (\d+)px", r["path"]))]
        self.assertEqual(len(beyond), 25)


# --- chat log -------------------------------------------------------------------

DAYS = {12: (4207, "10:00:43", "23:59:54"), 13: (4361, "00:00:25", "23:59:53"),
        14: (3647, "00:01:27", "23:59:58"), 15: (4364, "00:00:02", "23:59:52"),
        16: (3234, "00:00:11", "23:12:08"), 17: (4918, "00:01:48", "23:56:36"),
        18: (3014, "00:03:44", "23:59:53"), 19: (3399, "00:00:12", "23:59:41"),
        20: (3396, "00:00:18", "23:59:42"), 21: (6411, "00:00:50", "15:00:00")}
INNER_RE = re.compile(r'\{"id":"(\d+)","name":"([^"\\\n]*)","locationId":("\d+"|\d+),'
                      r'"message":"(.*)","color":"(#[0-9a-f]{6})"\}', re.S)


class ChatLogFormatTest(unittest.TestCase):
    def test_outer_layout(self):
        raw = DATA["history_raw"]
        self.assertTrue(raw.startswith(b"\n[{") and raw.endswith(b"}]"))
        self.assertTrue(all(b < 128 for b in raw))
        recs = DATA["history"]
        again = "\n" + json.dumps(recs, ensure_ascii=True, separators=(",", ":")).replace("/", "\\/")
        self.assertEqual(again.encode(), raw,
                         "not compact, lower-case \\u escapes and every / escaped")
        escapes = collections.Counter(m.group(0)[:2] for m in re.finditer(rb"\\(u[0-9a-f]{4}|.)", raw))
        self.assertEqual(set(escapes), {b'\\"', b"\\\\", b"\\/", b"\\n", b"\\u"})
        self.assertEqual(len(raw), 21667278)

    def test_records(self):
        recs = DATA["history"]
        self.assertEqual(len(recs), 40951)
        for n, r in enumerate(recs, 1):
            self.assertEqual(list(r), ["id", "time", "message"])
            self.assertEqual(r["id"], str(n))
            self.assertRegex(r["time"], r"^(0|[1-9]\d*)$")

    def test_inner_form(self):
        for r in DATA["history"]:
            m = INNER_RE.fullmatch(r["message"])
            self.assertIsNotNone(m, r["message"][:120])
            name = m.group(2)
            self.assertRegex(name, r"^[A-Za-z\u0400-\u04ff ]{8,56}$")
            self.assertNotRegex(m.group(4), r"[\r\t]")

    def test_every_message_decodes_and_plain_parse_fails_as_shipped(self):
        fails = collections.Counter()
        for r, msg in zip(DATA["history"], DATA["messages"]):
            self.assertEqual(list(msg), ["id", "name", "locationId", "message", "color"])
            try:
                json.loads(r["message"])
            except ValueError:
                text = INNER_RE.fullmatch(r["message"]).group(4)
                if "\n" in r["message"]:
                    fails["line feed"] += 1
                elif text.endswith("\\") and not text.endswith("\\\\"):
                    fails["ends with a backslash"] += 1
                else:
                    fails["other backslash"] += 1
        self.assertEqual(fails, {"line feed": 3580, "other backslash": 6, "ends with a backslash": 5})


class ChatLogFiguresTest(unittest.TestCase):
    def test_days_and_clocks(self):
        times = [int(r["time"]) for r in DATA["history"]]
        self.assertEqual((times[0], times[-1]), (43, 795600))
        self.assertEqual(game_day_clock(795600), (21, "15:00:00"))
        self.assertTrue(all(a <= b for a, b in zip(times, times[1:])))
        self.assertEqual(sum(a == b for a, b in zip(times, times[1:])), 2863)
        self.assertEqual(len(set(times)), 38088)
        self.assertEqual(max(b - a for a, b in zip(times, times[1:])), 9706)
        per_day = collections.defaultdict(list)
        for t in times:
            day, clock = game_day_clock(t)
            per_day[day].append(clock)
        got = {d: (len(c), c[0], c[-1]) for d, c in per_day.items()}
        self.assertEqual(got, DAYS)

    def test_speakers_names_colours(self):
        msgs = DATA["messages"]
        per = collections.Counter(m["id"] for m in msgs)
        ids = sorted(map(int, per))
        self.assertEqual((len(per), ids[0], ids[-1]), (159, 2, 347))
        counts = sorted(per.values())
        self.assertEqual((counts[0], counts[-1], statistics.median(counts)), (1, 2377, 111))
        names = collections.defaultdict(set)
        owners = collections.defaultdict(set)
        colours = collections.defaultdict(set)
        for m in msgs:
            names[m["id"]].add(m["name"])
            owners[m["name"]].add(m["id"])
            colours[m["id"]].add(m["color"])
        several = sorted(len(v) for v in names.values() if len(v) > 1)
        self.assertEqual(len(several), 6)
        self.assertTrue(set(several) <= {2, 3})
        self.assertTrue(any(len(v) == 2 for v in owners.values()), "no name shared by two ids")
        all_names = {m["name"] for m in msgs}
        for quirk in (r"^ ", r" $", r"  "):
            self.assertTrue(any(re.search(quirk, n) for n in all_names), quirk)
        self.assertEqual({min(map(len, all_names)), max(map(len, all_names))}, {8, 56})
        self.assertEqual(len({m["color"] for m in msgs}), 153)
        multi = [len(v) for v in colours.values() if len(v) > 1]
        self.assertEqual((len(multi), max(multi)), (77, 9))

    def test_locations(self):
        recs = DATA["locations"]
        by_id = {int(r["id"]): r for r in recs}
        msgs = DATA["messages"]
        bare = [m for m in msgs if isinstance(m["locationId"], int)]
        self.assertEqual(len(bare), 153)
        self.assertEqual(len({m["id"] for m in bare}), 1)
        self.assertEqual(sum(isinstance(m["locationId"], str) for m in msgs), 40798)
        groups = collections.Counter()
        for m in msgs:
            i = int(m["locationId"])
            self.assertIn(i, by_id)
            groups["place" if i <= 165 else "cabin" if i < 2000 else "boat" if i < 3000 else i] += 1
        self.assertEqual(groups, {"place": 33545, "cabin": 4826, "boat": 1400, 3000: 1074, 3001: 106})

    def test_broadcast(self):
        recs, msgs = DATA["history"], DATA["messages"]
        at = [k for k, r in enumerate(recs) if game_day_clock(int(r["time"])) == (13, "01:43:24")]
        self.assertEqual(len(at), 309)
        self.assertEqual(at, list(range(at[0], at[0] + 309)))
        group = [msgs[k] for k in at]
        self.assertEqual(len({(m["id"], m["message"], m["color"]) for m in group}), 1)
        self.assertEqual([m["locationId"] for m in group], [r["id"] for r in DATA["locations"]])

    def test_text_escaping(self):
        texts = [m["message"] for m in DATA["messages"]]
        joined = "".join(texts)
        for entity, times, holding in (("&quot;", 33255, 13976), ("&#039;", 15053, 9055),
                                       ("&amp;", 99, 55)):
            self.assertEqual(joined.count(entity), times, entity)
            self.assertEqual(sum(entity in t for t in texts), holding, entity)
        self.assertEqual((joined.count("&gt;"), joined.count("&lt;")), (4, 3))
        stray = re.findall(r"&(?!quot;|#039;|amp;|gt;|lt;)", joined)
        self.assertEqual(len(stray), 1)
        self.assertEqual(joined.count("&##039;"), 1)
        self.assertNotRegex(joined.replace("<br>", ""), r"[<>\"'\r\t]")

    def test_line_breaks(self):
        raws = [INNER_RE.fullmatch(r["message"]).group(4) for r in DATA["history"]]
        self.assertTrue(all(t.count("\n") == t.count("<br>\n") == t.count("<br>") for t in raws))
        with_lf = [t for t in raws if "\n" in t]
        self.assertEqual(len(with_lf), 3580)
        self.assertEqual(sum(t.count("<br>") for t in raws), 8095)
        runs = collections.Counter(len(x) // 5 for t in raws for x in re.findall(r"(?:<br>\n)+", t))
        self.assertEqual(runs, {1: 5308, 2: 1376, 3: 9, 4: 2})
        self.assertEqual(sum(t.endswith("<br>\n") for t in raws), 301)
        self.assertFalse(any(t.startswith("\n") for t in raws))

    def test_backslashes(self):
        raws = [INNER_RE.fullmatch(r["message"]).group(4) for r in DATA["history"]]
        holding = [t for t in raws if "\\" in t]
        self.assertEqual((sum(t.count("\\") for t in holding), len(holding)), (21, 16))
        ends_two = [t for t in holding if t.endswith("\\\\")]
        ends_one = [t for t in holding if t.endswith("\\") and not t.endswith("\\\\")]
        bad_escape = [t for t in holding if re.search(r'\\(?![\\"/bfnrtu])', t.rstrip("\\"))]
        self.assertEqual((len(ends_one), len(ends_two), len(bad_escape)), (7, 2, 7))
        # and the reader keeps them all
        decoded = [m["message"] for m in DATA["messages"] if "\\" in m["message"]]
        self.assertEqual(sum(t.count("\\") for t in decoded), 21)

    def test_actions_language_lengths(self):
        texts = [m["message"] for m in DATA["messages"]]
        self.assertEqual(sum("/me " in t for t in texts), 11562)
        self.assertEqual(sum(t.startswith("/me ") for t in texts), 11471)
        self.assertEqual(sum(bool(re.match(r" +/me ", t)) for t in texts), 2)
        self.assertEqual(sum(t.count("/me ") >= 2 for t in texts), 3)
        self.assertEqual(sum(t.startswith("/me") and not t.startswith("/me ") for t in texts), 36)
        self.assertEqual(sum(cyrillic(t) for t in texts), 12638)
        self.assertFalse(any(ord(c) > 0xFFFF for t in texts for c in t))
        lengths = sorted(map(len, texts))
        self.assertEqual((lengths[0], lengths[-1], statistics.median(lengths)), (1, 7345, 84))
        self.assertIn(" ", texts)


# --- the page's option lists --------------------------------------------------------

class PageOptionsTest(unittest.TestCase):
    def options(self, select):
        page = SRC / "index.html"
        if not page.exists():
            self.skipTest("src/index.html is not there yet")
        text = page.read_text(encoding="utf-8")
        start, end = {"location": ("<!-- location options: generated -->", "<!-- end of location options -->"),
                      "player": ("<!-- player options: generated -->", "<!-- end of player options -->")}[select]
        self.assertEqual(text.count(start), 1)
        block = text[text.index(start) + len(start):text.index(end)]
        import html
        lines = block.strip("\n").split("\n")
        out = []
        for line in lines:
            m = re.fullmatch(r'<option value="(\d+)">([^<]*)</option>', line)
            self.assertIsNotNone(m, line)
            out.append((int(m.group(1)), html.unescape(m.group(2))))
        return out

    def test_location_list(self):
        opts = self.options("location")
        table = DATA["translate"]
        expected = [(0, "-")] + [(int(r["id"]), table[r["name"]]) for r in DATA["locations"][:165]]
        self.assertEqual(opts, expected)
        self.assertEqual(len(opts), 166)
        self.assertEqual(dict(opts)[46], "Right wing of the officers' promenade")
        self.assertEqual(sum(label == "Boiler Room" for _, label in opts), 6)

    def test_player_list(self):
        opts = self.options("player")
        self.assertEqual(len(opts), 269)
        self.assertEqual(opts[0], (0, "-"))
        ids = [i for i, _ in opts[1:]]
        self.assertEqual(ids, sorted(set(ids)))
        self.assertEqual((ids[0], ids[-1]), (2, 347))
        last_name = {}
        for m in DATA["messages"]:
            last_name[int(m["id"])] = m["name"]
        labels = dict(opts)
        for pid, name in last_name.items():
            self.assertEqual(labels[pid], name)
        self.assertEqual(len(set(ids) - set(last_name)), 109)


# --- artwork, icons, font and the page root ------------------------------------------

def png_info(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, chunks = 8, {}
    idat = b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        crc, = struct.unpack(">I", data[pos + 8 + n:pos + 12 + n])
        assert zlib.crc32(kind + body) & 0xFFFFFFFF == crc, (path, kind)
        if kind == b"IDAT":
            idat += body
        chunks[kind] = body
        pos += 12 + n
    w, h, depth, ctype = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    channels = {2: 3, 6: 4}[ctype]
    assert len(zlib.decompress(idat)) == h * (1 + w * channels * depth // 8), path
    return w, h, depth, ctype


class ArtworkTest(unittest.TestCase):
    def test_page_images(self):
        expected = {
            "images/background.png": (3560, 1028, 6), "images/crew_list.png": (838, 191, 6),
            "images/crew_list_left.png": (276, 191, 2), "images/crew_list_right.png": (276, 191, 2),
            "images/crew_list_border_top.png": (936, 48, None),
            "images/crew_list_border_bottom.png": (936, 48, None),
            "images/crew_list_border_left.png": (48, 100, None),
            "images/crew_list_border_right.png": (48, 100, None),
            "images/list_bg.png": (800, 1155, 6), "images/game/deck_button.png": (90, 58, 6),
            "images/game/deck_button_hover.png": (90, 58, 6),
        }
        for rel, (w, h, ctype) in expected.items():
            info = png_info(SRC / rel)
            self.assertEqual(info[:2], (w, h), rel)
            self.assertEqual(info[2], 8, rel)
            if ctype is not None:
                self.assertEqual(info[3], ctype, rel)
        self.assertNotEqual((SRC / "images/game/deck_button.png").read_bytes(),
                            (SRC / "images/game/deck_button_hover.png").read_bytes())

    def test_icons(self):
        fav = (SRC / "favicon.ico").read_bytes()
        self.assertEqual(fav[:6], b"\x00\x00\x01\x00\x01\x00")
        w, h, _, _, planes, bpp, size, offset = struct.unpack("<BBBBHHII", fav[6:22])
        self.assertEqual((w, h, bpp, offset + size), (16, 16, 32, len(fav)))
        icons = ROOT / "packaging/icons"
        for name, n in (("32x32.png", 32), ("128x128.png", 128), ("128x128@2x.png", 256)):
            self.assertEqual(png_info(icons / name), (n, n, 8, 6), name)
        ico = (icons / "icon.ico").read_bytes()
        self.assertEqual(ico[:4], b"\x00\x00\x01\x00")
        icns = (icons / "icon.icns").read_bytes()
        self.assertEqual(icns[:4], b"icns")
        self.assertEqual(struct.unpack(">I", icns[4:8])[0], len(icns))
        pos, kinds = 8, []
        while pos < len(icns):
            kind, n = struct.unpack(">4sI", icns[pos:pos + 8])
            self.assertEqual(icns[pos + 8:pos + 16], b"\x89PNG\r\n\x1a\n")
            kinds.append(kind)
            pos += n
        self.assertEqual(pos, len(icns))
        self.assertIn(b"ic07", kinds)

    def test_font_and_licence(self):
        font = (SRC / "fonts/CenturyGothic.ttf").read_bytes()
        self.assertEqual(font[:5], b"\x00\x01\x00\x00\x00")
        tables = {font[12 + 16 * k:16 + 16 * k] for k in range(struct.unpack(">H", font[4:6])[0])}
        self.assertTrue({b"cmap", b"glyf", b"head", b"name"} <= tables)
        licence = (ROOT / "packaging/fonts").glob("*")
        self.assertTrue(any("SIL OPEN FONT LICENSE" in p.read_text(errors="replace") for p in licence))

    def test_page_root_holds_the_page_files(self):
        own = {"favicon.ico", "styles.css", "fonts/CenturyGothic.ttf", "json/history.json",
               "json/locations.json", "json/translate.json"} | {
            "images/" + n for n in ("background.png", "crew_list.png", "crew_list_border_bottom.png",
                                    "crew_list_border_left.png", "crew_list_border_right.png",
                                    "crew_list_border_top.png", "crew_list_left.png",
                                    "crew_list_right.png", "list_bg.png", "game/deck_button.png",
                                    "game/deck_button_hover.png")}
        page = {"index.html", "css/index.css", "js/main.js", "js/history.js"}
        libraries = {"css/lib/simplebar.css", "js/libs/jquery-3.7.0.min.js",
                     "js/libs/mobile-detect.js", "js/libs/simplebar.min.js"}
        present = {p.relative_to(SRC).as_posix() for p in SRC.rglob("*") if p.is_file()}
        self.assertEqual(len(own | page | libraries), 25)
        self.assertTrue(own <= present, own - present)
        self.assertTrue(present <= own | page | libraries, present - own - page - libraries)


# --- regeneration ---------------------------------------------------------------------

class RegenerationTest(unittest.TestCase):
    def test_generators_reproduce_the_committed_files(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = Path(tmp)
            page = SRC / "index.html"
            if page.exists():
                (out / "src").mkdir()
                (out / "src/index.html").write_bytes(page.read_bytes())
            env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
            jobs = [subprocess.Popen([sys.executable, str(ROOT / "tools/datagen/generate.py"),
                                      "--out", tmp, "--no-art"], env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT),
                    subprocess.Popen([sys.executable, str(ROOT / "tools/artgen/generate.py"),
                                      "--out", tmp], env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)]
            for job in jobs:
                output, _ = job.communicate(timeout=600)
                self.assertEqual(job.returncode, 0, output.decode(errors="replace"))
            written = sorted(p.relative_to(out).as_posix() for p in out.rglob("*") if p.is_file())
            expected = {"src/json/translate.json", "src/json/locations.json", "src/json/history.json",
                        "src/favicon.ico", "src/styles.css", "packaging/icons/32x32.png",
                        "packaging/icons/128x128.png", "packaging/icons/128x128@2x.png",
                        "packaging/icons/icon.ico", "packaging/icons/icon.icns"}
            self.assertTrue(expected <= set(written), expected - set(written))
            self.assertEqual(sum(w.startswith("src/images/") for w in written), 11)
            for rel in written:
                with self.subTest(file=rel):
                    self.assertEqual((out / rel).read_bytes(), (ROOT / rel).read_bytes(),
                                     f"{rel} differs from a fresh run of the generators")


if __name__ == "__main__":
    unittest.main()
