// How well the page's scene rule finds the scenes that the data generator
// laid the chat log out from: for the shipped log and for logs that the
// generator writes with other seeds, the rule's scenes against the
// generator's, by one-to-one overlap, exact-match precision, recall and F1
// (scenes of two messages or more) and 1 - VI / log n, over the messages
// that the generator put in a scene. Prints figures; asserts nothing.
//
//   node --expose-gc bench/scenes/agreement.mjs [--seeds S,S,...] [--keep DIR]
//
// "shipped" is the shipped seed and the log in src/json (the generator
// writes it again into a temporary folder, and the figures say whether the
// bytes are the same). The rule's messages are made as the page makes them:
// the records decoded by the page's own rules, the name and text read from
// the block's markup.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { DecodeMessage, GameDay, MessageForm, NumericValue } from "../../page/records.js";
import { DisplayLines } from "../../page/display_text.js";
import { BlockTail, TailName, TailTextMarkup } from "../../page/message_block.js";
import { FindScenes, MasterSpeakers } from "../../page/scene_rule.js";
import { SceneAgreement } from "./measures.mjs";

const ROOT = fileURLToPath(new URL("../../", import.meta.url));
const SHIPPED_LOG = join(ROOT, "src/json/history.json");
// The seeds the rule was tuned on, and one it never was.
const DEFAULT_SEEDS = ["shipped", "1", "3"];
const TUNED = new Set(["shipped", "1"]);

function Arguments(argv) {
    const options = { seeds: DEFAULT_SEEDS, keep: null };
    for (let k = 0; k < argv.length; k++) {
        if (argv[k] === "--seeds") options.seeds = argv[++k].split(",");
        else if (argv[k] === "--keep") options.keep = argv[++k];
        else throw new Error("unknown argument " + argv[k] + " (--seeds S,S,... --keep DIR)");
    }
    return options;
}

// The generator's voyage for `seed` in `folder`: { log (path), scenes }.
function Generate(seed, folder) {
    const args = [join(ROOT, "tools/datagen/generate.py"), "--no-art", "--out", folder,
        "--page", join(folder, "none.html"), "--scenes-out", join(folder, "scenes.json")];
    if (seed !== "shipped") args.push("--seed", seed);
    // The generator's notes go with its error, if it fails.
    execFileSync("python3", args, { stdio: ["ignore", "ignore", "pipe"] });
    return {
        log: join(folder, "src/json/history.json"),
        scenes: JSON.parse(readFileSync(join(folder, "scenes.json"), "utf8")).scenes,
    };
}

// The rule's messages of a log file, as the page gives them to the rule.
function Messages(path) {
    const records = JSON.parse(readFileSync(path, "utf8"));
    const messages = [];
    records.forEach(function (record, index) {
        const message = DecodeMessage(record.message);
        const day = GameDay(record.time);
        if (message === null || day === null) return;
        const form = MessageForm(message.message);
        const tail = BlockTail(DisplayLines(message.name), DisplayLines(form.text), form.action);
        messages.push({
            record: index, day: day, seconds: NumericValue(record.time), location: NumericValue(message.locationId),
            player: NumericValue(message.id), name: TailName(tail), text: TailTextMarkup(tail), master: false,
        });
    });
    const masters = MasterSpeakers(messages);
    for (const message of messages) message.master = masters.has(message.player);
    return messages;
}

function Percent(value) {
    return (100 * value).toFixed(1).padStart(6);
}

// What the page keeps of the scenes once made (the scenes, a map by id and
// a scene number per record), as Node's heap holds it after a collection:
// an estimate of what they add to the web process. Null without --expose-gc.
function RetainedBytes(messages) {
    if (typeof globalThis.gc !== "function") return null;
    globalThis.gc();
    const before = process.memoryUsage().heapUsed;
    const scenes = FindScenes(messages);
    const byId = new Map(scenes.map(function (scene) { return [scene.id, scene]; }));
    const sceneOf = new Int32Array(messages.length);
    globalThis.gc();
    const after = process.memoryUsage().heapUsed;
    // (What was made is still used here, so that the collection keeps it.)
    return byId.size > 0 && sceneOf.length > 0 ? after - before : 0;
}

function Measure(seed, folder) {
    const voyage = Generate(seed, folder);
    let note = "";
    if (seed === "shipped") {
        const same = readFileSync(voyage.log).equals(readFileSync(SHIPPED_LOG));
        note = same ? "the generator writes the shipped log byte for byte" : "THE GENERATOR'S LOG DIFFERS FROM THE SHIPPED ONE";
    }
    const messages = Messages(seed === "shipped" ? SHIPPED_LOG : voyage.log);
    const began = performance.now();
    const scenes = FindScenes(messages);
    const took = performance.now() - began;
    // The generator counts records from 1, the page from 0.
    const reference = voyage.scenes.map(function (scene) { return scene.map(function (id) { return id - 1; }); });
    const figures = SceneAgreement(reference, scenes.map(function (scene) { return scene.records; }));
    const retained = seed === "shipped" ? RetainedBytes(messages) : null;
    return { seed: seed, figures: figures, scenes: scenes.length, took: took, note: note, retained: retained };
}

function Print(rows) {
    console.log("Scenes found by the page's rule against the generator's (percent; exact match over scenes of 2+ messages)");
    console.log("seed       tuned   messages  one-to-one  precision  recall      F1  1-VI/log n   found / reference   rule ms");
    for (const { seed, figures, took } of rows) {
        console.log(seed.padEnd(10) + (TUNED.has(seed) ? "yes" : "no").padEnd(6) + String(figures.messages).padStart(11) +
            Percent(figures.one_to_one).padStart(12) + Percent(figures.precision).padStart(11) + Percent(figures.recall).padStart(8) +
            Percent(figures.f1).padStart(8) + Percent(figures.vi_score).padStart(12) +
            (String(figures.found_scenes) + " / " + figures.reference_scenes).padStart(20) + took.toFixed(0).padStart(10));
    }
    for (const { seed, note } of rows) if (note !== "") console.log(seed + ": " + note);
    for (const { seed, scenes, retained } of rows) {
        if (retained !== null) console.log(seed + ": " + scenes + " scenes, kept in " + (retained / 1048576).toFixed(1) + " MiB of Node's heap");
    }
    console.log("Goals: one-to-one >= 85 %, exact-match F1 >= 70 % on the shipped log and on a seed not tuned on.");
}

const options = Arguments(process.argv.slice(2));
const rows = [];
for (const seed of options.seeds) {
    const folder = options.keep !== null ? join(options.keep, "seed-" + seed) : mkdtempSync(join(tmpdir(), "velmora-scenes-"));
    try {
        rows.push(Measure(seed, folder));
    } finally {
        if (options.keep === null) rmSync(folder, { recursive: true, force: true });
    }
}
Print(rows);
