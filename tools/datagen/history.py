"""The chat log history.json: 40,951 entries of the voyage.

Outer level: compact JSON, pure ASCII, every "/" written as "\\/". Inner level:
the message object as the game wrote it, with the name and the text put
between quotes without JSON escaping."""

import json

import scenes as sc
import texts as tx
import timeline as tl
from common import Rng
from phrases import EN

TARGET_SIZE = 21667278
FIGURES = {
    "cyrillic": 12638, "me_start": 11471, "me_blank": 2, "me_later": 89, "me_twice": 3,
    "me_nospace": 36, "quote_texts": 13976, "quotes": 33255, "apos_texts": 9055,
    "apos": 15053, "amp_texts": 55, "amp": 99, "br_texts": 3580, "br_end": 301,
    "runs": {1: 5308, 2: 1376, 3: 9, 4: 2}, "longest": 7345, "median": 84,
}
AMP_SPLIT = [1] * 35 + [2] * 11 + [3] * 4 + [4] * 3 + [8, 10]
ADMIN_CABIN_LINES, ADMIN_BOAT_LINES = 4, 5


def _has_cyrillic(s):
    return any("\u0400" <= ch <= "\u04ff" for ch in s)


def _topic(e, group_of):
    kind = e["kind"]
    if kind == "ashore":
        return "southampton" if e["day"] == 12 else "naples"
    if kind in ("cabin", "lifeboat", "heroic", "heaven"):
        return kind
    if e["phase"] == "emergency":
        return "emergency"
    return group_of.get(e["loc"], "general")


def _admin_line(e, rng):
    lines = EN["admin"]
    day, phase = e["day"], e["phase"]

    def fits(s):
        if "Naples" in s:
            return day in (16, 17, 18)
        if any(w in s for w in ("explosion", "lists", "lowered", "sinks")):
            return phase == "emergency"
        if any(w in s for w in ("destroyer", "Orodid", "three o'clock", "Heaven")):
            return phase == "after"
        if any(w in s for w in ("gangways", "berth")):
            return day == 12
        if "Boat drill" in s:
            return day == 13
        return phase not in ("emergency", "after")
    pool = [s for s in lines if fits(s)] or lines
    return rng.pick(pool)


def assign_speakers(players, speakers, catalogue):
    """Every entry with its time, speaker, location and scene."""
    times = tl.entry_times(Rng.stream("times"))
    kinds, phases = tl.classify(times, Rng.stream("kinds"))
    rng = Rng.stream("speakers")
    entries = [{"idx": i, "time": t, "day": tl.day_of(t), "phase": ph, "kind": k,
                "speaker": None, "loc": None, "bare": False, "partner": None, "special": None,
                "scene": None}
               for i, (t, k, ph) in enumerate(zip(times, kinds, phases))]
    admin = speakers[0]
    # the broadcast: one entry per catalogue record, in catalogue order
    b = [e for e in entries if e["kind"] == "broadcast"]
    assert len(b) == len(catalogue) == 309
    for e, rec in zip(b, catalogue):
        e["speaker"] = admin
        e["loc"] = int(rec["id"])
        e["bare"] = not isinstance(rec["id"], str)
    # the game master's other lines: announcements, a few of them in cabins and boats
    by_kind = {}
    for e in entries:
        if e["speaker"] is None:
            by_kind.setdefault(e["kind"], []).append(e)
    picks = (rng.sample(by_kind["cabin"], ADMIN_CABIN_LINES) +
             rng.sample([e for e in by_kind["lifeboat"] if e["phase"] == "after"], ADMIN_BOAT_LINES))
    rest = admin.total - 309 - len(picks)
    picks += rng.sample(by_kind["place"], rest)
    # Outside the broadcast, the game master's tool wrote a bare number on as
    # many of his place lines as he has lines in cabins and boats.
    bare_places = ADMIN_CABIN_LINES + ADMIN_BOAT_LINES
    for e in picks:
        e["speaker"] = admin
        if e["kind"] == "cabin":
            e["loc"] = rng.between(1001, 1113)
        elif e["kind"] == "lifeboat":
            e["loc"] = rng.between(2001, 2031)
        else:
            e["loc"] = rng.pick(sc.PLACES[rng.pick(list(sc.PLACES))])
            e["bare"], bare_places = bare_places > 0, bare_places - 1
    # everyone else, column by column
    columns = {}
    for e in entries:
        if e["speaker"] is None:
            columns.setdefault((e["day"], e["phase"], e["kind"]), []).append(e["idx"])
    cols = [{"day": d, "phase": ph, "kind": k, "size": len(ix), "slots": ix}
            for (d, ph, k), ix in sorted(columns.items())]
    people = speakers[1:]
    counts = sc.speaker_matrix(people, cols, rng)
    by_id = {p.id: p for p in people}
    for j, col in enumerate(cols):
        quota = {p.id: counts[i][j] for i, p in enumerate(people) if counts[i][j]}
        scs = sc.build_scenes(col, quota, by_id, rng)
        laid = sc.interleave(scs, col["slots"], rng)
        for slot, (s, k) in laid.items():
            scene = scs[s]
            e = entries[slot]
            e["speaker"] = by_id[scene["lines"][k]]
            e["loc"] = scene["place"]
            e["scene"] = (j, s)
            prev = [x for x in scene["lines"][:k] if x != scene["lines"][k]]
            others = [x for x in scene["cast"] if x != scene["lines"][k]]
            if prev:
                e["partner"] = by_id[prev[-1]]
            elif others:
                e["partner"] = by_id[rng.pick(others)]
    assert all(e["speaker"] is not None and e["loc"] is not None for e in entries)
    return entries


def scene_lists(entries):
    """The scenes as laid out: the record ids (from 1) of each one's lines,
    in order of their first line. The game master's lines are in none."""
    scenes = {}
    for n, e in enumerate(entries, 1):
        if e["scene"] is not None:
            scenes.setdefault(e["scene"], []).append(n)
    return sorted(scenes.values(), key=lambda ids: ids[0])


def _segments(n, k, rng):
    """Cut n items into k consecutive non-empty runs; returns run index per item."""
    cuts = sorted(rng.sample(range(1, n), k - 1)) if k > 1 else []
    out, run, c = [], 0, 0
    for i in range(n):
        if c < len(cuts) and i == cuts[c]:
            run += 1
            c += 1
        out.append(run)
    return out


def names_and_colours(entries, speakers):
    rng = Rng.stream("names")
    mine = {}
    for e in entries:
        mine.setdefault(e["speaker"].id, []).append(e)
    for p in speakers:
        es = mine[p.id]
        if len(p.names) > 1:
            for e, r in zip(es, _segments(len(es), len(p.names), rng)):
                e["name"] = p.names[r]
        else:
            for e in es:
                e["name"] = p.names[0]
        if len(p.colours) > 1:
            # a player changes colour now and then, and sometimes goes back to the first
            order = list(p.colours)
            extra = rng.below(3) if len(es) > len(order) + 3 else 0
            order += [p.colours[0]] * extra
            for e, r in zip(es, _segments(len(es), len(order), rng)):
                e["color"] = order[r]
        else:
            for e in es:
                e["color"] = p.colours[0]


def _pick_by_key(cands, n, keyf):
    ranked = sorted(cands, key=keyf)
    return ranked[:n]


def plan_texts(entries, speakers):
    """Decide for each entry its language, form, length, quotes and line breaks,
    so that the log as a whole carries the figures of the shipped one."""
    rng = Rng.stream("plan")
    admin = speakers[0]
    for e in entries:
        e.update(lang=e["speaker"].lang, form="say", q=0, runs=[], end_br=False, tlen=0,
                 topic=_topic(e, sc.GROUP_OF))
    normal = [e for e in entries if e["speaker"] is not admin]
    rng.shuffle(normal)
    used = set()

    def take(lang, cond=lambda e: True):
        for e in normal:
            if e["idx"] not in used and e["speaker"].lang == lang and cond(e):
                used.add(e["idx"])
                return e
        raise RuntimeError("no entry for a special text")

    specials = []
    for lang, text in tx.BACKSLASH_TEXTS + tx.ANGLE_TEXTS:
        e = take(lang)
        e["special"] = text
        specials.append(e)
    lang, text, find, repl = tx.BROKEN_ENTITY
    e = take(lang)
    e["special"], e["post"] = text, (find, repl)
    specials.append(e)
    e = take("en")
    e["special"] = " "
    specials.append(e)
    # the longest text: a long letter-like post by an active player
    longest = take("en", lambda e: e["speaker"].total > 300 and e["kind"] == "cabin")
    longest.update(form="act", tlen=5600, q=44, end_br=False, longest=True)
    for e in specials:
        e["lang"] = "ru" if _has_cyrillic(e["special"]) else "en"
    rest = [e for e in normal if e["idx"] not in used]
    rest.sort(key=lambda e: e["idx"])

    # language: Russian speakers write Cyrillic, except a few short replies
    ru = [e for e in rest if e["speaker"].lang == "ru"]
    cyr_special = sum(1 for e in specials if _has_cyrillic(e["special"]))
    neutral = len(ru) + cyr_special - FIGURES["cyrillic"]
    assert neutral >= 0, neutral
    for e in rng.sample(ru, neutral):
        e["lang"] = "neutral"
    pool = [e for e in rest if e["lang"] != "neutral"]

    # actions: each player has a habit of writing more or less of them
    habit = {p.id: 0.25 + rng.unit() * 2.5 for p in speakers}
    me_special = sum(1 for e in specials if e["special"].startswith("/me "))
    n_act = FIGURES["me_start"] - me_special - 1  # the longest post is an action too
    keyed = sorted(pool, key=lambda e: (rng.unit() / habit[e["speaker"].id], e["idx"]))
    acts = keyed[:n_act]
    for e in acts:
        e["form"] = "act"
    for e in rng.sample(acts, FIGURES["me_twice"]):
        e["form"] = "act_twice"
    others = keyed[n_act:]
    rng.shuffle(others)
    k = 0
    for form, n in (("act_blank", FIGURES["me_blank"]), ("act_later", FIGURES["me_later"]),
                    ("nospace", FIGURES["me_nospace"])):
        for e in others[k:k + n]:
            e["form"] = form
        k += n

    # lengths
    for e in rest:
        if e["lang"] == "neutral":
            continue
        e["tlen"] = tx.target_length(rng, e["form"], e["lang"])
        if e["kind"] in ("lifeboat",) or e["phase"] == "emergency":
            e["tlen"] = max(1, e["tlen"] * 2 // 3)
        if e["form"] == "nospace":
            e["tlen"] = min(e["tlen"], 30)

    # quotes: mostly speech inside actions, longer texts quote more
    cand = [e for e in pool if e["form"] != "nospace"]
    n_q = FIGURES["quote_texts"] - 1
    chosen = sorted(cand, key=lambda e: (rng.unit() / ((3.0 if e["form"].startswith("act") else 0.9)
                                                       * (1 + e["tlen"] / 150)), e["idx"]))[:n_q]
    left = FIGURES["quotes"] - longest["q"]
    weights = [1 + e["tlen"] // 140 for e in chosen]
    for e, w in zip(chosen, weights):
        e["q"] = 2 * max(1, min(w, 1 + rng.below(w + 1)))
    diff = left - sum(e["q"] for e in chosen)
    odd = rng.sample(chosen, 420)
    for e in odd:
        if diff == 0:
            break
        step = 1 if diff > 0 else -1
        if e["q"] + step >= 1:
            e["q"] += step
            diff -= step
    guard = 0
    while diff:
        e = rng.pick(chosen)
        step = 2 if diff >= 2 else (-2 if diff <= -2 else diff)
        if e["q"] + step >= 1 and (e["q"] + step) <= 2 + 2 * (1 + e["tlen"] // 60):
            e["q"] += step
            diff -= step
        guard += 1
        assert guard < 10**6
    # line breaks: longer texts are more often written in several lines
    cand = [e for e in pool if e["form"] not in ("nospace",) and e is not longest]
    n_br = FIGURES["br_texts"] - 1 - sum(1 for e in specials if "\n" in e["special"])
    chosen = sorted(cand, key=lambda e: (rng.unit() / (0.2 + e["tlen"] / 100), e["idx"]))[:n_br]
    runs = []
    for length, count in FIGURES["runs"].items():
        runs += [length] * count
    runs = [r for r in runs]
    special_runs = [1] * sum(e["special"].count("\n") for e in specials)
    for r in special_runs:
        runs.remove(r)
    rng.shuffle(runs)
    longest_runs = 46
    per = [1 + min(12, e["tlen"] // 260 + (1 if rng.chance(0.35) else 0)) for e in chosen]
    extra = len(runs) - longest_runs - sum(per)
    j = 0
    while extra != 0:
        e = j % len(per)
        if extra > 0 and chosen[e]["tlen"] > 120:
            per[e] += 1
            extra -= 1
        elif extra < 0 and per[e] > 1:
            per[e] -= 1
            extra += 1
        j += 1
    pos = 0
    longest["runs"] = runs[pos:pos + longest_runs]
    pos += longest_runs
    for e, r in zip(chosen, per):
        e["runs"] = runs[pos:pos + r]
        pos += r
    assert pos == len(runs)
    for e in rng.sample(chosen, FIGURES["br_end"]):
        e["end_br"] = True
        if len(e["runs"]) == 1:
            e["tlen"] = max(e["tlen"], 8)
    # the game master's announcements
    for e in entries:
        if e["speaker"] is admin:
            e["lang"] = "en"
    return specials, longest


def _resolve_apostrophes(texts, fixed_with, fixed_total, rng):
    """Choose which contractions keep their apostrophe so that the log has the
    shipped number of apostrophes and of texts that hold one."""
    info = []
    for i, t in texts.items():
        matches = tx.contractions(t)
        fixed = t.count("'") - len(matches)
        info.append((i, fixed, matches))
    must = [x for x in info if x[1] > 0]
    optional = [x for x in info if x[1] == 0 and x[2]]
    need_texts = FIGURES["apos_texts"] - fixed_with - len(must)
    assert 0 <= need_texts <= len(optional), (need_texts, len(optional), len(must))
    rng.shuffle(optional)
    chosen = optional[:need_texts]
    keep = {i: (1 if fixed == 0 else 0) for i, fixed, m in must + chosen}
    total = sum(f for _, f, _ in must) + need_texts + fixed_total
    extra = FIGURES["apos"] - total
    cap = [(i, len(m) - keep[i]) for i, f, m in must + chosen]
    assert 0 <= extra <= sum(c for _, c in cap), (extra, sum(c for _, c in cap))
    order = [i for i, c in cap for _ in range(c)]
    rng.shuffle(order)
    for i in order[:extra]:
        keep[i] += 1
    out = {}
    for i, fixed, matches in info:
        k = keep.get(i, 0)
        chosen_m = set(rng.sample(range(len(matches)), k)) if k else set()
        t = texts[i]
        pieces, last = [], 0
        for j, m in enumerate(matches):
            pieces.append(t[last:m.start()])
            word = m.group(0)
            if j in chosen_m:
                pieces.append(word)
            else:
                full = tx.CONTRACTIONS[word.lower()]
                pieces.append(full[0].upper() + full[1:] if word[0].isupper() else full)
            last = m.end()
        pieces.append(t[last:])
        out[i] = "".join(pieces)
    return out


def _pad_pool():
    pool = [s for s in EN["general"]["act"] + EN["deck"]["act"] + EN["ward"]["act"]
            if "'" not in s and "{name}" not in s]
    return pool


def _pad_exact(text, want, rng, pron="She"):
    pool = _pad_pool()
    while True:
        s = " " + pron + " " + rng.pick(pool)
        if len(text) + len(s) > want:
            break
        text += s
    gap = want - len(text)
    parts = text.split(". ")
    if gap < len(parts):
        return ".  ".join(parts[:gap + 1]) + ". " + ". ".join(parts[gap + 1:]) if gap else text
    return text + "." * gap


def write_texts(entries, specials, longest, speakers):
    rng = Rng.stream("texts")
    comp = tx.Composer(rng)
    admin = speakers[0]
    plain = {}
    for e in entries:
        if e["kind"] == "broadcast":
            plain[e["idx"]] = EN["broadcast"]
        elif e["speaker"] is admin:
            plain[e["idx"]] = _admin_line(e, rng)
        elif e["special"] is not None:
            continue
        else:
            plain[e["idx"]] = comp.compose(e)
    # apostrophes of the English texts; the specials keep theirs
    english = {i: t for i, t in plain.items() if "'" in t}
    spec_stored = {}
    for e in specials:
        s = tx.html_escape(e["special"])
        if "post" in e:
            s = s.replace(*e["post"])
        spec_stored[e["idx"]] = s
    fixed_with = sum(1 for s in spec_stored.values() if "&#039;" in s)
    fixed_total = sum(s.count("&#039;") for s in spec_stored.values())
    plain.update(_resolve_apostrophes(english, fixed_with, fixed_total, rng))
    # ampersands typed instead of "and"
    cands = [e for e in entries if e["lang"] == "en" and e["special"] is None
             and e["speaker"] is not admin and e["kind"] != "broadcast"]
    rng.shuffle(cands)
    taken = set()
    for k in sorted(AMP_SPLIT, reverse=True):
        e = next(e for e in cands if e["idx"] not in taken and plain[e["idx"]].count(" and ") >= k)
        taken.add(e["idx"])
        t = plain[e["idx"]]
        plain[e["idx"]] = t.replace(" and ", " & ", k)
    stored = {i: tx.html_escape(t) for i, t in plain.items()}
    stored.update(spec_stored)
    # the longest text, to the character
    li = longest["idx"]
    s = stored[li]
    feeds = s.count("\n")
    assert len(s) - feeds < FIGURES["longest"], len(s)
    pron = "She" if longest["speaker"].gender == "f" else "He"
    stored[li] = _pad_exact(s, FIGURES["longest"] + feeds, rng, pron)
    for e in entries:
        e["text"] = stored[e["idx"]]


def _decoded_len(text):
    """Length as a reader sees it after the decoding rule: without line feeds."""
    return len(text) - text.count("\n")


def fix_median(entries, rng):
    """Bring the median text length to the shipped 84 by lengthening some
    texts just below it, as players add a smiley or an exclamation mark."""
    lengths = sorted(_decoded_len(e["text"]) for e in entries)
    mid = len(lengths) // 2
    want = FIGURES["median"]
    below = sum(1 for x in lengths if x < want)
    excess = below - mid
    if excess <= 0:
        assert sum(1 for x in lengths if x <= want) > mid, "median above target"
        return
    cands = [e for e in entries if want - 6 <= _decoded_len(e["text"]) < want and e["special"] is None
             and e["kind"] != "broadcast" and not e["text"].endswith(("\n", "\\"))]
    assert len(cands) >= excess, (len(cands), excess)
    for e in rng.sample(cands, excess):
        r = want - _decoded_len(e["text"])
        t = e["text"]
        if e["lang"] == "ru":
            t += ")" * r
        elif t.endswith(".") and r <= 2:
            t = t[:-1] + ("!!" if r == 1 else "...")
        else:
            t += {1: "!", 2: "!!", 3: " :)", 4: " :-)", 5: " :-))", 6: " :-)))"}[r]
        e["text"] = t


def inner_text(e):
    loc = str(e["loc"]) if e["bare"] else '"%d"' % e["loc"]
    return ('{"id":"%d","name":"%s","locationId":%s,"message":"%s","color":"%s"}'
            % (e["speaker"].id, e["name"], loc, e["text"], e["color"]))


def encode(entries):
    parts = []
    for n, e in enumerate(entries, 1):
        rec = {"id": str(n), "time": str(e["time"]), "message": inner_text(e)}
        parts.append(json.dumps(rec, ensure_ascii=True, separators=(",", ":")))
    return ("\n[" + ",".join(parts) + "]").replace("/", "\\/").encode("ascii")


def fix_size(entries, rng):
    """Reach the shipped file size exactly by lengthening a few long action
    posts with further action sentences."""
    gap = TARGET_SIZE - len(encode(entries))
    assert gap >= 0, f"the log is {-gap} bytes too large"
    cands = [e for e in entries if e["form"] == "act" and e["lang"] == "en" and e["special"] is None
             and not e.get("longest") and 400 < _decoded_len(e["text"]) < 5000
             and not e["text"].endswith("\n")]
    rng.shuffle(cands)
    pool = _pad_pool()
    for e in cands:
        if gap < 120:
            break
        pron = "She" if e["speaker"].gender == "f" else "He"
        room = min(gap - 100, FIGURES["longest"] - 300 - _decoded_len(e["text"]), 1200)
        added = 0
        while True:
            s = " " + pron + " " + rng.pick(pool)
            if added + len(s) > room:
                break
            e["text"] += s
            added += len(s)
        gap -= added
    # the last few bytes: a second blank after some full stops of one post
    e = next(e for e in cands if e["text"].count(". ") > gap)
    parts = e["text"].split(". ")
    e["text"] = ".  ".join(parts[:gap + 1]) + ". " + ". ".join(parts[gap + 1:]) if gap else e["text"]
    assert len(encode(entries)) == TARGET_SIZE


def build(players, speakers, catalogue, shipped=True):
    """The entries; `shipped` settles the median length and the file size to
    the shipped figures, which a voyage of another seed need not reach."""
    entries = assign_speakers(players, speakers, catalogue)
    names_and_colours(entries, speakers)
    specials, longest = plan_texts(entries, speakers)
    write_texts(entries, specials, longest, speakers)
    if shipped:
        fix_median(entries, Rng.stream("median"))
        fix_size(entries, Rng.stream("size"))
    return entries
