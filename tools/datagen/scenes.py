"""Who speaks where: every entry of the log gets a speaker and a location,
grouped into scenes of a few characters talking in one place."""

from common import largest_remainder

# Places of the ship by what happens there.
PLACES = {
    "bridge": [12, 158, 40, 46, 47, 88],
    "engine": [25, 26, 27, 28, 29, 30, 31, 32, 137, 138, 139, 140, 141, 142, 143, 144, 145,
               146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 159, 160, 106],
    "ward": [60, 99, 100, 101, 117, 118, 129, 131, 162, 163, 156, 102],
    "ramc": [103, 104, 128, 164, 165],
    "crew": [96, 120, 121, 122, 119, 95],
    "dining": [57, 62, 63, 109, 125],
    "social": [22, 58, 86, 55, 71, 72, 75, 43, 133, 134, 135, 136, 42, 44, 64, 84, 130, 98, 11,
               80],
    "deck": [13, 14, 15, 17, 18, 20, 34, 35, 36, 37, 38, 39, 41, 61, 65, 66, 67, 68, 69, 70, 77,
             78, 79, 83, 93, 94, 19],
    "passage": [16, 21, 33, 56, 59, 73, 74, 76, 81, 82, 85, 87, 89, 90, 91, 92, 97, 105, 107,
                108, 110, 111, 112, 113, 114, 115, 116, 123, 124, 126, 127, 161, 23, 24, 132],
}
GROUP_OF = {i: g for g, ids in PLACES.items() for i in ids}
SOUTHAMPTON = list(range(1, 11))
NAPLES = list(range(48, 55))
BOAT_DECKS = [36, 37, 38, 39, 13, 61, 41, 40, 14, 15]

ROLE_PLACES = {
    "officer": {"bridge": 6, "deck": 2, "social": 1, "passage": 1, "dining": 1},
    "radio": {"bridge": 5, "social": 1, "passage": 1, "dining": 1},
    "quartermaster": {"bridge": 4, "deck": 3, "crew": 1, "passage": 1},
    "medical_officer": {"ward": 5, "ramc": 3, "social": 1, "dining": 1, "deck": 1, "passage": 1},
    "orderly": {"ward": 5, "ramc": 3, "passage": 1, "crew": 1, "deck": 1},
    "healthcare": {"ward": 5, "ramc": 2, "passage": 1, "social": 1, "deck": 1},
    "nurse": {"ward": 6, "social": 1.5, "deck": 1.5, "dining": 1, "passage": 0.5},
    "vad": {"ward": 5, "social": 2, "deck": 1.5, "dining": 1, "passage": 0.5},
    "stoker": {"engine": 7, "crew": 3, "social": 0.5},
    "engineer": {"engine": 6, "crew": 1, "bridge": 0.5},
    "sailor": {"deck": 4, "bridge": 1, "crew": 2, "passage": 1},
    "steward": {"dining": 6, "crew": 2, "passage": 1, "social": 1},
    "waiter": {"dining": 7, "crew": 2, "social": 1},
    "cook": {"dining": 6, "crew": 3},
    "admin": {g: 1 for g in PLACES},
}


def _availability(p, day, phase, kind):
    if p.total == 0 or not (p.join_day <= day <= p.leave_day):
        return 0.0
    if kind == "heaven":
        return 1.0 if p.dies else 0.0
    if phase == "after":
        return 0.0 if p.dies else 1.0
    if kind == "lifeboat":
        return 0.0 if p.dies or p.boat is None else 1.0
    night, morning, afternoon, evening = p.profile
    return {"night": night, "morning": morning, "afternoon": afternoon, "evening": evening,
            "embark": (morning + afternoon) / 2, "shore": afternoon,
            "emergency": 2.0}.get(phase, 1.0)


def speaker_matrix(players, columns, rng):
    """Integer counts of entries per (player, column), exact in both ways:
    each player's total and each column's size."""
    n = [c["size"] for c in columns]
    a = [[_availability(p, c["day"], c["phase"], c["kind"]) for c in columns] for p in players]
    x = [row[:] for row in a]
    for _ in range(60):
        for i, p in enumerate(players):
            s = sum(x[i])
            if s:
                f = p.total / s
                x[i] = [v * f for v in x[i]]
        for j in range(len(columns)):
            s = sum(x[i][j] for i in range(len(players)))
            f = n[j] / s
            for i in range(len(players)):
                x[i][j] *= f
    counts = [[0] * len(columns) for _ in players]
    for j in range(len(columns)):
        rows = [i for i in range(len(players)) if a[i][j] > 0]
        split = largest_remainder([x[i][j] + 1e-12 for i in rows], n[j])
        for i, v in zip(rows, split):
            counts[i][j] = v
    # repair the players' totals by moving single entries within a column
    for _ in range(100000):
        diff = [sum(counts[i]) - p.total for i, p in enumerate(players)]
        over = [i for i, d in enumerate(diff) if d > 0]
        if not over:
            break
        under = [i for i, d in enumerate(diff) if d < 0]
        moved = False
        for i in over:
            for r in under:
                cols = [j for j in range(len(columns)) if counts[i][j] > 0 and a[r][j] > 0]
                if cols:
                    j = max(cols, key=lambda c: (x[r][c] - counts[r][c], -c))
                    counts[i][j] -= 1
                    counts[r][j] += 1
                    moved = True
                    break
            if moved:
                break
        if not moved:
            # two steps: i gives to k in one column, k gives to r in another
            for i in over:
                for r in under:
                    for j in range(len(columns)):
                        if counts[i][j] == 0:
                            continue
                        for k in range(len(players)):
                            if k in (i, r) or a[k][j] == 0:
                                continue
                            cols = [c for c in range(len(columns)) if counts[k][c] > 0 and a[r][c] > 0]
                            if cols:
                                counts[i][j] -= 1
                                counts[k][j] += 1
                                counts[k][cols[0]] -= 1
                                counts[r][cols[0]] += 1
                                moved = True
                                break
                        if moved:
                            break
                    if moved:
                        break
                if moved:
                    break
        assert moved, "cannot balance the speakers"
    for i, p in enumerate(players):
        assert sum(counts[i]) == p.total, (p.id, sum(counts[i]), p.total)
    return counts


def choose_place(p, kind, phase, day, rng):
    if kind == "cabin":
        return 1000 + p.cabin
    if kind == "ashore":
        return rng.pick(SOUTHAMPTON if day == 12 else NAPLES)
    if kind == "lifeboat":
        return p.boat
    if kind == "heroic":
        return 3000
    if kind == "heaven":
        return 3001
    weights = dict(ROLE_PLACES[p.role])
    if phase == "emergency":
        weights["deck"] = weights.get("deck", 0) + 8
        weights["passage"] = weights.get("passage", 0) + 4
    if phase == "night":
        for g in ("social", "dining", "deck"):
            if g in weights:
                weights[g] *= 0.4
    groups = list(weights)
    g = rng.weighted(groups, [weights[k] for k in groups])
    if phase == "emergency" and g == "deck":
        return rng.pick(BOAT_DECKS)
    return rng.pick(PLACES[g])


def build_scenes(column, quota, players_by_id, rng):
    """Split one column's entries into scenes. quota maps player id to the
    number of entries; returns a list of scenes, each a dict with the place
    and the ordered list of speaker ids."""
    remaining = {pid: q for pid, q in quota.items() if q > 0}
    scenes = []
    while remaining:
        ids = sorted(remaining)
        lead = rng.weighted(ids, [remaining[i] for i in ids])
        p = players_by_id[lead]
        place = choose_place(p, column["kind"], column["phase"], column["day"], rng)
        same = [i for i in ids if i != lead and players_by_id[i].lang == p.lang]
        if column["kind"] == "lifeboat":
            same = [i for i in same if players_by_id[i].boat == place] or same
        elif column["kind"] == "cabin":
            same = ([i for i in same if players_by_id[i].cabin == p.cabin] +
                    [i for i in same if players_by_id[i].cabin != p.cabin and rng.chance(0.15)])
        elif place in GROUP_OF:
            g = GROUP_OF[place]
            fit = [i for i in same if g in ROLE_PLACES[players_by_id[i].role]]
            same = fit if fit and rng.chance(0.85) else same
        k = rng.weighted([0, 1, 2, 3], [2, 6, 3, 1])
        partners = []
        while same and len(partners) < k:
            c = rng.weighted(same, [remaining[i] for i in same])
            partners.append(c)
            same.remove(c)
        cast = [lead] + partners
        lines = []
        for pid in cast:
            share = min(remaining[pid], rng.between(1, 4) + (rng.between(0, 6) if pid == lead else 0))
            lines += [pid] * share
            remaining[pid] -= share
            if remaining[pid] == 0:
                del remaining[pid]
        rng.shuffle(lines)
        # talk goes back and forth: avoid the same speaker twice in a row
        for j in range(1, len(lines)):
            if lines[j] == lines[j - 1]:
                for m in range(j + 1, len(lines)):
                    if lines[m] != lines[j - 1]:
                        lines[j], lines[m] = lines[m], lines[j]
                        break
        scenes.append({"place": place, "cast": cast, "lines": lines})
    return scenes


def interleave(scenes, slots, rng):
    """Lay the scenes' lines onto the column's entry indices (in time order):
    each scene starts somewhere in the column and runs over a stretch of it,
    scenes overlap, and each scene keeps its own order."""
    keyed = []
    for s, sc in enumerate(scenes):
        start = rng.unit()
        spread = min(1.0 - start, 0.02 + rng.unit() * 0.12) if len(sc["lines"]) > 1 else 0.0
        n = len(sc["lines"])
        for k in range(n):
            keyed.append((start + spread * k / max(1, n - 1), s, k))
    keyed.sort()
    out = {}
    for slot, (_, s, k) in zip(slots, keyed):
        out[slot] = (s, k)
    return out
