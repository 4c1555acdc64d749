// The handle through which the benchmark, its reference redraw and the
// tests reach the page (window.velmora_page), so that none of them depends
// on a module's inner names or on the page's shared globals. The shell
// never uses it: its entries are shell_entries.js. "The view" is what the
// panel shows now.
import { pad, GameDay, MessageForm, NumericValue } from "./records.js";
import { DisplayLines } from "./display_text.js";
import { LocationLines } from "./locations.js";
import { QueryTerms } from "./search_text.js";
import { LogIndexed, PreparedLocationNames } from "./chat_log.js";
import { CurrentDraw, EndDraw, FillGroup, FillsInBackground, GroupAt, GroupBlocks, PlaceGroupsTo } from "./panel.js";
import { BlockRecord, CurrentAnchor } from "./panel_places.js";
import { SliceQueued } from "./slices.js";
import { CountMatches, Searching } from "./search_run.js";
import { DrawStrip, MakeStrip, StripFigures } from "./strip.js";
import { StripLabel } from "./strip_counts.js";
import { SelectionText, SelectPanel } from "./copy.js";
import { view } from "./view.js";
import { ShowView } from "./view_change.js";
import { PlanState, SetPlanOpen } from "./plan_view.js";
import { OpenScene, ReadSceneOf, ScenesState, ShowScenes, StepScene } from "./scenes_view.js";
import { ChatBar } from "./page_data.js";
import { PreparedCast } from "./cast.js";
import { CastState } from "./cast_view.js";
import { CharacterState, PresenceCellElement } from "./character_view.js";
import { OpenKind } from "./view_change.js";
import { ReadableColours, SetReadableColours } from "./readable_colours.js";
import { AllScenes, SceneOfRecord, ScenesReady, ScenesWorkTime } from "./scenes.js";

function Message(entry) {
    return { record: entry.record, day: entry.day, clock: entry.clock, location: entry.location_value, speaker: entry.speaker };
}

function Entries() {
    const draw = CurrentDraw();
    return draw === null ? [] : draw.entries;
}

function AcrossDays() {
    const draw = CurrentDraw();
    return draw !== null && draw.across_days !== null;
}

export const page_handle = Object.freeze({
    // The chat panel's scroll area: the element that scrolls, and the one
    // that holds the view's groups of blocks.
    scroller() {
        return ChatBar().getScrollElement();
    },
    panel() {
        return ChatBar().getContentElement();
    },
    // Whether the whole log is decoded and the search index made.
    ready: LogIndexed,
    // Whether a search runs.
    searching: Searching,
    // The search's scan of the whole voyage for a query, at once, as a
    // search's slices make it: the count of messages found (null before the
    // index is made, or for a query without words).
    countMatches: CountMatches,
    // Whether work waits in slices.
    busy: SliceQueued,
    // { draw (changes with every redraw, 0 with none), count, across_days,
    //   fills_in_background, kind, kind_id, all_days, day, location,
    //   player, with_player, query }
    view() {
        const draw = CurrentDraw();
        return {
            draw: draw === null ? 0 : draw.id,
            count: Entries().length,
            across_days: AcrossDays(),
            fills_in_background: draw !== null && FillsInBackground(draw),
            kind: view.kind,
            kind_id: view.kind_id,
            all_days: view.all_days,
            with_player: view.with_player,
            day: view.day,
            location: view.location,
            player: view.player,
            query: view.query,
        };
    },
    // The view's { record, day, clock, location, speaker }, in order; or
    // only its `at`th, null past its end.
    messages() {
        return Entries().map(Message);
    },
    message(at) {
        const entry = Entries()[at];
        return entry === undefined ? null : Message(entry);
    },
    // The current draw's groups: { start, count, filled, folded, element }; element is
    // null while a group of a view across days waits out of the panel.
    groups() {
        const draw = CurrentDraw();
        if (draw === null) return [];
        return draw.groups.map(function (group) {
            return { start: group.start, count: group.count, filled: group.filled, folded: group.folded, element: group.wrapper };
        });
    },
    // Fills every group of the current draw, as scrolling to each would.
    fillGroups() {
        const draw = CurrentDraw();
        if (draw === null) return;
        PlaceGroupsTo(draw, draw.groups.length - 1);
        for (const group of draw.groups) {
            if (!group.filled) FillGroup(draw, group);
        }
    },
    // The block of a log record in the view, or null while its group is not filled.
    blockOf(record) {
        const draw = CurrentDraw();
        const at = Entries().findIndex(function (entry) { return entry.record === record; });
        if (at < 0) return null;
        const group = GroupAt(draw, at);
        return group.filled ? GroupBlocks(group)[at - group.start] : null;
    },
    recordOf: BlockRecord,
    // Redraws the view that the controls ask for: at its first message, as
    // a change of a list does, or with `keepPlace` at the message the panel
    // reads now, as a view given back is.
    redraw(keepPlace) {
        if (keepPlace) view.anchor = CurrentAnchor();
        ShowView();
    },
    // Ends the current draw, before another script draws into the panel.
    endDraw: EndDraw,
    // The strip's { counts, across_days }, or null.
    strip() {
        const figures = StripFigures();
        return figures === null ? null : { counts: figures.counts.slice(), across_days: figures.across_days };
    },
    stripLabel(bar) {
        return StripLabel(StripFigures(), bar);
    },
    // Counts the view's messages for the strip and draws it; or only counts.
    redrawStrip() {
        MakeStrip(Entries(), AcrossDays());
        DrawStrip();
    },
    countStrip() {
        MakeStrip(Entries(), AcrossDays());
    },
    // Ctrl+A's selection, and the text that a copy of the selection gives.
    selectPanel: SelectPanel,
    copyText() {
        return SelectionText(window.getSelection());
    },
    // The ship's plan: { open, places: [{ id, count, label }] } in plan
    // order (counts as last coloured), and opening or closing it.
    plan: PlanState,
    setPlan: SetPlanOpen,
    // Who's who: the cast made from the whole log, at once, and the
    // milliseconds it took (null before the log is indexed); the cast's
    // table as shown, { order, rows: [{ player, hidden }] } (null before
    // it is drawn); the character's page as shown (see CharacterState);
    // and opening a view of who's who ("cast", or "character" and an id).
    makeCast() {
        if (!LogIndexed()) return null;
        const start = performance.now();
        const made = PreparedCast();
        return { characters: made.cast.length, ms: performance.now() - start };
    },
    cast: CastState,
    character: CharacterState,
    // Where a cell of the character's presence lies: an object whose
    // getBoundingClientRect() is the cell's box, as an element's is.
    presenceCell: PresenceCellElement,
    openKind: OpenKind,
    // The Scenes view: { open, reading (the scene read, null for none), ready
    // (the scenes made), listed (its rows drawn), rows (the listed scenes'
    // ids, in order), matches (a search's per row), made (rows made),
    // current (the marked row's scene, null for none) }; showing the scenes
    // of a narrowing ({ all_days, day, location, player, with_player,
    // query }), reading a listed scene, a message's scene, and the next
    // (1) or previous (-1) scene of the list.
    scenesView: ScenesState,
    showScenes: ShowScenes,
    openScene: OpenScene,
    readSceneOf: ReadSceneOf,
    stepScene: StepScene,
    // The reader's choice "Readable colours": whether it is on, and setting it.
    readableColours: ReadableColours,
    setReadableColours: SetReadableColours,
    // The voyage's scenes: { ready, count, work_ms (the page work that
    // made them) }; and the id of a record's scene, null for none.
    scenes() {
        return { ready: ScenesReady(), count: AllScenes().length, work_ms: ScenesWorkTime() };
    },
    sceneOf(record) {
        const scene = SceneOfRecord(record);
        return scene === null ? null : scene.id;
    },
    // The page's rules of the data, for scripts that redo its work.
    rules: Object.freeze({
        pad, NumericValue, DisplayLines, MessageForm, GameDay, QueryTerms,
        LocationLines(locationId) {
            return LocationLines(PreparedLocationNames(), locationId);
        },
    }),
});

