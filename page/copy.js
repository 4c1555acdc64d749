// Copying. Folded groups hold no text that the engine could copy, so a copy
// whose selection touches the panel is written here, from the entries of the
// current draw: every message from the first selected character to the last,
// each as its block shows it (its lines, the day before the clock across
// days, a day's opening line), an empty line between two, plain text only.
// Ctrl+A with the focus or the pointer in the panel selects the panel's
// messages and nothing around them; a copy of that selection takes the whole
// view, whatever the engine makes of its folded start. A copy of many
// messages (the whole voyage takes the best part of a second) is made in
// slices, so that the page goes on meanwhile. The shell's clipboard command
// then takes it as UTF-8, encoded in slices too; without the shell, the
// engine's clipboard takes a promise of the text. (The engine writes a text
// of megabytes in one task of the page: the whole voyage held it for a
// tenth of a second and more.)
/* global ShowMessage */
import { ChatBar } from "./page_data.js";
import { EntrySpokenPieces } from "./chat_log.js";
import { BlockTextPieces, DaySeparatorText } from "./message_block.js";
import { CurrentDraw, OpensDay } from "./panel.js";
import { EntryPartsText, JoinedPieces, NewViewText, ViewTextPieces, ViewTextSome } from "./copy_text.js";
import { QueueSlice, RegisterSliceJob } from "./slices.js";
import { EncodeSome, NewPartsEncoding } from "./utf8_parts.js";

// A copy of more messages than this is made in slices.
const MOST_COPIED_AT_ONCE = 2000;

let panel_selection = null;     // the selection that Ctrl+A made, as it stood, and its draw
let sliced_copy = null;         // the copy made in slices: { copy, resolve, reject }

// The text before a block's own: a view across days opens each day with a line.
function DayLineText(draw, at) {
    if (draw.across_days === null || !OpensDay(draw.entries, at)) return "";
    return DaySeparatorText(draw.entries[at].day) + "\n";
}

// The `at`th message of a draw as { lead, block }: its day's line first
// where it opens a day of a view across days, and its block's text.
function EntryParts(draw, at) {
    const entry = draw.entries[at];
    const pieces = [];
    BlockTextPieces(entry, draw.names, draw.across_days !== null, pieces);
    EntrySpokenPieces(entry, pieces);
    return { lead: DayLineText(draw, at), block: pieces.join("") };
}

// The `at`th message of a draw as copying gives it.
export function EntryText(draw, at) {
    return EntryPartsText(EntryParts(draw, at));
}

// How many characters of `element`'s text (a <br> one line feed) lie
// before the boundary point (node, offset).
function TextBefore(element, node, offset) {
    const point = document.createRange();
    point.setStart(node, offset);
    const walker = document.createTreeWalker(element, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    let count = 0;
    for (let n = walker.nextNode(); n !== null; n = walker.nextNode()) {
        if (n.nodeType === Node.TEXT_NODE) {
            if (point.comparePoint(n, n.data.length) > 0) return n === node ? count + offset : count;
            count += n.data.length;
        } else if (n.localName === "br") {
            if (point.comparePoint(n.parentNode, ChildIndex(n) + 1) > 0) return count;
            count++;
        }
    }
    return count;
}

function ChildIndex(node) {
    return Array.prototype.indexOf.call(node.parentNode.childNodes, node);
}

// The blocks of a group before `child`, one of its children.
function BlocksBefore(child) {
    let count = 0;
    for (let sibling = child.previousElementSibling; sibling !== null; sibling = sibling.previousElementSibling) {
        if (sibling.classList.contains("chat_message")) count++;
    }
    return count;
}

// The place in the draw's text of a selection's boundary point, or null when
// the panel holds something other than the draw's groups there. A point
// before the panel is its start, one after it its end; a point in a folded
// group takes in the whole group.
function DrawPlace(draw, content, node, offset, isEnd) {
    const whole = document.createRange();
    whole.selectNodeContents(content);
    const side = whole.comparePoint(node, offset);
    const end = { entry: draw.entries.length - 1, offset: null };
    if (side < 0) return { entry: 0, offset: 0 };
    if (side > 0) return end;
    // The panel holds the groups placed in it, then the rest, which stands
    // for the others.
    if (node === content) {
        return offset <= draw.placed && offset < draw.groups.length ? { entry: draw.groups[offset].start, offset: 0 } : end;
    }
    let wrapper = node;
    let child = null;       // the group's child that holds the point
    while (wrapper.parentNode !== content) {
        child = wrapper;
        wrapper = wrapper.parentNode;
    }
    if (wrapper === draw.rest) return isEnd ? end : { entry: draw.groups[draw.placed].start, offset: 0 };
    const group = draw.by_wrapper.get(wrapper);
    if (group === undefined) return null;
    const groupEnd = { entry: group.start + group.count - 1, offset: null };
    if (group.folded) return isEnd ? groupEnd : { entry: group.start, offset: 0 };
    if (child === null) {
        const next = wrapper.childNodes[offset];
        return next === undefined ? groupEnd : { entry: group.start + BlocksBefore(next), offset: 0 };
    }
    const at = group.start + BlocksBefore(child);
    if (!child.classList.contains("chat_message")) return { entry: at, offset: TextBefore(child, node, offset) };
    return { entry: at, offset: DayLineText(draw, at).length + TextBefore(child.firstElementChild, node, offset) };
}

// The text that the engine would copy between two boundary points; null
// when they meet. The selection is moved there for the reading.
function EngineText(selection, startNode, startOffset, endNode, endOffset) {
    const range = document.createRange();
    range.setStart(startNode, startOffset);
    range.setEnd(endNode, endOffset);
    if (range.collapsed) return null;
    selection.removeAllRanges();
    selection.addRange(range);
    return selection.toString().trim();
}

// A copy of a selection that touches the panel: the view's part as a text
// still to be made from the draw, what lies before or after the panel as
// the engine reads it. Null when the selection leaves the panel alone.
function SelectionCopy(selection) {
    const draw = CurrentDraw();
    if (draw === null || draw.entries.length === 0 || selection.rangeCount === 0 || selection.isCollapsed) return null;
    const content = ChatBar().getContentElement();
    const range = selection.getRangeAt(0);
    if (!range.intersectsNode(content)) return null;
    let first = { entry: 0, offset: 0 };
    let last = { entry: draw.entries.length - 1, offset: null };
    if (!SelectionIsPanel(selection, draw)) {
        first = DrawPlace(draw, content, range.startContainer, range.startOffset, false);
        last = DrawPlace(draw, content, range.endContainer, range.endOffset, true);
        if (first === null || last === null) return null;
    }
    const saved = [selection.anchorNode, selection.anchorOffset, selection.focusNode, selection.focusOffset];
    const before = EngineText(selection, range.startContainer, range.startOffset, content, 0);
    const after = EngineText(selection, content, content.childNodes.length, range.endContainer, range.endOffset);
    if (before !== null || after !== null) selection.setBaseAndExtent(saved[0], saved[1], saved[2], saved[3]);
    const parts = function (at) { return EntryParts(draw, at); };
    return { view: NewViewText(parts, first, last), before: before, after: after };
}

// The text of a copy whose view part is made, as pieces.
function CopiedPieces(copy) {
    const outside = function (text) { return text === null ? [] : [text]; };
    return JoinedPieces([outside(copy.before), ViewTextPieces(copy.view), outside(copy.after)]);
}

function CopiedText(copy) {
    return CopiedPieces(copy).join("");
}

// The text of a selection that touches the panel, made at once; null when
// the selection leaves the panel alone.
export function SelectionText(selection) {
    const copy = SelectionCopy(selection);
    if (copy === null) return null;
    ViewTextSome(copy.view, Infinity);
    return CopiedText(copy);
}

function SelectionIsPanel(selection, draw) {
    const made = panel_selection;
    return made !== null && made.draw === draw && made.anchor_node === selection.anchorNode &&
        made.anchor_offset === selection.anchorOffset && made.focus_node === selection.focusNode &&
        made.focus_offset === selection.focusOffset;
}

export function SelectPanel() {
    const selection = window.getSelection();
    selection.selectAllChildren(ChatBar().getContentElement());
    panel_selection = {
        draw: CurrentDraw(),
        anchor_node: selection.anchorNode,
        anchor_offset: selection.anchorOffset,
        focus_node: selection.focusNode,
        focus_offset: selection.focusOffset,
    };
}

function CopyPressed(event) {
    const copy = SelectionCopy(window.getSelection());
    if (copy === null || event.clipboardData === null) return;
    event.preventDefault();
    const sliced = NativeClipboard() !== null || ClipboardTakesPromises();
    if (copy.view.last.entry - copy.view.first.entry < MOST_COPIED_AT_ONCE || !sliced) {
        ViewTextSome(copy.view, Infinity);
        event.clipboardData.setData("text/plain", CopiedText(copy));
        return;
    }
    CopyInSlices(copy);
}

// The shell's clipboard commands, where the page has them.
function NativeClipboard() {
    return window.velmora !== undefined && window.velmora.clipboard !== undefined ? window.velmora.clipboard : null;
}

function ClipboardTakesPromises() {
    return typeof ClipboardItem === "function" && navigator.clipboard !== undefined &&
        typeof navigator.clipboard.write === "function";
}

// The clipboard takes the copy when it is made; a newer copy replaces one
// still being made.
function CopyInSlices(copy) {
    if (sliced_copy !== null) sliced_copy.reject(new DOMException("A newer copy replaced it.", "AbortError"));
    const native = NativeClipboard();
    const made = new Promise(function (resolve, reject) {
        sliced_copy = { copy: copy, resolve: resolve, reject: reject, to_shell: native !== null, encoding: null };
    });
    const written = native !== null ? made.then(function (parts) { return SendToClipboard(native, parts); }) :
        navigator.clipboard.write([new ClipboardItem({ "text/plain": made })]);
    written.catch(function (error) {
        if (error === null || typeof error !== "object" || error.name !== "AbortError") {
            ShowMessage("The messages could not be put on the clipboard.");
        }
    });
    QueueSlice();
}

// Makes the copy's text, then, for the shell, its bytes a little at a time.
function CopySome(deadline) {
    const job = sliced_copy;
    if (job === null) return false;
    if (ViewTextSome(job.copy.view, deadline)) return true;
    if (!job.to_shell) {
        sliced_copy = null;
        job.resolve(CopiedText(job.copy));
        return false;
    }
    if (job.encoding === null) job.encoding = NewPartsEncoding(CopiedPieces(job.copy), PART_BYTES);
    if (EncodeSome(job.encoding, deadline)) return true;
    sliced_copy = null;
    job.resolve(job.encoding.parts);
    return false;
}

// The shell takes a long text in parts of this many bytes at most: a call
// with a megabyte held the page for 10 to 30 ms.
const PART_BYTES = 1 << 19;

// Copies reach the shell one after the other, and the parts of one in
// order, each call once the one before has been answered.
let clipboard_sent = Promise.resolve();

function SendToClipboard(native, parts) {
    const sent = clipboard_sent.then(function () {
        let step = Promise.resolve();
        for (let k = 0; k < parts.length - 1; k++) step = step.then(function () { return native.appendText(parts[k]); });
        return step.then(function () { return native.writeText(parts[parts.length - 1]); });
    });
    clipboard_sent = sent.catch(function () { return null; });
    return sent;
}

RegisterSliceJob("copy", CopySome);

// Ctrl+A selects the panel's messages while the focus is in the panel, or
// the pointer is and no field has the focus; a field keeps its own.
function SelectAllPressed(event) {
    if (!event.ctrlKey || event.altKey || event.metaKey || (event.key !== "a" && event.key !== "A")) return;
    if (event.defaultPrevented || ChatBar() === null) return;
    const panel = document.getElementById("history_chat");
    const focused = document.activeElement;
    const inField = focused instanceof Element && focused.matches("input, select, textarea");
    if (!panel.contains(focused) && (inField || !panel.matches(":hover"))) return;
    event.preventDefault();
    SelectPanel();
}

export function WireCopy() {
    document.addEventListener("copy", CopyPressed);
    document.addEventListener("keydown", SelectAllPressed);
}
