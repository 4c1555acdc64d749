// The panel's draws. The blocks of a view go into the panel in groups of
// GROUP_SIZE (ACROSS_DAYS_GROUP_SIZE across days), each group a wrapper
// `div.chat_group`, the groups and the blocks in them in order. The engine
// needs about a second to lay out a busy day's blocks all at once, and
// `content-visibility: auto` on the groups hardly helps, since it still
// styles every skipped block. So a group out of view is folded instead: its
// blocks are not displayed (see css/index.css) and the group keeps the
// height that they are expected to take; it unfolds when it comes near the
// panel's view.
//
// A draw puts all its groups into the panel at once, so that the panel has
// its full height and keeps its scroll position, then fills and unfolds the
// groups in view. The other groups of a day are filled in background
// slices, in order, or at once when the reader scrolls to one first; those
// of a view across days only then. A day's group takes its blocks in one
// insertion of parsed markup. A newer draw ends an unfinished one.
import { ChatBar } from "./page_data.js";
import { MessageLines, PrepareEntry } from "./chat_log.js";
import { BlockMarkup, DaySeparatorMarkup, AcrossDaysMarkup } from "./message_block.js";
import { RegisterSliceJob } from "./slices.js";

const GROUP_SIZE = 25;
// The groups of a view across days are smaller: only the group in view is
// filled before the first frame, and a search's blocks are the costliest,
// with their marks.
const ACROSS_DAYS_GROUP_SIZE = 10;
// What the panel shows beyond its own height, above and below, before the
// reader gets there.
export const VIEW_MARGIN_PX = 300;
// A bigger view fills its groups only as the reader comes near them: all of
// them would hold thousands of blocks that nobody reads. Every single day
// fits below it. A view across days never fills in the background: a
// search typed letter by letter would build thousands of blocks that nobody
// reads at every keystroke. A group comes
// into view folded either way and is unfolded by the observer, so filling it
// then costs one group's blocks.
const BACKGROUND_FILL_BLOCKS = 8000;
// Height of one block, measured on the page's first groups: a block is a
// line or two of text and an empty line.
let block_height = 40;
let current_draw = null;
let draws_made = 0;
// What a filled group gets besides its blocks (the bookmarks' marks).
let decorate_group = function () {};

export function SetGroupDecorator(decorate) {
    decorate_group = decorate;
}

export function CurrentDraw() {
    return current_draw;
}

export function BlockHeight() {
    return block_height;
}

// A draw of `entries` into the emptied `content`, with the groups between
// `scrollTop` and `viewHeight` below it filled; `across_days` is null for one
// day, else { terms } of a view across days. The draw is what the modules
// that place, copy and count the panel's messages read: its `entries` in
// view order, its `groups` ({ wrapper, start, count, filled, folded }, in
// order) and `by_wrapper`, the group of a wrapper element.
//
// A view across days puts only its first groups into the panel at once
// (`placed` of them) and one element of the height of all the others after
// them (`rest`): a search for one letter has some 1,500 groups, which would
// cost the first frame their elements and layout. More groups take the
// rest's place as the reader comes near it (PlaceGroups); until then a
// group's `wrapper` is null.
export function StartDraw(content, entries, names, scrollTop, viewHeight, across_days) {
    const folding = typeof IntersectionObserver === "function";
    const draw = {
        id: ++draws_made,
        entries: entries,
        names: names,
        across_days: across_days,
        groups: [],
        by_wrapper: new Map(),
        placed: 0,
        rest: null,
        group_size: across_days === null ? GROUP_SIZE : ACROSS_DAYS_GROUP_SIZE,
        fold_height: block_height,  // this draw's estimate of a block's height
        content: content,
        next: 0,                // the next group that the background fills
        measured: false,        // whether the groups in view have been measured
        observer: null,
    };
    for (let start = 0; start < entries.length; start += draw.group_size) {
        const count = Math.min(draw.group_size, entries.length - start);
        draw.groups.push({ wrapper: null, start: start, count: count, filled: false, folded: true });
    }
    current_draw = draw;
    if (folding) {
        draw.observer = new IntersectionObserver(function (seen) { GroupsSeen(draw, seen); }, {
            root: ChatBar().getScrollElement(),
            rootMargin: VIEW_MARGIN_PX + "px 0px",
        });
    }
    // A view across days fills only the groups in view at first; the
    // observer fills those within the margin after the first frame.
    const margin = across_days === null ? VIEW_MARGIN_PX : 0;
    const groupHeight = draw.group_size * block_height;
    const first = Math.floor((scrollTop - margin) / groupHeight);
    const last = Math.floor((scrollTop + viewHeight + margin) / groupHeight);
    const placeAll = !folding || across_days === null || draw.groups.length <= FIRST_PLACED_GROUPS;
    PlaceGroups(draw, placeAll ? draw.groups.length : Math.max(last + 1, 0) + FIRST_PLACED_GROUPS, first, last);
    return draw;
}

// A view across days puts this many groups past the view into the panel at
// first, and as many more each time the reader comes near the rest.
const FIRST_PLACED_GROUPS = 40;

// Puts the draw's groups up to `until` (exclusive) into the panel, before
// the rest, which keeps the height of those still out. Those from `first`
// to `last` are filled and open, the others folded and watched.
function PlaceGroups(draw, until, first = -1, last = -2) {
    const end = Math.min(until, draw.groups.length);
    if (end <= draw.placed) return;
    const placing = document.createDocumentFragment();
    for (let index = draw.placed; index < end; index++) {
        const group = draw.groups[index];
        group.wrapper = document.createElement("div");
        if (draw.observer !== null && (index < first || index > last)) {
            Fold(draw, group);
            draw.observer.observe(group.wrapper);
        } else {
            OpenWrapper(group.wrapper);
            group.folded = false;
            FillGroup(draw, group);
        }
        draw.by_wrapper.set(group.wrapper, group);
        placing.appendChild(group.wrapper);
    }
    draw.placed = end;
    draw.content.insertBefore(placing, draw.rest);
    UpdateRest(draw);
}

function UpdateRest(draw) {
    // The entries of the groups still out: those from the first of them on.
    const count = draw.placed < draw.groups.length ? draw.entries.length - draw.groups[draw.placed].start : 0;
    if (count === 0) {
        if (draw.rest !== null) {
            draw.observer.unobserve(draw.rest);
            draw.rest.remove();
            draw.rest = null;
        }
        return;
    }
    if (draw.rest === null) {
        draw.rest = document.createElement("div");
        draw.content.appendChild(draw.rest);
    } else {
        // Watched anew, it is seen again if it still reaches the view.
        draw.observer.unobserve(draw.rest);
    }
    draw.rest.setAttribute("style", "height: " + Math.round(count * draw.fold_height) + "px;");
    draw.observer.observe(draw.rest);
}

// The groups up to `index` (inclusive) in the panel.
export function PlaceGroupsTo(draw, index) {
    PlaceGroups(draw, index + 1);
}

// The rest came near the view: as many groups as reach past the view's end
// by FIRST_PLACED_GROUPS take its place.
function RestSeen(draw) {
    const view = ChatBar().getScrollElement().getBoundingClientRect();
    const reach = view.bottom + VIEW_MARGIN_PX - draw.rest.getBoundingClientRect().top;
    const groupHeight = draw.group_size * draw.fold_height;
    PlaceGroups(draw, draw.placed + Math.max(0, Math.ceil(reach / groupHeight)) + FIRST_PLACED_GROUPS);
}

// Ends the current draw. Its groups have left the panel, or are about to;
// the blocks in them are freed in background slices. (A group is held by
// script, so it would keep its blocks until the garbage collector runs.)
let groups_to_empty = [];

export function EndDraw() {
    if (current_draw === null) return;
    if (current_draw.observer !== null) current_draw.observer.disconnect();
    for (const group of current_draw.groups) {
        if (group.filled) groups_to_empty.push(group.wrapper);
    }
    current_draw = null;
}

function EmptySome(deadline) {
    while (groups_to_empty.length > 0) {
        if (performance.now() >= deadline) return true;
        groups_to_empty.pop().textContent = "";
    }
    return false;
}

export function FillGroup(draw, group) {
    if (draw.across_days !== null) {
        FillAcrossDaysGroup(draw, group);
        return;
    }
    let markup = "";
    for (let i = group.start; i < group.start + group.count; i++) {
        PrepareEntry(draw.entries[i]);
        markup += BlockMarkup(draw.entries[i], draw.names);
    }
    group.wrapper.innerHTML = markup;
    group.filled = true;
    decorate_group(draw, group);
}

// Whether the `at`th of a view's entries is the first of its day there.
export function OpensDay(entries, at) {
    return at === 0 || entries[at - 1].day !== entries[at].day;
}

function FillAcrossDaysGroup(draw, group) {
    let markup = "";
    for (let i = group.start; i < group.start + group.count; i++) {
        const entry = draw.entries[i];
        if (OpensDay(draw.entries, i)) markup += DaySeparatorMarkup(entry.day);
        markup += AcrossDaysMarkup(entry, MessageLines(entry), draw.names, draw.across_days.terms);
    }
    group.wrapper.innerHTML = markup;
    group.filled = true;
    decorate_group(draw, group);
}

// The class and the height go in as attributes, so that script makes no
// class-list or style objects for the thousands of folded groups of a view
// across days: each would stay in memory until the garbage collector runs.
function Fold(draw, group) {
    group.wrapper.className = "chat_group chat_folded";
    group.wrapper.setAttribute("style", "height: " + Math.round(group.count * draw.fold_height) + "px;");
    group.folded = true;
}

function OpenWrapper(wrapper) {
    wrapper.className = "chat_group";
    wrapper.removeAttribute("style");
}

export function Unfold(draw, group) {
    if (group.wrapper === null) PlaceGroupsTo(draw, Math.floor(group.start / draw.group_size));
    if (!group.filled) FillGroup(draw, group);
    if (!group.folded) return;
    if (draw.observer !== null) draw.observer.unobserve(group.wrapper);
    OpenWrapper(group.wrapper);
    group.folded = false;
}

// The group that holds the draw's `at`th entry.
export function GroupAt(draw, at) {
    return draw.groups[Math.floor(at / draw.group_size)];
}

// The message blocks of a group, without a view's day lines.
export function GroupBlocks(group) {
    return Array.prototype.filter.call(group.wrapper.children, function (child) {
        return child.classList.contains("chat_message");
    });
}

// Unfolds the groups that came near the view, filling them first if need be.
// Where an unfolded group above the view turns out taller or shorter than
// its estimate, the scroll position moves with it, so that what the reader
// sees stays put.
function GroupsSeen(draw, seen) {
    if (draw !== current_draw) return;
    const scroller = ChatBar().getScrollElement();
    for (const sighting of seen) {
        if (sighting.target === draw.rest) {
            if (sighting.isIntersecting) RestSeen(draw);
            continue;
        }
        const group = draw.by_wrapper.get(sighting.target);
        if (!sighting.isIntersecting || group === undefined || !group.folded) continue;
        const estimated = group.wrapper.offsetHeight;
        Unfold(draw, group);
        const above = group.wrapper.getBoundingClientRect().top < scroller.getBoundingClientRect().top;
        if (above) scroller.scrollTop += group.wrapper.offsetHeight - estimated;
    }
}

// After the first groups have been painted: their real height gives the
// folded groups of the next draws a better estimate. The folded groups of
// this draw keep theirs: resizing them all would lay the whole panel out
// again in the very next frame.
function MeasureGroups() {
    const draw = current_draw;
    if (draw === null || draw.measured) return false;
    draw.measured = true;
    let height = 0;
    let count = 0;
    for (const group of draw.groups) {
        if (group.folded) continue;
        height += group.wrapper.offsetHeight;
        count += group.count;
    }
    if (count > 0 && height > 0) block_height = height / count;
    return false;
}

// Whether `draw` fills all its groups in background slices: a day of up to
// BACKGROUND_FILL_BLOCKS does; a bigger day and every view across days fill
// a group only when it comes into view.
export function FillsInBackground(draw) {
    return draw.across_days === null && draw.entries.length <= BACKGROUND_FILL_BLOCKS;
}

// One slice of the current draw: fills the next groups in order; true while
// groups remain unfilled.
export function DrawSome(deadline) {
    const draw = current_draw;
    if (draw === null || !FillsInBackground(draw)) return false;
    while (draw.next < draw.groups.length) {
        const group = draw.groups[draw.next];
        if (!group.filled) {
            if (performance.now() >= deadline) return true;
            FillGroup(draw, group);
        }
        draw.next++;
    }
    return false;
}

RegisterSliceJob("measure_groups", MeasureGroups);
RegisterSliceJob("draw", DrawSome);
RegisterSliceJob("free_blocks", EmptySome);
