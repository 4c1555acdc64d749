// How far one partition of messages into scenes agrees with another, by the
// measures of the conversation-disentanglement literature (Kummerfeld et
// al., ACL 2019): one-to-one overlap, exact-match precision, recall and F1
// over scenes of two messages or more, and 1 - VI / log n. Both partitions
// are read over the messages that the reference puts in a scene; what the
// found scenes hold beyond them is dropped.

// `reference` and `found`: arrays of scenes, each an array of message keys
// (any value a Map can hold). A key in no found scene counts as a scene of
// its own.
export function SceneAgreement(reference, found) {
    const gold = new Map();
    reference.forEach(function (scene, k) {
        for (const key of scene) gold.set(key, k);
    });
    const mine = new Map();
    let alone = found.length;
    found.forEach(function (scene, k) {
        for (const key of scene) if (gold.has(key)) mine.set(key, k);
    });
    for (const key of gold.keys()) if (!mine.has(key)) mine.set(key, alone++);
    const n = gold.size;
    const overlaps = new Map();
    for (const [key, g] of gold) {
        const pair = g + "," + mine.get(key);
        overlaps.set(pair, (overlaps.get(pair) || 0) + 1);
    }
    const pairs = [];
    for (const [pair, count] of overlaps) {
        const [g, m] = pair.split(",").map(Number);
        pairs.push({ gold: g, mine: m, count: count });
    }
    return {
        messages: n,
        one_to_one: n === 0 ? 1 : OneToOne(pairs) / n,
        ...ExactMatch(gold, mine),
        vi_score: n <= 1 ? 1 : 1 - VariationOfInformation(pairs, n) / Math.log(n),
    };
}

function Groups(assignment) {
    const groups = new Map();
    for (const [key, k] of assignment) {
        let group = groups.get(k);
        if (group === undefined) groups.set(k, (group = []));
        group.push(key);
    }
    return groups;
}

// Scenes of two messages or more that both partitions hold alike.
function ExactMatch(gold, mine) {
    const goldScenes = [...Groups(gold).values()].filter(function (scene) { return scene.length >= 2; });
    const mineScenes = [...Groups(mine).values()].filter(function (scene) { return scene.length >= 2; });
    const mineSize = new Map();
    for (const scene of mineScenes) mineSize.set(mine.get(scene[0]), scene.length);
    let same = 0;
    for (const scene of goldScenes) {
        const k = mine.get(scene[0]);
        if (mineSize.get(k) === scene.length && scene.every(function (key) { return mine.get(key) === k; })) same++;
    }
    const precision = mineScenes.length === 0 ? 0 : same / mineScenes.length;
    const recall = goldScenes.length === 0 ? 0 : same / goldScenes.length;
    return {
        reference_scenes: goldScenes.length,
        found_scenes: mineScenes.length,
        exact_matches: same,
        precision: precision,
        recall: recall,
        f1: precision + recall === 0 ? 0 : 2 * precision * recall / (precision + recall),
    };
}

function VariationOfInformation(pairs, n) {
    const goldSizes = new Map();
    const mineSizes = new Map();
    for (const { gold, mine, count } of pairs) {
        goldSizes.set(gold, (goldSizes.get(gold) || 0) + count);
        mineSizes.set(mine, (mineSizes.get(mine) || 0) + count);
    }
    let vi = 0;
    for (const { gold, mine, count } of pairs) {
        const joint = count / n;
        vi -= joint * (Math.log(joint / (goldSizes.get(gold) / n)) + Math.log(joint / (mineSizes.get(mine) / n)));
    }
    return vi;
}

// The largest number of messages on which a one-to-one pairing of reference
// and found scenes agrees: the best assignment in each connected part of
// the overlap graph, which is small where the partitions are close.
function OneToOne(pairs) {
    const parent = new Map();
    const Find = function (x) {
        while (parent.get(x) !== x) {
            parent.set(x, parent.get(parent.get(x)));
            x = parent.get(x);
        }
        return x;
    };
    for (const { gold, mine } of pairs) {
        const a = "g" + gold;
        const b = "m" + mine;
        if (!parent.has(a)) parent.set(a, a);
        if (!parent.has(b)) parent.set(b, b);
        parent.set(Find(a), Find(b));
    }
    const parts = new Map();
    for (const pair of pairs) {
        const root = Find("g" + pair.gold);
        let part = parts.get(root);
        if (part === undefined) parts.set(root, (part = []));
        part.push(pair);
    }
    let total = 0;
    for (const part of parts.values()) total += BestAssignment(part);
    return total;
}

// Maximum-weight matching of one part by the Hungarian method on the
// negated weights (rows: the side with fewer scenes).
function BestAssignment(part) {
    if (part.length === 1) return part[0].count;
    const golds = [...new Set(part.map(function (p) { return p.gold; }))];
    const mines = [...new Set(part.map(function (p) { return p.mine; }))];
    const flip = golds.length > mines.length;
    const rows = flip ? mines : golds;
    const columns = flip ? golds : mines;
    const rowAt = new Map(rows.map(function (r, k) { return [r, k + 1]; }));
    const columnAt = new Map(columns.map(function (c, k) { return [c, k + 1]; }));
    const n = rows.length;
    const m = columns.length;
    const weight = Array.from({ length: n + 1 }, function () { return new Float64Array(m + 1); });
    for (const p of part) {
        const r = rowAt.get(flip ? p.mine : p.gold);
        const c = columnAt.get(flip ? p.gold : p.mine);
        weight[r][c] = p.count;
    }
    // The e-maxx form of the method: potentials u, v; way[] for the paths.
    const u = new Float64Array(n + 1);
    const v = new Float64Array(m + 1);
    const owner = new Int32Array(m + 1);
    const way = new Int32Array(m + 1);
    for (let i = 1; i <= n; i++) {
        owner[0] = i;
        let j0 = 0;
        const least = new Float64Array(m + 1).fill(Infinity);
        const used = new Uint8Array(m + 1);
        do {
            used[j0] = 1;
            const i0 = owner[j0];
            let delta = Infinity;
            let j1 = 0;
            for (let j = 1; j <= m; j++) {
                if (used[j]) continue;
                const cost = -weight[i0][j] - u[i0] - v[j];
                if (cost < least[j]) {
                    least[j] = cost;
                    way[j] = j0;
                }
                if (least[j] < delta) {
                    delta = least[j];
                    j1 = j;
                }
            }
            for (let j = 0; j <= m; j++) {
                if (used[j]) {
                    u[owner[j]] += delta;
                    v[j] -= delta;
                } else {
                    least[j] -= delta;
                }
            }
            j0 = j1;
        } while (owner[j0] !== 0);
        do {
            const j1 = way[j0];
            owner[j0] = owner[j1];
            j0 = j1;
        } while (j0 !== 0);
    }
    let total = 0;
    for (let j = 1; j <= m; j++) if (owner[j] !== 0) total += weight[owner[j]][j];
    return total;
}
