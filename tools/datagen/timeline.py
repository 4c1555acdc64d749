"""When the messages of the log were written, and in what kind of place: the
time of every entry, the phases of the voyage, and which speaker talks in
which phase and kind of place."""

from common import largest_remainder

# day: (entries, first clock, last clock)
DAYS = {
    12: (4207, "10:00:43", "23:59:54"), 13: (4361, "00:00:25", "23:59:53"),
    14: (3647, "00:01:27", "23:59:58"), 15: (4364, "00:00:02", "23:59:52"),
    16: (3234, "00:00:11", "23:12:08"), 17: (4918, "00:01:48", "23:56:36"),
    18: (3014, "00:03:44", "23:59:53"), 19: (3399, "00:00:12", "23:59:41"),
    20: (3396, "00:00:18", "23:59:42"), 21: (6411, "00:00:50", "15:00:00"),
}
REPEATS = 2863            # entries whose time equals that of the entry before
BROADCAST_DAY, BROADCAST_CLOCK = 13, "01:43:24"
LONGEST_PAUSE = (18, "03:20:00", 9706)   # the quiet night before the last days at sea
EXPLOSION = (21, "08:12:00")
SINKING = (21, "09:07:00")

# Activity by hour of the clock: the players' evenings are busiest.
HOURLY = [5.5, 4.0, 2.5, 1.5, 0.9, 0.7, 1.0, 2.0, 3.0, 3.8, 4.3, 4.6,
          5.0, 5.2, 5.4, 5.8, 6.2, 6.8, 7.6, 8.6, 9.6, 10.0, 9.0, 7.5]


def secs(clock):
    h, m, s = map(int, clock.split(":"))
    return h * 3600 + m * 60 + s


def at(day, clock):
    """Game time of a day and clock."""
    return -36000 + 86400 * (day - 12) + secs(clock)


def day_of(t):
    return 12 + (t + 36000) // 86400


def clock_of(t):
    s = (t + 36000) % 86400
    return f"{s // 3600:02d}:{s // 60 % 60:02d}:{s % 60:02d}"


def _minute_weight(day, minute):
    w = HOURLY[minute // 60]
    if day == 21:
        x = at(21, "00:00:00") + minute * 60 - at(*EXPLOSION)
        if x < 0:
            w *= 1.2
        elif x < 3300:
            w *= 10.5
    if day == 17 and 9 * 60 <= minute < 19 * 60:
        w *= 1.3
    return w


def _sample_day(day, rng, distinct, fixed, forbidden):
    n, first, last = DAYS[day]
    lo, hi = at(day, first), at(day, last)
    base = at(day, "00:00:00")
    cum = []
    total = 0.0
    for minute in range(1440):
        w = _minute_weight(day, minute)
        total += w
        cum.append(total)
    times = set(fixed)
    while len(times) < distinct:
        x = rng.unit() * total
        a, b = 0, 1439
        while a < b:
            m = (a + b) // 2
            if cum[m] > x:
                b = m
            else:
                a = m + 1
        t = base + a * 60 + rng.below(60)
        if lo < t < hi and not any(f0 < t < f1 for f0, f1 in forbidden):
            times.add(t)
    return sorted(times)


def entry_times(rng):
    """The time of each of the 40,951 entries, in order."""
    bday = at(BROADCAST_DAY, BROADCAST_CLOCK)
    gday, gclock, gap = LONGEST_PAUSE
    g0 = at(gday, gclock)
    natural = [DAYS[d][0] - (309 if d == BROADCAST_DAY else 0) for d in DAYS]
    repeats = largest_remainder(natural, REPEATS - 308)
    out = []
    for (day, (n, first, last)), reps in zip(DAYS.items(), repeats):
        fixed = {at(day, first), at(day, last)}
        forbidden = []
        broadcast = day == BROADCAST_DAY
        if broadcast:
            fixed.add(bday)
            forbidden.append((bday - 1, bday + 1))
        if day == gday:
            fixed |= {g0, g0 + gap}
            forbidden.append((g0, g0 + gap))
        distinct = n - reps - (308 if broadcast else 0)
        times = _sample_day(day, rng, distinct, fixed, forbidden)
        extra = []
        candidates = [t for t in times if t != bday]
        for _ in range(reps):
            extra.append(rng.pick(candidates))
        if broadcast:
            extra += [bday] * 308
        out += sorted(times + extra)
    assert len(out) == 40951
    pauses = [b - a for a, b in zip(out, out[1:])]
    assert max(pauses) == gap and pauses.count(gap) == 1, max(pauses)
    return out


def phase_of(t):
    """Name of the part of the voyage that time t falls in."""
    day, clock = day_of(t), clock_of(t)
    if day == 21:
        if t >= at(*EXPLOSION):
            return "emergency"
        return "night" if clock < "07:00:00" else "morning"
    if day == 12 and clock < "18:00:00":
        return "embark"
    if day == 17 and "09:30:00" <= clock < "19:00:00":
        return "shore"
    if clock < "07:00:00":
        return "night"
    if clock < "12:00:00":
        return "morning"
    if clock < "18:00:00":
        return "afternoon"
    return "evening"


CABIN_RATE = {"night": 0.26, "morning": 0.12, "afternoon": 0.07, "evening": 0.12,
              "embark": 0.06, "shore": 0.07, "emergency": 0.06}
CABIN_ENTRIES = 4826 - 113
LIFEBOAT_ENTRIES = 1400 - 31
HEROIC_ENTRIES = 1074 - 1
HEAVEN_ENTRIES = 106 - 1
AFTER_SINKING = {"heroic": HEROIC_ENTRIES, "heaven": 94}


def classify(times, rng):
    """Kind of place of every entry: place, cabin, ashore, lifeboat, heroic or
    heaven. The entries of the broadcast are marked "broadcast"."""
    bday = at(BROADCAST_DAY, BROADCAST_CLOCK)
    n = len(times)
    kinds = [None] * n
    phases = [phase_of(t) for t in times]
    # the last part of the last day: after the ship has gone down
    sink_index = next(i for i, t in enumerate(times) if t >= at(*SINKING))
    after = n - sink_index
    in_boats = after - AFTER_SINKING["heroic"] - AFTER_SINKING["heaven"]
    assert 0 < in_boats <= LIFEBOAT_ENTRIES, in_boats
    for i in range(sink_index, n):
        phases[i] = "after"
    groups = {}
    for i, t in enumerate(times):
        if t == bday:
            kinds[i] = "broadcast"
            continue
        groups.setdefault((day_of(t), phases[i]), []).append(i)
    # cabins, spread over the phases by how much people stay in their cabins
    keys = [k for k in groups if k[1] != "after"]
    cabins = largest_remainder([len(groups[k]) * CABIN_RATE[k[1]] for k in keys], CABIN_ENTRIES)
    for k, c in zip(keys, cabins):
        idx = groups[k]
        labels = ["cabin"] * c
        if k[1] == "embark":
            labels += ["ashore"] * round(0.45 * len(idx))
        if k[1] == "shore":
            labels += ["ashore"] * round(0.5 * len(idx))
        if k[1] == "emergency":
            labels += ["lifeboat"] * (LIFEBOAT_ENTRIES - in_boats)
            labels += ["heaven"] * (HEAVEN_ENTRIES - AFTER_SINKING["heaven"])
        labels += ["place"] * (len(idx) - len(labels))
        rng.shuffle(labels)
        if k[1] == "emergency":
            # nobody is in a boat in the first minutes, nobody dead before the boats go
            labels = _push_late(labels, ("lifeboat", "heaven"), 0.3)
        for i, lab in zip(idx, labels):
            kinds[i] = lab
    # after the sinking: boats first, the rescue ship takes over
    idx = list(range(sink_index, n))
    # later entries are more likely on the rescue ship
    keys = sorted(range(len(idx)), key=lambda j: (rng.unit() - 1.6 * j / len(idx), j))
    heroic = set(keys[:AFTER_SINKING["heroic"]])
    rest = [j for j in range(len(idx)) if j not in heroic]
    heaven = set(rng.sample(rest, AFTER_SINKING["heaven"]))
    for j, i in enumerate(idx):
        kinds[i] = "heroic" if j in heroic else ("heaven" if j in heaven else "lifeboat")
    return kinds, phases


def _push_late(labels, late, share):
    """Move the given labels out of the first share of the list."""
    cut = int(len(labels) * share)
    head, tail = labels[:cut], labels[cut:]
    moved = [x for x in head if x in late]
    head = [x for x in head if x not in late]
    swap = [j for j, x in enumerate(tail) if x not in late][:len(moved)]
    for j, x in zip(swap, moved):
        head.append(tail[j])
        tail[j] = x
    return head + tail
