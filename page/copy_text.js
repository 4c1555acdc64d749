// The text of a stretch of a view, as copying gives it: every message from
// the first place to the last, an empty line between two. Pure.

// `entryText(at)` is the text of the view's `at`th message; `first` and
// `last` are places { entry, offset } in those texts (offset null: the end).
export function ViewText(entryText, first, last) {
    const parts = [];
    for (let at = first.entry; at <= last.entry; at++) {
        let text = entryText(at);
        if (at === last.entry && last.offset !== null) text = text.slice(0, last.offset);
        if (at === first.entry) text = text.slice(first.offset);
        parts.push(text);
    }
    // A boundary just past one block or just before the next selects nothing of it.
    if (parts.length > 1 && parts[0] === "") parts.shift();
    if (parts.length > 1 && parts[parts.length - 1] === "") parts.pop();
    return parts.join("\n\n");
}
