// Work that would hold the page for longer than a frame runs in slices of
// half a frame's length, each a task of its own, so that input and painting
// get their turn in between. Each kind of work registers a job with its
// rank; a slice runs the jobs by rank until one has used the slice up. A
// message to a channel of the page's own starts the next slice at once;
// nested timers would wait at least 4 ms each.

const SLICE_MS = 8;
const jobs = [];
let slice_queued = false;
let slice_channel = null;

// `job(deadline)` does some work until `deadline` (performance.now()) and
// returns true while work remains; jobs of a lower rank run first.
export function RegisterSliceJob(rank, job) {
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
