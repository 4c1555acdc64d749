// Work that would hold the page for longer than a frame runs in slices of
// half a frame's length, each a task of its own, so that input and painting
// get their turn in between. Each kind of work registers its job under its
// name; a slice runs the jobs in the order of JOB_ORDER until one has used
// the slice up. A message to a channel of the page's own starts the next
// slice at once; nested timers would wait at least 4 ms each.

const SLICE_MS = 8;

// Every job, in the order in which each slice runs them: the one place that
// ranks them. What the reader waits for comes first; work that no one
// watches comes last.
const JOB_ORDER = [
    "measure_groups",   // panel.js: the panel measures its groups once a draw's frame is out, before anything moves
    "bookmark_items",   // bookmarks_view.js: the rest of a long list of bookmarks
    "search",           // search_run.js: a search's scan and its results, which the reader waits for
    "copy",             // copy.js: a copy of a long view, which the clipboard waits for
    "draw",             // panel.js: the rest of a draw's groups
    "free_blocks",      // panel.js: the blocks of the previous draw freed
    "screen_tables",    // character_view.js: a character's tables for screen readers, after the first frame
    "decode",           // chat_log.js: the log decoded in the background, and the search index made
    "cast",             // cast.js: the cast, for those who wait for it, once the search index is made
    "bookmark_records", // bookmarks_view.js: what the log holds at each bookmark, once the log is indexed
    "save",             // save_view.js: the whole view built to print or save, which the reader asked for
    "scenes",           // scenes.js: the scenes, once the search index is made
];
const jobs = [];
let slice_queued = false;
let slice_channel = null;

// `job(deadline)` does some work until `deadline` (performance.now()) and
// returns true while work remains. `name` is its name in JOB_ORDER.
export function RegisterSliceJob(name, job) {
    const rank = JOB_ORDER.indexOf(name);
    if (rank < 0) throw new Error("no slice job named " + name + " in JOB_ORDER");
    jobs.push({ rank: rank, job: job });
    jobs.sort(function (a, b) { return a.rank - b.rank; });
}

export function QueueSlice() {
    if (slice_queued) return;
    slice_queued = true;
    PostSlice();
}

// The same, but only once the next frame is under way, so that the frame
// that shows a redraw's first blocks is not held back.
export function QueueSliceAfterFrame() {
    if (slice_queued) return;
    slice_queued = true;
    if (typeof requestAnimationFrame === "function") requestAnimationFrame(PostSlice);
    else PostSlice();
}

// Whether work waits for a slice.
export function SliceQueued() {
    return slice_queued;
}

function PostSlice() {
    if (typeof MessageChannel !== "function") {
        setTimeout(RunSlice, 0);
        return;
    }
    if (slice_channel === null) {
        slice_channel = new MessageChannel();
        slice_channel.port1.onmessage = RunSlice;
    }
    slice_channel.port2.postMessage(null);
}

function RunSlice() {
    slice_queued = false;
    const deadline = performance.now() + SLICE_MS;
    for (const { job } of jobs) {
        if (job(deadline)) {
            QueueSlice();
            return;
        }
    }
}
