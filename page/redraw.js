// Redraws of the panel: one day narrowed by the lists (ShowHistory, the
// page's named entry point), or a view across days: the whole voyage or a
// search's results, narrowed likewise.
import { ChatBar, Log } from "./page_data.js";
import { NarrowedEntries, PreparedLocationNames, PreparedLog, ReportBadRecords, SelectMessages, ShownEntryOf,
    AllDaysEntries } from "./chat_log.js";
import { BlockHeight, DrawSome, EndDraw, StartDraw } from "./panel.js";
import { PlaceEntry } from "./panel_places.js";
import { QueueSliceAfterFrame } from "./slices.js";
import { SetStatus, ShowDayStatus, ShowAcrossDaysStatus } from "./status_line.js";
import { ClearStrip, MakeStrip } from "./strip.js";
import { RememberViewSoon } from "./address_memory.js";
import { NoteViewShown } from "./view_history.js";
import { TakeAnchor, view } from "./view.js";
import { SetPlanSource } from "./plan_view.js";
import { HistoryShown } from "./kind_panels.js";
import { ShowingMessages } from "./scenes_view.js";
import { MarkCurrentControl, MarkCurrentDay } from "./current_control.js";
import { NumericValue } from "./records.js";

// A view of up to this many blocks is drawn whole before its first frame (a
// few tens of milliseconds at most); a bigger one shows the groups in view
// first.
const WHOLE_VIEW_BLOCKS = 1200;

// Redraws the panel in full. Before the log has arrived this only empties it.
// Every redraw reports the whole log's bad records and then their count on
// the console, whatever the day and the filters.
export function ShowHistory(day, location, player) {
    HistoryShown();
    ShowingMessages();
    NoteViewShown();
    const panel = EmptyPanel();
    const log = PreparedLog();
    const shown = SelectMessages(log, day, location, player);
    DrawEntries(panel, shown, null);
    SetPlanSource(function () { return SelectMessages(log, day, 0, player); }, false, day);
    ShowDayStatus(day, shown.length);
    MarkCurrentDay(NumericValue(day));
    ReportBadRecords(log);
    QueueSliceAfterFrame();
    RememberViewSoon();
}

// Draws every message across days, or a search's { entries, terms, query },
// narrowed by the lists, with the terms marked.
export function ShowAcrossDays(search) {
    HistoryShown();
    ShowingMessages();
    NoteViewShown();
    const panel = EmptyPanel();
    if (Log() === null) {
        SetStatus([]);
        return;
    }
    const all = search === null ? AllDaysEntries(PreparedLog()) : search.entries;
    const shown = NarrowedEntries(all, view.location, view.player);
    DrawEntries(panel, shown, { terms: search === null ? [] : search.terms });
    const player = view.player;
    SetPlanSource(function () { return NarrowedEntries(all, 0, player); }, true, null);
    ShowAcrossDaysStatus(shown, search === null ? null : search.query);
    MarkCurrentControl(search === null ? document.getElementById("all_days") : null);
    QueueSliceAfterFrame();
    RememberViewSoon();
}

// Draws the messages of one scene, named `name` in the status line, from
// their first (or the message to place), as every view opens. A scene that runs past midnight
// is drawn as a view across days, with its days' lines.
export function ShowSceneMessages(scene, name) {
    const panel = EmptyPanel();
    const shown = [];
    for (const record of scene.records) {
        const entry = ShownEntryOf(record);
        if (entry !== null) shown.push(entry);
    }
    const acrossDays = shown.length > 0 && shown[0].day !== shown[shown.length - 1].day;
    DrawEntries(panel, shown, acrossDays ? { terms: [] } : null);
    SetPlanSource(function () { return shown; }, acrossDays, scene.day);
    SetStatus([name]);
    QueueSliceAfterFrame();
    RememberViewSoon();
}

// Ends the current draw and empties the panel while another view takes its
// place, so that the panel's blocks cost that view's frames nothing.
export function ClearPanel() {
    EndDraw();
    ChatBar().getContentElement().textContent = "";
}

// Ends the current draw and empties the panel. The height is read first:
// read after, it would cost a layout.
function EmptyPanel() {
    const scroller = ChatBar().getScrollElement();
    const panel = {
        scroller: scroller,
        content: ChatBar().getContentElement(),
        height: scroller.clientHeight,
    };
    EndDraw();
    panel.content.textContent = "";
    return panel;
}

// Puts `shown` into the emptied panel. A new view opens at its first
// message, unless a message waits to be placed (a jump, a view given back):
// kept at the previous view's offset, a new day would open somewhere in its
// middle, with nothing to say that it begins earlier.
function DrawEntries(panel, shown, across_days) {
    const anchor = TakeAnchor();
    if (shown.length === 0) {
        // An empty view is a draw too: it has its title, and it is kept as
        // any other view is.
        StartDraw(panel.content, shown, PreparedLocationNames(), 0, panel.height, across_days);
        ClearStrip();
        return;
    }
    const at = anchor === null ? -1 : shown.findIndex(function (entry) { return entry.record === anchor.record; });
    let scrollTop = 0;
    if (at >= 0) scrollTop = Math.max(0, at * BlockHeight() - (anchor.offset === null ? panel.height / 2 : anchor.offset));
    // Scrolled while the panel is empty, the engine lays out nothing; once
    // the new groups are in, the same would lay them all out at once here
    // and again for the frame.
    else panel.scroller.scrollTop = 0;
    const draw = StartDraw(panel.content, shown, PreparedLocationNames(), scrollTop, panel.height, across_days);
    // A small day is filled whole at once; DrawSome leaves a view across days
    // to the groups that come into view.
    if (shown.length <= WHOLE_VIEW_BLOCKS) DrawSome(Infinity);
    if (at >= 0) PlaceEntry(draw, at, anchor);
    MakeStrip(shown, across_days !== null);
}
