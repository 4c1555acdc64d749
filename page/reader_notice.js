// A bar over the top of the panel that tells the reader something: a
// bookmark made or removed (with Undo), a write that failed, a link that
// could not be opened. One at a time; a newer one replaces it. It lies
// over the page without moving it, and a screen reader hears it.

const SHOWN_MS = 6000;
let hide_timer = null;

function Bar() {
    return document.getElementById("reader_notice");
}

export function HideNotice() {
    if (hide_timer !== null) clearTimeout(hide_timer);
    hide_timer = null;
    Bar().hidden = true;
}

// `text`, with an optional button { label, run }; it goes by itself after a
// few seconds unless `stays`, and at once when its button or × is pressed.
export function ShowNotice(text, action = null, stays = false) {
    const bar = Bar();
    const words = document.getElementById("reader_notice_text");
    const button = document.getElementById("reader_notice_action");
    words.textContent = text;
    button.hidden = action === null;
    button.textContent = action === null ? "" : action.label;
    button.onclick = action === null ? null : function () {
        HideNotice();
        action.run();
    };
    bar.hidden = false;
    if (hide_timer !== null) clearTimeout(hide_timer);
    hide_timer = stays ? null : setTimeout(HideNotice, SHOWN_MS);
}

export function NoticeText() {
    return Bar().hidden ? "" : document.getElementById("reader_notice_text").textContent;
}

export function WireNotice() {
    document.getElementById("reader_notice_close").addEventListener("click", HideNotice);
}
