// The Scenes view and the reading of one scene. The Scenes view stands in
// the chat panel's place as the plan does: the table of contents of what
// the rest of the view narrows to (a day, all days, a place, a player, two
// players' shared scenes, a search with its matches), one row per scene:
// its clock span, place, cast in their colours, message count and first
// words, over a time ruler that the strip's slices divide. Reading a scene
// shows its messages alone in the panel; the next and previous scene are
// those of the list that it was opened from.
import { ChatBar, Log } from "./page_data.js";
import { CountText, MessageCount } from "./labels.js";
import { MessageLines, NarrowedEntries, PreparedLocationNames, PreparedLog, SelectMessages, ShownEntryOf, AllDaysEntries }
    from "./chat_log.js";
import { LocationLines } from "./locations.js";
import { ShownLines } from "./display_text.js";
import { ColourStyle } from "./message_block.js";
import { CastShown, ListedScenes, MatchesByScene, NeighbourScene, OpeningWords, RowText, RulerPlace, SceneName,
    ScenesStatus, SceneSpan } from "./scene_rows.js";
import { AllScenes, SceneById, SceneOfRecord, ScenesReady, WhenScenesReady } from "./scenes.js";
import { QueueSlice } from "./slices.js";
import { SetStatus } from "./status_line.js";
import { ClearStrip, MakeStrip } from "./strip.js";
import { SetPlanOpen, SetPlanSource } from "./plan_view.js";
import { RememberViewSoon } from "./address_memory.js";
import { MatchingEntries, StopSearch } from "./search_run.js";
import { ClearPanel, ShowSceneMessages } from "./redraw.js";
import { CurrentAnchor } from "./panel_places.js";
import { CurrentDraw } from "./panel.js";
import { Narrowing, view } from "./view.js";
import { SearchField, SetLists, ShowView } from "./view_change.js";
import { JumpToRecord, KeepForBack } from "./jumps.js";
import { SetBookmarksOpen } from "./bookmarks_view.js";

// Rows made before the first frame: more than the panel's height shows;
// more are made as the reader comes near the end of those made (a list of
// All days' scenes would be thousands of rows that nobody reads).
const FIRST_ROWS = 40;
const MORE_ROWS = 60;
const NEAR_END_PX = 400;
// The table of contents drawn last: { narrowing, listed, across_days, made
// (rows made so far), rows (their elements) }, or null.
let contents = null;
let contents_made = 0;      // tables asked for, so that a late one is dropped
let marked_scene = null;    // the id of the scene read last, marked in its list
let drawn_scene = null;     // the id of the scene whose messages the panel holds
let messages_anchor = null; // where the messages were read when the Scenes view took their place

function ListElement() {
    return document.getElementById("scenes_list");
}

function PlaceName(location) {
    return LocationLines(PreparedLocationNames(), location).join(" ");
}

// The messages that the view's narrowing shows, for the strip and the plan.
function NarrowedMessages(narrowing, listed) {
    if (Log() === null) return [];
    const log = PreparedLog();
    if (narrowing.query !== "") {
        const found = MatchingEntries(narrowing.query);
        return found === null ? [] : NarrowedEntries(found, narrowing.location, narrowing.player);
    }
    if (narrowing.with_player > 0) {
        const shown = [];
        for (const row of listed) {
            for (const record of row.scene.records) {
                const entry = ShownEntryOf(record);
                if (entry !== null) shown.push(entry);
            }
        }
        return shown;
    }
    if (narrowing.all_days) return NarrowedEntries(AllDaysEntries(log), narrowing.location, narrowing.player);
    return SelectMessages(log, narrowing.day, narrowing.location, narrowing.player);
}

// ---- Showing and leaving ----------------------------------------------------

// The panel is hidden by a class of its own: one on the body would make the
// engine style the whole page again.
function SetContentsShown(shown) {
    document.getElementById("history_chat").classList.toggle("chat_hidden", shown);
    document.getElementById("scenes_view").hidden = !shown;
    const control = document.getElementById("scenes_control");
    control.textContent = shown ? "Messages" : "Scenes";
    control.title = shown ? "Back to the messages (Esc)" : "The scenes of the view: who talked where and when (S)";
}

function SetReadingShown(reading) {
    document.body.classList.toggle("scene_reading", reading);
    // Named beside the status line only while a day or All days is read.
    if (view.kind !== "history") document.getElementById("scene_here").hidden = true;
    for (const id of ["scene_previous", "scene_next", "scene_in_day"]) document.getElementById(id).hidden = !reading;
}

// A day's or the voyage's messages take the panel: neither the Scenes view
// nor a scene's controls stay, and the scene in view is named anew.
export function ShowingMessages() {
    if (view.kind === "scenes" || view.kind === "scene") {
        view.kind = "history";
        view.kind_id = 0;
        view.listed_by = null;
    }
    contents_made++;
    messages_anchor = null;
    SetContentsShown(false);
    SetReadingShown(false);
    ShowSceneHereSoon();
}

// The Scenes view of `narrowing` ({ all_days, day, location, player,
// with_player, query }; what is left out narrows nothing), the view before
// it kept for Back.
export function ShowScenes(narrowing) {
    if (view.kind !== "scenes") KeepForBack();
    ListScenesOf(narrowing);
}

function ListScenesOf(narrowing) {
    SetBookmarksOpen(false);
    view.kind = "scenes";
    view.kind_id = 0;
    view.listed_by = null;
    view.all_days = Boolean(narrowing.all_days);
    if (narrowing.day !== undefined) view.day = narrowing.day;
    view.with_player = narrowing.with_player || 0;
    SetLists(narrowing.location || 0, narrowing.player || 0);
    const query = narrowing.query || "";
    if (query !== view.query) {
        view.query = query;
        view.before_search = null;
        SearchField().value = query;
    }
    view.anchor = null;
    ShowView();
}

// The Scenes view of the view as it stands (the key S, the "Scenes" control).
export function OpenScenes() {
    if (view.kind === "scene") {
        ListScenesOf(view.listed_by);
        return;
    }
    KeepForBack();
    SetBookmarksOpen(false);
    view.kind = "scenes";
    view.anchor = null;
    ShowView();
}

// Back to the messages of what the Scenes view lists (Esc, "Messages"),
// where they were read.
export function CloseScenes() {
    if (view.kind !== "scenes") return;
    view.kind = "history";
    view.with_player = 0;
    view.anchor = messages_anchor;
    messages_anchor = null;
    ShowView();
}

// Back to the messages of the view's narrowing, from a list of scenes or a scene.
export function LeaveScenes() {
    if (view.kind === "scenes") {
        CloseScenes();
    } else if (view.kind === "scene") {
        view.kind = "history";
        view.kind_id = 0;
        view.listed_by = null;
        view.anchor = null;
        ShowView();
    }
}

export function ScenesOpen() {
    return view.kind === "scenes";
}

// Draws the Scenes view that `view` asks for, once the scenes are made.
export function DrawScenesView() {
    SetPlanOpen(false);
    SetReadingShown(false);
    LeavePanel();
    SetContentsShown(true);
    StopSearch();
    const made = ++contents_made;
    const narrowing = Narrowing();
    if (Log() === null) {
        ClearContents();
        SetStatus([]);
        return;
    }
    if (!ScenesReady()) {
        ClearContents();
        SetStatus(["Finding the scenes…"]);
        // The scenes are made from the decoded log, in slices.
        PreparedLog();
        QueueSlice();
    }
    WhenScenesReady(function () {
        if (made === contents_made && view.kind === "scenes") ListScenes(narrowing);
    });
    RememberViewSoon();
}

// The messages leave the panel for the Scenes view, their place kept for
// their return: read while the panel is shown and laid out, so that the
// reading costs nothing; emptied once the Scenes view's first frame is
// out, as a day's thousands of blocks take a while to leave.
function LeavePanel() {
    const draw = CurrentDraw();
    if (draw === null) return;
    if (view.kind === "scenes" && messages_anchor === null) messages_anchor = CurrentAnchor();
    const empty = function () {
        if (view.kind === "scenes" && CurrentDraw() === draw) ClearPanel();
    };
    if (typeof requestAnimationFrame !== "function") empty();
    else requestAnimationFrame(function () { setTimeout(empty, 0); });
}

function ClearContents() {
    contents = null;
    ListElement().textContent = "";
    ClearStrip();
}

function ListScenes(narrowing) {
    const found = narrowing.query === "" ? null : MatchingEntries(narrowing.query);
    const matches = found === null ? null : MatchesByScene(
        NarrowedEntries(found, narrowing.location, narrowing.player).map(function (entry) { return entry.record; }),
        SceneOfRecord);
    const listed = ListedScenes(AllScenes(), narrowing, matches || new Map());
    const acrossDays = narrowing.all_days || narrowing.query !== "";
    const list = ListElement();
    list.textContent = "";
    contents = { narrowing: narrowing, listed: listed, across_days: acrossDays, rows: [] };
    const status = ScenesStatus(narrowing, listed);
    list.setAttribute("aria-label", "Scenes: " + status);
    SetStatus([status]);
    const messages = NarrowedMessages(narrowing, listed);
    if (messages.length > 0) MakeStrip(messages, acrossDays);
    else ClearStrip();
    SetPlanSource(function () { return messages; }, acrossDays, narrowing.day);
    PlaceRulerSoon();
    const marked = listed.findIndex(function (row) { return row.scene.id === marked_scene; });
    MakeRows(Math.max(FIRST_ROWS, marked + 1));
    if (contents.rows.length > 0) {
        const current = contents.rows[Math.max(0, marked)];
        current.setAttribute("tabindex", "0");
        if (marked >= 0) {
            current.classList.add("scene_current");
            current.setAttribute("aria-current", "true");
            ScrollIntoView(current, "center");
        } else {
            document.getElementById("scenes_view").scrollTop = 0;
        }
        if (document.getElementById("scenes_view").contains(document.activeElement) || document.activeElement === document.body)
            current.focus({ preventScroll: true });
    }
}

// (A document without layout has no scrolling into view.)
function ScrollIntoView(element, block) {
    if (typeof element.scrollIntoView === "function") element.scrollIntoView({ block: block });
}

// In the next frame, whose layout finds where the strip and the list are.
let ruler_queued = false;

function PlaceRulerSoon() {
    if (ruler_queued || typeof requestAnimationFrame !== "function") return;
    ruler_queued = true;
    requestAnimationFrame(function () {
        ruler_queued = false;
        PlaceRuler();
    });
}

// The ruler of each row spans what the strip spans, so that a scene's bar
// stands under the strip's bars of its quarter hours (of its day across days).
function PlaceRuler() {
    const list = ListElement();
    const strip = document.getElementById("history_strip").getBoundingClientRect();
    const box = list.getBoundingClientRect();
    if (strip.width === 0 || box.width === 0) return;
    list.style.setProperty("--ruler-left", Math.round(strip.left - box.left) + "px");
    list.style.setProperty("--ruler-width", Math.round(strip.width) + "px");
}

// ---- The rows ------------------------------------------------------------------

function Text(parent, tag, className, text) {
    const element = document.createElement(tag);
    element.className = className;
    element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
    return element;
}

// The colour of each of the scene's shown cast members, from their first
// message there.
function CastColours(scene, players) {
    const colours = new Map();
    for (const record of scene.records) {
        if (colours.size === players.length) break;
        const entry = ShownEntryOf(record);
        if (entry !== null && players.includes(entry.speaker) && !colours.has(entry.speaker)) colours.set(entry.speaker, entry.color);
    }
    return colours;
}

function OpeningOf(scene) {
    const entry = ShownEntryOf(scene.records[0]);
    if (entry === null) return "";
    return OpeningWords(ShownLines(MessageLines(entry).text).split("\n")[0]);
}

function MakeRow(row) {
    const scene = row.scene;
    const place = PlaceName(scene.location);
    const opening = OpeningOf(scene);
    const item = document.createElement("li");
    item.className = "scene_row";
    // Screen readers hear where a row stands among all, made or not.
    item.setAttribute("aria-setsize", String(contents.listed.length));
    item.setAttribute("aria-posinset", String(contents.rows.length + 1));
    item.setAttribute("data-scene", String(scene.id));
    item.setAttribute("tabindex", "-1");
    item.setAttribute("aria-label", RowText(row, place, opening, contents.across_days));
    const line = document.createElement("div");
    line.className = "scene_line";
    Text(line, "span", "scene_span", SceneSpan(scene, contents.across_days));
    Text(line, "span", "scene_place", place);
    const cast = document.createElement("span");
    cast.className = "scene_cast";
    const shown = CastShown(scene.cast);
    const colours = CastColours(scene, shown.names.map(function (member) { return member.player; }));
    shown.names.forEach(function (member, k) {
        if (k > 0) cast.appendChild(document.createTextNode(", "));
        const name = Text(cast, "span", "scene_name", member.name.replace(/\s+/g, " ").trim());
        const colour = colours.get(member.player);
        if (colour !== undefined && colour !== null) name.setAttribute("style", ColourStyle(colour));
    });
    if (shown.more > 0) cast.appendChild(document.createTextNode(" +" + shown.more));
    line.appendChild(cast);
    Text(line, "span", "scene_count", MessageCount(scene.records.length) +
        (row.matches > 0 ? " · " + CountText(row.matches, "match", "matches") : ""));
    Text(line, "span", "scene_opening", opening);
    item.appendChild(line);
    const ruler = document.createElement("div");
    ruler.className = "scene_ruler";
    const [from, to] = RulerPlace(scene, contents.across_days);
    const bar = document.createElement("span");
    bar.className = "scene_bar";
    bar.setAttribute("style", "left: " + (from * 100).toFixed(3) + "%; width: " + (Math.max(0.2, (to - from) * 100)).toFixed(3) + "%;");
    ruler.appendChild(bar);
    item.appendChild(ruler);
    return item;
}

// Makes the rows up to `count`, in order.
function MakeRows(count) {
    if (contents === null) return;
    const end = Math.min(count, contents.listed.length);
    const made = document.createDocumentFragment();
    while (contents.rows.length < end) {
        const row = MakeRow(contents.listed[contents.rows.length]);
        contents.rows.push(row);
        made.appendChild(row);
    }
    ListElement().appendChild(made);
}

// More rows as the reader scrolls near the end of those made.
function ScenesScrolled() {
    const scroller = document.getElementById("scenes_view");
    if (contents === null || contents.rows.length >= contents.listed.length) return;
    if (scroller.scrollTop + scroller.clientHeight + NEAR_END_PX >= scroller.scrollHeight)
        MakeRows(contents.rows.length + MORE_ROWS);
}

// ---- Keys and pointer -----------------------------------------------------------

function RowOf(element) {
    if (!(element instanceof Element)) return -1;
    const item = element.closest("li.scene_row");
    return item === null || contents === null ? -1 : contents.rows.indexOf(item);
}

function FocusRow(at) {
    if (contents === null || contents.listed.length === 0) return;
    const target = Math.max(0, Math.min(contents.listed.length - 1, at));
    MakeRows(target + 1);
    for (const row of contents.rows) {
        if (row.getAttribute("tabindex") === "0") row.setAttribute("tabindex", "-1");
    }
    const row = contents.rows[target];
    row.setAttribute("tabindex", "0");
    row.focus({ preventScroll: true });
    ScrollIntoView(row, "nearest");
}

function FocusedRow() {
    const at = RowOf(document.activeElement);
    if (at >= 0) return at;
    if (contents === null) return -1;
    return contents.rows.findIndex(function (row) { return row.getAttribute("tabindex") === "0"; });
}

const ROW_STEPS = { ArrowDown: 1, ArrowUp: -1, PageDown: 10, PageUp: -10 };

// The Scenes view's keys, and `[` and `]` while a scene is read; true when taken.
export function ScenesKeyPressed(event) {
    if (view.kind === "scene") {
        if (event.key === "]" || event.key === "[") {
            StepScene(event.key === "]" ? 1 : -1);
            return true;
        }
        if (event.key === "Escape") {
            ListScenesOf(view.listed_by);
            return true;
        }
        return false;
    }
    if (view.kind !== "scenes") return false;
    if (event.key === "Escape") {
        CloseScenes();
        return true;
    }
    if (contents === null) return false;
    const at = FocusedRow();
    if (event.key in ROW_STEPS) FocusRow(at < 0 ? 0 : at + ROW_STEPS[event.key]);
    else if (event.key === "Home") FocusRow(0);
    else if (event.key === "End") FocusRow(contents.listed.length - 1);
    else if ((event.key === "Enter" || event.key === " ") && RowOf(event.target) >= 0)
        OpenScene(contents.listed[RowOf(event.target)].scene.id);
    else return false;
    return true;
}

// ---- Reading one scene ------------------------------------------------------------

// Reads the scene `id` of the list shown, which its next and previous come from.
export function OpenScene(id) {
    KeepForBack();
    view.listed_by = view.kind === "scenes" ? Narrowing() : view.listed_by;
    view.kind = "scene";
    view.kind_id = id;
    view.anchor = null;
    ShowView();
}

// Reads the scene of `record` (the reader's menu's "Read this scene"), its
// next and previous those of its day.
export function ReadSceneOf(record) {
    const scene = SceneOfRecord(record);
    if (scene === null) return;
    KeepForBack();
    view.listed_by = { all_days: false, day: scene.day, location: 0, player: 0, with_player: 0, query: "" };
    view.kind = "scene";
    view.kind_id = scene.id;
    view.anchor = null;
    ShowView();
}

// Draws the scene that `view` reads, once the scenes are made. A scene that
// is not there (an address from another log) gives its list instead.
export function ReadScene() {
    drawn_scene = null;
    SetPlanOpen(false);
    // Emptied while hidden: shown again with the list's day in it, the panel
    // would be styled and laid out whole only to be emptied.
    if (document.getElementById("history_chat").classList.contains("chat_hidden")) ClearPanel();
    SetContentsShown(false);
    SetReadingShown(true);
    StopSearch();
    const made = ++contents_made;
    if (Log() === null) {
        SetStatus([]);
        return;
    }
    if (!ScenesReady()) {
        SetStatus(["Finding the scenes…"]);
        PreparedLog();
        QueueSlice();
    }
    WhenScenesReady(function () {
        if (made !== contents_made || view.kind !== "scene") return;
        const scene = SceneById(view.kind_id);
        if (scene === null) {
            ListScenesOf(view.listed_by || { all_days: true });
            return;
        }
        marked_scene = scene.id;
        drawn_scene = scene.id;
        if (view.listed_by === null) view.listed_by = { all_days: true, day: scene.day, location: 0, player: 0, with_player: 0, query: "" };
        ShowSceneMessages(scene, SceneName(scene, PlaceName(scene.location)));
    });
}

// The scenes of the list that the scene being read came from.
function ListedBy() {
    const narrowing = view.listed_by;
    const found = narrowing.query === "" ? null : MatchingEntries(narrowing.query);
    const matches = found === null ? new Map() : MatchesByScene(
        NarrowedEntries(found, narrowing.location, narrowing.player).map(function (entry) { return entry.record; }),
        SceneOfRecord);
    return ListedScenes(AllScenes(), narrowing, matches);
}

// The next (1) or previous (-1) scene of the list, read in the same place
// of the Back history: a step replaces the scene rather than piling up.
export function StepScene(step) {
    if (view.kind !== "scene" || !ScenesReady()) return;
    const next = NeighbourScene(ListedBy(), view.kind_id, step);
    if (next === null) return;
    view.kind_id = next.id;
    view.anchor = null;
    ShowView();
}

// The scene being read shown in its day (the jump of a message's clock),
// at its first message in view, or its first message.
function ShowInItsDay() {
    const scene = SceneById(view.kind_id);
    if (scene === null) return;
    const anchor = CurrentAnchor();
    JumpToRecord(anchor !== null && scene.records.includes(anchor.record) ? anchor.record : scene.records[0]);
}

// ---- The scene of the message in view, in a day ------------------------------------

let scene_here_queued = false;

// The link beside the status line names the scene of the first message in
// view while a day or All days is read, and opens it.
export function ShowSceneHereSoon() {
    if (scene_here_queued || typeof requestAnimationFrame !== "function") return;
    scene_here_queued = true;
    requestAnimationFrame(function () {
        scene_here_queued = false;
        ShowSceneHere();
    });
}

function ShowSceneHere() {
    const link = document.getElementById("scene_here");
    const anchor = view.kind === "history" && ScenesReady() ? CurrentAnchor() : null;
    const scene = anchor === null ? null : SceneOfRecord(anchor.record);
    if (scene === null) {
        link.hidden = true;
        link.removeAttribute("data-scene");
        return;
    }
    if (link.getAttribute("data-scene") === String(scene.id) && !link.hidden) return;
    link.setAttribute("data-scene", String(scene.id));
    link.setAttribute("data-record", String(anchor.record));
    link.textContent = "Scene " + SceneSpan(scene, false) + " · " + PlaceName(scene.location);
    link.title = "Read this scene on its own: " + SceneName(scene, PlaceName(scene.location));
    link.hidden = false;
}

export function WireScenes() {
    document.getElementById("scenes_control").addEventListener("click", function (event) {
        event.preventDefault();
        if (view.kind === "scenes") CloseScenes();
        else OpenScenes();
    });
    document.getElementById("scenes_list").addEventListener("click", function (event) {
        const at = RowOf(event.target);
        if (at >= 0) OpenScene(contents.listed[at].scene.id);
    });
    document.getElementById("scene_previous").addEventListener("click", function (event) {
        event.preventDefault();
        StepScene(-1);
    });
    document.getElementById("scene_next").addEventListener("click", function (event) {
        event.preventDefault();
        StepScene(1);
    });
    document.getElementById("scene_in_day").addEventListener("click", function (event) {
        event.preventDefault();
        ShowInItsDay();
    });
    document.getElementById("scene_here").addEventListener("click", function (event) {
        event.preventDefault();
        ReadSceneOf(Number(this.getAttribute("data-record")));
    });
    ChatBar().getScrollElement().addEventListener("scroll", ShowSceneHereSoon, { passive: true });
    document.getElementById("scenes_view").addEventListener("scroll", ScenesScrolled, { passive: true });
    // The strip's width changes with the window and with reading mode.
    if (typeof ResizeObserver === "function") new ResizeObserver(PlaceRulerSoon).observe(document.getElementById("history_strip"));
    WhenScenesReady(ShowSceneHereSoon);
}

// What the Scenes view shows, for the tests and the benchmark: { open,
// reading (the scene read, null for none), rows: the listed scene ids, made
// (rows made), current (the marked row's scene, null for none) }.
export function ScenesState() {
    return {
        open: view.kind === "scenes",
        reading: view.kind === "scene" ? view.kind_id : null,
        ready: ScenesReady(),
        listed: view.kind === "scenes" && contents !== null,
        rows: contents === null ? [] : contents.listed.map(function (row) { return row.scene.id; }),
        matches: contents === null ? [] : contents.listed.map(function (row) { return row.matches; }),
        made: contents === null ? 0 : contents.rows.length,
        current: view.kind === "scenes" && contents !== null &&
            contents.listed.some(function (row) { return row.scene.id === marked_scene; }) ? marked_scene : null,
    };
}

// Whether what the view asks for is drawn: a list of scenes or a scene's
// messages once the scenes are made (a day or the voyage at once).
export function ViewDrawn() {
    if (view.kind === "scenes") return contents !== null;
    if (view.kind === "scene") return drawn_scene === view.kind_id;
    return true;
}

// The name of the scene being read, or null.
export function SceneReadName() {
    const scene = view.kind === "scene" ? SceneById(view.kind_id) : null;
    return scene === null ? null : SceneName(scene, PlaceName(scene.location));
}

// The Scenes view's list as kept in a file: { title, rows (each row's
// text), scenes }, or null while it is not drawn.
export function ListedForKeeping() {
    if (view.kind !== "scenes" || contents === null) return null;
    const shown = contents;
    return {
        title: "Scenes · " + ScenesStatus(shown.narrowing, shown.listed),
        rows: shown.listed.map(function (row) {
            return RowText(row, PlaceName(row.scene.location), OpeningOf(row.scene), shown.across_days);
        }),
        scenes: shown.listed.map(function (row) { return row.scene; }),
        place_name: PlaceName,
    };
}
