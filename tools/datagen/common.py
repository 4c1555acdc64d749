"""Small helpers shared by the data generators: a seeded random stream whose
output never depends on the Python version, and the JSON writers of the three
data files."""

import hashlib
import json

MASK = (1 << 64) - 1
SEED = 0x5645_4C4D_4F52_4131  # "VELMORA1"
_seed = SEED


def use_seed(seed):
    """Every stream made after this draws from `seed`: a voyage of the same
    shape with other choices, for measuring what is computed from a log."""
    global _seed
    _seed = seed


class Rng:
    """SplitMix64. Every draw is integer arithmetic, so a given seed yields the
    same sequence everywhere."""

    def __init__(self, seed):
        self.state = seed & MASK

    @classmethod
    def stream(cls, label, seed=None):
        """An independent stream per purpose, so that adding draws to one part
        of the generator leaves every other part unchanged."""
        if seed is None:
            seed = _seed
        digest = hashlib.sha256(f"{seed:016x}:{label}".encode()).digest()
        return cls(int.from_bytes(digest[:8], "little"))

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def below(self, n):
        """Integer in [0, n)."""
        self.state = s = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = ((s ^ (s >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return ((z ^ (z >> 31)) * n) >> 64

    def between(self, lo, hi):
        """Integer in [lo, hi], both ends included."""
        return lo + self.below(hi - lo + 1)

    def unit(self):
        """Float in [0, 1) with 53 random bits; exact, so portable."""
        self.state = s = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = ((s ^ (s >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return ((z ^ (z >> 31)) >> 11) / 9007199254740992.0

    def skip(self, n):
        """Pass over n draws at once: every draw moves the state by one step."""
        self.state = (self.state + n * 0x9E3779B97F4A7C15) & MASK

    def chance(self, p):
        return self.unit() < p

    def pick(self, seq):
        return seq[self.below(len(seq))]

    def weighted(self, items, weights):
        total = sum(weights)
        x = self.unit() * total
        for item, w in zip(items, weights):
            x -= w
            if x < 0:
                return item
        return items[-1]

    def shuffle(self, seq):
        for i in range(len(seq) - 1, 0, -1):
            j = self.below(i + 1)
            seq[i], seq[j] = seq[j], seq[i]
        return seq

    def sample(self, seq, k):
        pool = list(seq)
        self.shuffle(pool)
        return pool[:k]


def quantile(table, p):
    """Piecewise-linear inverse distribution: table is [(p0, v0), (p1, v1), ...]
    with p rising from 0 to 1."""
    for (p0, v0), (p1, v1) in zip(table, table[1:]):
        if p <= p1:
            return v0 + (v1 - v0) * (p - p0) / (p1 - p0)
    return table[-1][1]


def largest_remainder(weights, total):
    """Split the integer total in proportion to weights, exactly."""
    s = sum(weights)
    if s == 0:
        raise ValueError("no weight to split by")
    raw = [w * total / s for w in weights]
    out = [int(r) for r in raw]
    rest = total - sum(out)
    order = sorted(range(len(raw)), key=lambda i: (-(raw[i] - out[i]), i))
    for i in order[:rest]:
        out[i] += 1
    return out


def compact_ascii(value):
    """Compact JSON, pure ASCII with lower-case \\u escapes."""
    return json.dumps(value, ensure_ascii=True, separators=(",", ":"))


def write_bytes(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)
