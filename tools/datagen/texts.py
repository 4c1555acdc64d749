"""The message texts: what each entry says, in the form that the game stored
it (HTML-escaped, "<br>" and a line feed for each line break)."""

import re

from common import quantile
from phrases import EN, FALLBACK_NAME, PRONOUNS, RU

BANKS = {"en": EN, "ru": RU}
OUT_OF_ROUTINE = {"emergency", "lifeboat", "heroic", "heaven", "southampton", "naples"}

# Contractions whose apostrophe a player may or may not have typed.
CONTRACTIONS = {
    "i'm": "I am", "i'll": "I will", "i've": "I have", "i'd": "I would", "don't": "do not",
    "didn't": "did not", "doesn't": "does not", "can't": "cannot", "won't": "will not",
    "isn't": "is not", "aren't": "are not", "wasn't": "was not", "haven't": "have not",
    "it's": "it is", "that's": "that is", "there's": "there is", "what's": "what is",
    "who's": "who is", "let's": "let us", "you're": "you are", "we're": "we are",
    "we'll": "we will", "he's": "he is", "she's": "she is", "they're": "they are",
    "it'll": "it will", "you'll": "you will", "we've": "we have", "couldn't": "could not",
}
_WORD_RE = re.compile(r"\b[A-Za-z]+'[a-z]+\b")


def contractions(text):
    """Matches of the words of CONTRACTIONS in text."""
    return [m for m in _WORD_RE.finditer(text) if m.group(0).lower() in CONTRACTIONS]


# Length of a text, as a share of all texts (piecewise linear).
LENGTHS = [(0, 2), (0.04, 8), (0.15, 28), (0.32, 52), (0.5, 80), (0.65, 121), (0.8, 224),
           (0.9, 398), (0.96, 715), (0.99, 1590), (0.998, 3200), (1.0, 4900)]

BACKSLASH_TEXTS = [
    # (speaker language, plain text): the stored text keeps the backslashes as typed
    ("en", "\\o/ Naples!"),
    ("en", "¯\\_(ツ)_/¯"),
    ("en", "/me draws a little boat on the fogged glass: \\_/ with a mast above it."),
    ("en", "The game keeps its logs in C:\\Games\\Velmora\\logs, if anyone needs them for the archive."),
    ("en", "Typing on the phone, it keeps putting \\n and \\o everywhere, sorry"),
    ("en", "Morning all!\n\\o/"),
    ("ru", "ура \\o/ суша!"),
    ("en", ":\\"),
    ("en", "=\\"),
    ("en", "Well... :\\"),
    ("ru", "Не знаю :\\"),
    ("en", "Ugh, the boilers again =\\"),
    ("en", "Morning.\nStill sleepy :\\"),
    ("ru", "Кто-нибудь видел старшую сестру?\nНе могу найти :\\"),
    ("en", "Sorry, typo \\\\"),
    ("en", ":\\\\"),
]
ANGLE_TEXTS = [
    ("en", "Thank you, Sister! <3"),
    ("en", "Missed the boat drill again >_<"),
    ("en", "Mess hall -> bunk. Good night all!"),
    ("en", "=> Naples tomorrow!"),
    ("en", "<- that was me, sorry, wrong location"),
    ("en", ">:( coal again"),
]
BROKEN_ENTITY = ("en", "Don't forget your lifebelts tonight, everyone.", "&#039;", "&##039;")


def html_escape(text):
    text = (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("'", "&#039;"))
    return text.replace("\n", "<br>\n")


def _gendered(line, gender):
    if line.endswith(" [f]"):
        return line[:-4] if gender == "f" else None
    if line.endswith(" [m]"):
        return line[:-4] if gender == "m" else None
    return line


class Composer:
    def __init__(self, rng):
        self.rng = rng
        self.cache = {}

    def pool(self, lang, topic, kind, day, gender, with_name):
        key = (lang, topic, kind, day, gender, with_name)
        if key not in self.cache:
            bank = BANKS[lang]
            items = []
            own = bank.get(topic, {}).get(kind, [])
            items += own * 6
            if topic in OUT_OF_ROUTINE:
                # the end of the voyage and the shore: only what fits there
                items += bank["general"]["reply" if kind == "say" else "basic"]
            else:
                items += bank["general"][kind]
                if kind == "say":
                    items += bank["days"].get(day, []) * 3
            out = []
            for line in items:
                line = _gendered(line, gender)
                if line is None or ("{name}" in line and not with_name):
                    continue
                out.append(line)
            self.cache[key] = out
        return self.cache[key]

    def sentence(self, pool, want, used=()):
        """A sentence from the pool whose length suits the room left, and that
        the text does not hold yet."""
        best = None
        for _ in range(6):
            s = self.rng.pick(pool)
            if s in used:
                continue
            if best is None or abs(len(s) - want) < abs(len(best) - want):
                best = s
        return best if best is not None else self.rng.pick(pool)

    def fill(self, s, e):
        if "{name}" in s:
            partner = e["partner"]
            name = partner.call_name(self.rng.below(2)).strip() if partner else FALLBACK_NAME[e["lang"]]
            s = s.replace("{name}", name)
        return s

    def compose(self, e):
        rng = self.rng
        lang, form = e["lang"], e["form"]
        if lang == "neutral":
            return rng.pick(EN["neutral"])
        bank = BANKS[lang]
        gender = e["speaker"].gender
        pron = PRONOUNS[lang][gender]
        has_partner = e["partner"] is not None
        say_pool = self.pool(lang, e["topic"], "say", e["day"], gender, has_partner)
        act_pool = self.pool(lang, e["topic"], "act", e["day"], gender, has_partner)
        target = e["tlen"]
        quotes = e["q"] // 2 + e["q"] % 2
        acting = form in ("act", "act_blank", "act_twice", "nospace")
        paragraphs = len(e["runs"]) + (0 if e["end_br"] else 1)
        units = []
        used = set()
        length = 0

        def say(pool, want):
            s = self.sentence(pool, want, used)
            used.add(s)
            return self.fill(s, e)

        if form == "act_later":
            s = say(say_pool, max(10, target // 3))
            units.append(("say", s))
            length += len(s)
        while True:
            room = target - length
            if acting or form == "act_later":
                first = not any(k == "act" for k, _ in units)
                if quotes and not first and (rng.chance(0.6) or room < 40):
                    units.append(("quote", say(say_pool, min(room, 70))))
                    quotes -= 1
                else:
                    vp = say(act_pool, min(room, 80))
                    if first:
                        units.append(("act", vp))
                    elif lang == "en" and rng.chance(0.25):
                        units.append(("act+", "Then " + pron.lower() + " " + vp))
                    else:
                        units.append(("act+", pron + " " + vp))
            else:
                if quotes and (rng.chance(0.5) or room < 40):
                    frame = _gendered(rng.pick(bank["quote_frames"]), gender)
                    while frame is None:
                        frame = _gendered(rng.pick(bank["quote_frames"]), gender)
                    units.append(("frame", (frame, say(say_pool, min(room, 60)))))
                    quotes -= 1
                else:
                    pool = say_pool if rng.chance(0.85) else bank["general"]["reply"]
                    units.append(("say", say(pool, min(room, 90))))
            u = units[-1][1]
            length += (len(u) if isinstance(u, str) else len(u[0]) + len(u[1])) + 1
            if length >= target * 0.92 and not quotes and len(units) >= paragraphs:
                break
        # which quote loses its closing mark (an odd number of quotes)
        open_quote = e["q"] % 2 == 1
        rendered = []
        quote_units = [j for j, u in enumerate(units) if u[0] in ("quote", "frame")]
        for j, (kind, val) in enumerate(units):
            close = '"'
            if open_quote and quote_units and j == quote_units[-1]:
                close = ""
            if kind == "quote":
                rendered.append('"' + val + close)
            elif kind == "frame":
                rendered.append(val[0].replace("{q}", '"' + val[1] + close))
            else:
                rendered.append(val)
        # paragraphs: cut the units into groups, one line break run between
        cuts = sorted(rng.sample(range(1, len(rendered)), paragraphs - 1)) if paragraphs > 1 else []
        groups, prev = [], 0
        for c in cuts + [len(rendered)]:
            groups.append(" ".join(rendered[prev:c]))
            prev = c
        runs = e["runs"]
        text = groups[0]
        for g, r in zip(groups[1:], runs):
            text += "\n" * r + g
        if e["end_br"]:
            text += "\n" * runs[-1]
        if form == "act_later":
            first_act = text.find(units[1][1]) if len(units) > 1 and units[1][0] == "act" else -1
            if first_act > 0:
                text = text[:first_act] + "/me " + text[first_act:]
            else:
                text = text + " /me " + self.fill(self.sentence(act_pool, 30), e)
        elif form == "act":
            text = "/me " + text
        elif form == "act_blank":
            text = " " * rng.between(1, 2) + "/me " + text
        elif form == "act_twice":
            vp = self.fill(self.sentence(act_pool, 30), e)
            if e["end_br"]:
                body = text.rstrip("\n")
                text = "/me " + body + " /me " + vp + text[len(body):]
            else:
                text = "/me " + text + " /me " + vp
        elif form == "nospace":
            text = "/me" + text
        return text


def target_length(rng, form, lang):
    x = quantile(LENGTHS, rng.unit())
    if form.startswith("act"):
        x *= 1.15
    if lang == "ru":
        x *= 0.8
    return max(1, int(x))
