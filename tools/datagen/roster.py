"""The players of the voyage: 268 characters with ids from 2 to 347, their
roles, languages, names, cabins, colours and how much each of them speaks."""

from common import Rng, largest_remainder, quantile

# role: (number of players, cabin numbers, genders)
ROLES = {
    "officer": (10, [1, 2, 3, 4, 5, 6, 7, 8], "m"),
    "radio": (2, [9], "m"),
    "quartermaster": (4, [90], "m"),
    "medical_officer": (40, [10, 11, 12] + list(range(13, 28)) + [92, 93], "m"),
    "orderly": (48, list(range(28, 50)) + list(range(94, 114)), "m"),
    "healthcare": (30, list(range(56, 80)), "mf"),
    "nurse": (35, [80, 81, 82, 83, 84], "f"),
    "vad": (25, [85, 86, 87, 88, 89], "f"),
    "stoker": (25, [50], "m"),
    "sailor": (15, [51], "m"),
    "steward": (16, [52, 91], "mf"),
    "waiter": (8, [53], "m"),
    "cook": (5, [54], "m"),
    "engineer": (4, [55], "m"),
}

EN_MALE = ["Arthur", "Albert", "Alfred", "Bernard", "Cecil", "Charles", "Cyril", "Daniel", "Edgar",
           "Edward", "Ernest", "Frank", "Frederick", "George", "Harold", "Henry", "Herbert",
           "Hugh", "James", "John", "Joseph", "Leonard", "Lionel", "Matthew", "Oliver", "Percy",
           "Peter", "Ralph", "Reginald", "Richard", "Robert", "Samuel", "Sidney", "Stanley",
           "Thomas", "Victor", "Walter", "William", "Wilfred", "Jack", "Harry", "Owen", "Louis"]
EN_FEMALE = ["Ada", "Agnes", "Alice", "Annie", "Beatrice", "Clara", "Constance", "Dorothy",
             "Edith", "Eleanor", "Elizabeth", "Elsie", "Emily", "Ethel", "Evelyn", "Florence",
             "Frances", "Gertrude", "Grace", "Hilda", "Ivy", "Kathleen", "Lilian", "Lucy",
             "Mabel", "Margaret", "Mary", "Maud", "Violet", "Winifred", "Harriet", "Rose", "Nora"]
EN_SURNAMES = ["Abbott", "Ashworth", "Barlow", "Bennett", "Blake", "Bradshaw", "Carter", "Chambers",
               "Collins", "Cooper", "Dawson", "Dixon", "Ellison", "Fairclough", "Fletcher",
               "Fowler", "Gardner", "Gibbs", "Graham", "Hale", "Harding", "Hargreaves",
               "Hastings", "Hollis", "Howard", "Hughes", "Jennings", "Kemp", "Lambert", "Lawson",
               "Marlowe", "Marsh", "Mercer", "Morley", "Nash", "Osborne", "Palmer", "Parker",
               "Pearce", "Prescott", "Quinn", "Reed", "Rowe", "Saunders", "Sharpe", "Spencer",
               "Stanton", "Sutton", "Thorne", "Turner", "Underwood", "Vaughan", "Walsh", "Webb",
               "Whitaker", "Wilkins", "Winter", "Wright", "Yates", "Lowe", "Finch", "Harland"]
RU_MALE = ["Александр", "Алексей", "Андрей", "Борис", "Василий", "Виктор", "Владимир", "Григорий",
           "Дмитрий", "Евгений", "Иван", "Илья", "Константин", "Лев", "Михаил", "Николай",
           "Павел", "Пётр", "Сергей", "Степан", "Фёдор", "Юрий", "Аркадий", "Семён"]
RU_FEMALE = ["Анна", "Варвара", "Вера", "Екатерина", "Елена", "Елизавета", "Ирина", "Ксения",
             "Любовь", "Мария", "Надежда", "Наталья", "Ольга", "Полина", "Софья", "Татьяна",
             "Юлия", "Дарья", "Зинаида", "Александра"]
RU_SURNAMES_M = ["Соколов", "Воронцов", "Лебедев", "Орлов", "Морозов", "Волков", "Белов",
                 "Громов", "Кузнецов", "Зайцев", "Ершов", "Крылов", "Панин", "Трубецкой",
                 "Голицын", "Шереметев", "Тихонов", "Ковалёв", "Савельев", "Рябинин"]
RU_PATRONYMIC_M = ["Александрович", "Петрович", "Иванович", "Сергеевич", "Николаевич", "Андреевич"]
RU_PATRONYMIC_F = ["Александровна", "Петровна", "Ивановна", "Сергеевна", "Николаевна", "Андреевна"]
RU_LATIN_MALE = ["Ivan", "Dmitri", "Nikolai", "Alexei", "Sergei", "Mikhail", "Pavel", "Boris"]
RU_LATIN_FEMALE = ["Anna", "Natalia", "Olga", "Tatiana", "Vera", "Irina", "Ksenia", "Sofia"]
RU_LATIN_SURNAMES = ["Petrov", "Sokolov", "Orlov", "Volkov", "Morozov", "Lebedev", "Belov",
                     "Kuznetsov", "Zaitsev", "Krylov"]

TITLES_EN = {"officer": "Officer", "medical_officer": "Doctor", "nurse": "Sister",
             "quartermaster": "Quartermaster", "orderly": "Private", "vad": "Miss"}
TITLES_RU = {"medical_officer": "Доктор", "nurse": "Сестра", "officer": "Офицер"}


def _ru_female_surname(s):
    if s.endswith("ой"):
        return s[:-2] + "ая"
    if s.endswith(("ов", "ев", "ёв", "ин", "ын")):
        return s + "а"
    return s


class Player:
    def __init__(self, pid, role, gender, lang, cabin):
        self.id = pid
        self.role = role
        self.gender = gender
        self.lang = lang          # language of the player's texts: "en" or "ru"
        self.cabin = cabin        # cabin number (1..113); the location id is 1000 + cabin
        self.names = []           # names in the order the player used them
        self.total = 0            # messages in the log
        self.join_day = 12
        self.leave_day = 21
        self.dies = False
        self.boat = None          # lifeboat id on the last day
        self.colours = []
        self.profile = (1.0, 1.0, 1.0, 1.0)  # activity at night, morning, afternoon, evening

    @property
    def name(self):
        return self.names[-1]

    def call_name(self, which=0):
        """How others address this character: a first name or a surname."""
        words = self.names[-1].split()
        if len(words) >= 2 and words[0] in ("Doctor", "Sister", "Officer", "Quartermaster",
                                            "Private", "Miss", "Доктор", "Сестра", "Офицер"):
            return words[0] + " " + words[-1] if which == 0 else words[-1]
        return words[0] if which == 0 else words[-1]


def _make_name(rng, role, gender, lang, used):
    for _ in range(1000):
        if lang == "ru" and rng.chance(0.7):
            first = rng.pick(RU_FEMALE if gender == "f" else RU_MALE)
            sur = rng.pick(RU_SURNAMES_M)
            if gender == "f":
                sur = _ru_female_surname(sur)
            if rng.chance(0.3):
                pat = rng.pick(RU_PATRONYMIC_F if gender == "f" else RU_PATRONYMIC_M)
                name = f"{first} {pat} {sur}"
            else:
                name = f"{first} {sur}"
            if role in TITLES_RU and rng.chance(0.25):
                name = TITLES_RU[role] + " " + name
        elif lang == "ru" and rng.chance(0.5):
            first = rng.pick(RU_LATIN_FEMALE if gender == "f" else RU_LATIN_MALE)
            sur = rng.pick(RU_LATIN_SURNAMES)
            name = f"{first} {sur}" + ("a" if gender == "f" else "")
        else:
            first = rng.pick(EN_FEMALE if gender == "f" else EN_MALE)
            name = f"{first} {rng.pick(EN_SURNAMES)}"
            if role in TITLES_EN and rng.chance(0.2):
                name = TITLES_EN[role] + " " + name
        if name not in used and 8 <= len(name) <= 56:
            used.add(name)
            return name
    raise RuntimeError("no free name")


def _totals(n, rng):
    """Messages per speaker, largest first: 2377 at the top, 1 at the bottom,
    111 in the middle, 40951 in all."""
    table = [(0, 2377), (0.012, 1500), (0.04, 900), (0.1, 560), (0.2, 330), (0.35, 190),
             (0.5, 111), (0.65, 62), (0.8, 26), (0.9, 10), (0.96, 4), (1, 1)]
    vals = [round(quantile(table, k / (n - 1))) for k in range(n)]
    mid = n // 2
    vals[mid] = 111
    # the upper half absorbs the difference to the total, keeping its order
    upper = list(range(1, mid))
    need = 40951 - sum(vals)
    weights = [vals[k] - 111 for k in upper]
    add = largest_remainder(weights, need) if need > 0 else [0] * len(upper)
    for k, a in zip(upper, add):
        vals[k] += a
    assert sum(vals) == 40951 and vals[0] == 2377 and vals[-1] == 1
    assert sorted(vals, reverse=True)[mid] == 111, vals
    return vals


def _palette(rng):
    colours, seen = [], set()
    while len(colours) < 153:
        # dark and mid tones that read on the pale parchment
        r, g, b = rng.between(0, 200), rng.between(0, 180), rng.between(0, 200)
        c = f"#{r:02x}{g:02x}{b:02x}"
        if c not in seen:
            seen.add(c)
            colours.append(c)
    return colours


def _assign_colours(speakers, rng):
    """153 colours over the speakers: 82 keep one colour, 77 use 2 to 9."""
    palette = _palette(rng)
    sizes = [2] * 40 + [3] * 18 + [4] * 9 + [5] * 5 + [6] * 2 + [7] + [8] + [9]
    candidates = sorted((p for p in speakers if p.role != "admin"), key=lambda p: -p.total)[:120]
    rng.shuffle(candidates)
    multi = sorted(candidates[:77], key=lambda p: -p.total)
    sizes.sort(reverse=True)
    size_of = {p.id: s for p, s in zip(multi, sizes)}
    popular = palette[:40]
    for p in speakers:
        k = size_of.get(p.id, 1)
        chosen = []
        while len(chosen) < k:
            c = rng.pick(popular) if rng.chance(0.6) else rng.pick(palette)
            if c not in chosen:
                chosen.append(c)
        p.colours = chosen
    # every colour of the palette is used by someone: swap unused ones in for
    # colours that another speaker also has

    def uses():
        u = {}
        for p in speakers:
            for c in p.colours:
                u[c] = u.get(c, 0) + 1
        return u
    u = uses()
    for c in palette:
        if c in u:
            continue
        for p in rng.shuffle(list(speakers)):
            j = next((j for j, x in enumerate(p.colours) if u[x] > 1), None)
            if j is not None:
                u[p.colours[j]] -= 1
                p.colours[j] = c
                u[c] = 1
                break
    assert len(uses()) == 153


def _special_names(speakers, players, rng, used):
    """The irregular names: the shortest and the longest, stray blanks, players
    who changed their name, and one name used by two players."""
    en = [p for p in speakers if p.lang == "en" and p.role != "admin"]
    ru = [p for p in speakers if p.lang == "ru"]
    # shortest (8) and longest (56) names
    short = next(p for p in en if p.gender == "f" and p.role in ("nurse", "vad", "healthcare", "steward"))
    short.names = ["Ivy Webb"]
    nurse_ru = next(p for p in ru if p.gender == "f")
    nurse_ru.names = ["Сестра милосердия Александра Николаевна Трубецкая Орлова"]
    assert len(nurse_ru.names[0]) == 56, len(nurse_ru.names[0])
    others = [p for p in speakers if p not in (short, nurse_ru) and p.role != "admin"]
    rng.shuffle(others)
    k = 0
    for fix in ("lead", "lead", "trail", "trail", "trail", "double", "double", "double"):
        p = others[k]
        k += 1
        n = p.names[0]
        if fix == "lead":
            p.names = [" " + n]
        elif fix == "trail":
            p.names = [n + " "]
        else:
            a, b = n.split(" ", 1)
            p.names = [a + "  " + b]
    # six players who changed their name during the voyage
    changers = [p for p in others[k:] if p.total >= 40][:6]
    k += 0
    for j, p in enumerate(changers):
        n = p.names[0]
        words = n.split()
        if j == 0 and p.gender == "f":
            p.names = [n, words[0] + " " + ("Stanton" if p.lang == "en" else "Громова")]
        elif j == 1:
            p.names = [words[0] + "  " + " ".join(words[1:]), n]
        elif j == 2:
            base = [w for w in words if w not in TITLES_EN.values() and w not in TITLES_RU.values()]
            title = {"medical_officer": "Doctor", "nurse": "Sister", "orderly": "Private"}.get(p.role, "Mister")
            if p.lang == "ru" and all("а" <= ch.lower() <= "я" or ch in "ёЁ" for ch in base[0]):
                title = {"medical_officer": "Доктор", "nurse": "Сестра"}.get(p.role, "Господин")
            p.names = [" ".join(base), title + " " + base[-1], title + " " + " ".join(base)]
        elif j == 3:
            p.names = [n.lower().title() + " ", n]
        elif j == 4:
            p.names = [n, n + " " + ("Junior" if p.lang == "en" else "младший"), n]
        else:
            p.names = [n, " ".join(reversed(words))]
        for x in p.names:
            assert 8 <= len(x) <= 56 and all(ch.isalpha() or ch == " " for ch in x), x
    # one name used by two players: the first lost access to the account and
    # came back under a new one on the 15th
    rest = [p for p in others[k:] if p not in changers and p.total >= 15]
    a = rest[0]
    b = next(p for p in rest[1:] if p.role == a.role or True)
    b.role, b.gender, b.lang, b.cabin = a.role, a.gender, a.lang, a.cabin
    b.names = list(a.names)
    a.leave_day, b.join_day = 15, 15
    return {"changers": changers, "shared": (a, b)}


def build():
    rng = Rng.stream("roster")
    ids = list(range(3, 347))
    rng.shuffle(ids)
    ids = sorted([2, 347] + ids[:266])
    roles = []
    for role, (count, cabins, genders) in ROLES.items():
        roles += [role] * count
    assert len(roles) == 267
    rng.shuffle(roles)
    admin = Player(2, "admin", "m", "en", None)
    admin.names = ["Game Master"]
    players = [admin]
    for pid, role in zip(ids[1:], roles):
        count, cabins, genders = ROLES[role]
        players.append(Player(pid, role, rng.pick(genders), "en", rng.pick(cabins)))
    speakers = choose_speakers(players, rng)
    # languages: Russian-speaking players write about a third of the texts
    pool = speakers[1:]
    order = rng.shuffle(list(pool))
    ru_total = 0
    for p in order:
        if ru_total >= 13050:
            break
        if p.total == 2377:
            continue
        p.lang = "ru"
        ru_total += p.total
    for p in players:
        if p.total == 0 and rng.chance(0.33):
            p.lang = "ru"
    used = {"Game Master"}
    for p in players[1:]:
        p.names = [_make_name(rng, p.role, p.gender, p.lang, used)]
    extra = _special_names(speakers, players, rng, used)
    # when each player played
    for p in speakers[1:]:
        if p.join_day != 12 or p.leave_day != 21:
            continue
        if p.total < 6:
            d = rng.between(12, 20)
            p.join_day = p.leave_day = d
        elif rng.chance(0.12):
            p.join_day = rng.between(13, 17)
        elif rng.chance(0.06):
            p.leave_day = rng.between(16, 20)
        p.profile = tuple(0.3 + rng.unit() * 1.4 for _ in range(4))
    # who dies on the last day, and the boat of everyone else
    last_day = [p for p in speakers[1:] if p.leave_day == 21 and p.total >= 25]
    risky = [p for p in last_day if p.role in ("stoker", "engineer", "orderly", "healthcare", "sailor")]
    rng.shuffle(risky)
    for p in risky[:9] + [q for q in rng.shuffle(list(last_day)) if q not in risky][:3]:
        p.dies = True
    boats = list(range(2001, 2032))
    for p in last_day:
        if not p.dies:
            p.boat = rng.pick(boats)
    for p in speakers[1:]:
        if p.leave_day == 21 and p.boat is None and not p.dies:
            p.boat = rng.pick(boats)
    _assign_colours(speakers, rng)
    # the game master writes in a colour that some players also chose
    speakers[0].colours = [speakers[1].colours[0]]
    return players, speakers, extra


def choose_speakers(players, rng):
    """159 speakers: the game master, ids 2 and 347 among them, and their totals."""
    admin = players[0]
    others = [p for p in players[1:]]
    last = [p for p in others if p.id == 347]
    pool = [p for p in others if p.id != 347]
    rng.shuffle(pool)
    speakers = last + pool[:158]
    totals = _totals(159, rng)
    # the game master takes a fixed share, the others are shuffled over the rest
    admin_total = 760
    k = min(range(len(totals)), key=lambda i: abs(totals[i] - admin_total))
    admin.total = totals.pop(k)
    rng.shuffle(totals)
    speakers = speakers[:158]
    for p, t in zip(speakers, totals):
        p.total = t
    return [admin] + speakers
