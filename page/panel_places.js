// Places in the panel: the message at the top of its view, a message put at
// a given height, the entries in view, the record of a block, the end of the
// view. Script reads as few blocks as it can: a block touched by script
// keeps its nodes, even once it has left the panel, until the garbage
// collector runs.
import { ChatBar } from "./page_data.js";
import { CurrentDraw, GroupAt, GroupBlocks, Unfold, VIEW_MARGIN_PX } from "./panel.js";

const MARK_MS = 2000;
let marked_block = null;

export function Scroller() {
    return ChatBar().getScrollElement();
}

// The first of `count` boxes standing in order on the screen whose `edge`
// ("top" or "bottom") lies below `y`, or `count` when none does; `box(i)`
// gives the ith.
function FirstBoxPast(count, box, y, edge) {
    let low = 0;
    let high = count;
    while (low < high) {
        const middle = (low + high) >> 1;
        if (box(middle)[edge] > y) high = middle;
        else low = middle + 1;
    }
    return low;
}

// The same for the draw's groups in the panel, with the rest, which stands
// for the groups not yet there, as the first of them: an index of
// draw.groups, or PanelGroups(draw) when none lies past `y`.
function FirstGroupPast(draw, y, edge) {
    return FirstBoxPast(PanelGroups(draw), function (g) { return GroupElement(draw, g).getBoundingClientRect(); }, y, edge);
}

function PanelGroups(draw) {
    return draw.placed + (draw.rest === null ? 0 : 1);
}

function GroupElement(draw, g) {
    return g < draw.placed ? draw.groups[g].wrapper : draw.rest;
}

// The first message at least partly in view and how far its top lies below
// the view's top (negative when it begins above): { record, offset, mark },
// or null with no draw.
export function CurrentAnchor() {
    const draw = CurrentDraw();
    if (draw === null) return null;
    const viewTop = Scroller().getBoundingClientRect().top;
    const g = FirstGroupPast(draw, viewTop, "bottom");
    if (g === PanelGroups(draw)) return null;
    const group = draw.groups[g];
    const element = GroupElement(draw, g);
    const children = element.children;
    const at = group.folded ? children.length :
        FirstBoxPast(children.length, function (i) { return children[i].getBoundingClientRect(); }, viewTop, "bottom");
    if (at < children.length) {
        // In a view across days a day's line stands before its first block.
        const child = children[at];
        const block = child.matches(".chat_day") ? child.nextElementSibling : child;
        const record = draw.across_days === null ? draw.entries[group.start + at].record :
            Number(block.getAttribute("data-record"));
        return { record: record, offset: block.getBoundingClientRect().top - viewTop, mark: false };
    }
    const box = element.getBoundingClientRect();
    return { record: draw.entries[group.start].record, offset: box.top - viewTop, mark: false };
}

// The block of the draw's `at`th entry, its group filled and unfolded first.
export function EntryBlock(draw, at) {
    const group = GroupAt(draw, at);
    Unfold(draw, group);
    return GroupBlocks(group)[at - group.start];
}

// Shows the `at`th message of the draw `anchor.offset` pixels below the
// view's top (in the middle when null). With `anchor.mark` it is marked for
// a moment and takes the focus, so that the keys (the menu's among them)
// start from it.
export function PlaceEntry(draw, at, anchor) {
    const block = EntryBlock(draw, at);
    const scroller = Scroller();
    const top = block.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
    const offset = anchor.offset === null ? (scroller.clientHeight - block.offsetHeight) / 2 : anchor.offset;
    scroller.scrollTop = Math.max(0, top - offset);
    if (!anchor.mark) return;
    MarkBlock(block);
    FocusBlock(block, true);
}

// A block that takes the focus the way a control does, though it is none:
// reached by script, not by Tab.
export function FocusBlock(block, keepScroll) {
    block.setAttribute("tabindex", "-1");
    block.focus({ preventScroll: keepScroll });
}

// Places the message of `anchor.record` again, if the current draw shows it.
export function PlaceRecord(anchor) {
    const draw = CurrentDraw();
    if (anchor === null || draw === null) return;
    const at = draw.entries.findIndex(function (entry) { return entry.record === anchor.record; });
    if (at >= 0) PlaceEntry(draw, at, anchor);
}

function MarkBlock(block) {
    if (marked_block !== null) marked_block.classList.remove("chat_target");
    marked_block = block;
    block.classList.add("chat_target");
    setTimeout(function () {
        block.classList.remove("chat_target");
        if (marked_block === block) marked_block = null;
    }, MARK_MS);
}

// The record of a block in the panel, or -1.
export function BlockRecord(block) {
    const stored = block.getAttribute("data-record");
    if (stored !== null) return Number(stored);
    const draw = CurrentDraw();
    const group = draw === null ? undefined : draw.by_wrapper.get(block.parentNode);
    if (group === undefined) return -1;
    const entry = draw.entries[group.start + GroupBlocks(group).indexOf(block)];
    return entry === undefined ? -1 : entry.record;
}

// The entries of the current draw that the panel shows, to a group:
// [first, last], or null with nothing drawn.
export function VisibleEntries() {
    const draw = CurrentDraw();
    if (draw === null || draw.groups.length === 0) return null;
    const view = Scroller().getBoundingClientRect();
    const groups = draw.groups;
    const top = Math.min(FirstGroupPast(draw, view.top, "bottom"), PanelGroups(draw) - 1);
    const bottom = Math.max(top, FirstGroupPast(draw, view.bottom, "top") - 1);
    return [groups[top].start, groups[bottom].start + groups[bottom].count - 1];
}

// The groups that the end of the view will show are unfolded first, so that
// their real height, not their estimate, decides where the end is.
export function ScrollToEnd() {
    const scroller = Scroller();
    const draw = CurrentDraw();
    if (draw !== null) {
        let height = 0;
        for (let g = draw.groups.length - 1; g >= 0 && height < scroller.clientHeight + VIEW_MARGIN_PX; g--) {
            Unfold(draw, draw.groups[g]);
            height += draw.groups[g].wrapper.offsetHeight;
        }
    }
    scroller.scrollTop = scroller.scrollHeight;
}
