// The text of a stretch of a view, as copying gives it: every message from
// the first place to the last, an empty line between two, made slice by
// slice. Pure.

// `entryText(at)` is the text of the view's `at`th message; `first` and
// `last` are places { entry, offset } in those texts (offset null: the end).
export function NewViewText(entryText, first, last) {
    return { entry_text: entryText, first: first, last: last, at: first.entry, parts: [] };
}

// Adds the next messages' texts until `deadline` (performance.now()); true
// while some remain.
export function ViewTextSome(job, deadline) {
    for (let steps = 1; job.at <= job.last.entry; steps++) {
        let text = job.entry_text(job.at);
        if (job.at === job.last.entry && job.last.offset !== null) text = text.slice(0, job.last.offset);
        if (job.at === job.first.entry) text = text.slice(job.first.offset);
        job.parts.push(text);
        job.at++;
        if ((steps & 63) === 0 && performance.now() >= deadline) return job.at <= job.last.entry;
    }
    return false;
}

// The text of a job that is done.
export function ViewTextOf(job) {
    const parts = job.parts;
    // A boundary just past one block or just before the next selects nothing of it.
    if (parts.length > 1 && parts[0] === "") parts.shift();
    if (parts.length > 1 && parts[parts.length - 1] === "") parts.pop();
    return parts.join("\n\n");
}
