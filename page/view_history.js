// The views that the reader went through, as a browser's history: each new
// view puts the one that it replaced on the way back, at the message the
// reader was at there; Back and Forward walk that way, and a view given back
// comes at its message again. A search is one step however its query is
// typed on: its prefixes are no views that the reader went through. Every
// kind of view has an address, and the address tells two views apart.
import { CurrentPlace, CurrentView, UnplacedView } from "./view.js";
import { ViewAddress } from "./view_address.js";

const STEPS_KEPT = 50;
const back_steps = [];      // views as CurrentView gives them, the latest last
const forward_steps = [];
let shown = null;           // the view drawn last, without its place: { view, step }
const KEPT = "kept";        // the step of a view put back by KeepViewForBack, until its change is made

// What tells two steps apart: the view's address, any query counting as one.
function StepOf(given) {
    return ViewAddress(Object.assign({}, given, { query: given.query === "" ? "" : "?", anchor: null }));
}

function ShowLink(id, shown) {
    const link = document.getElementById(id);
    if (link.hidden === shown) link.hidden = !shown;
}

function ShowSteps() {
    ShowLink("history_back", back_steps.length > 0);
    ShowLink("history_forward", forward_steps.length > 0);
}

// Puts the view shown now on the way back, as it stands, before a change
// that does not go through a draw that calls NoteViewShown (the scenes'
// lists, a scene read on its own) or that names the view left itself. The
// view that replaces it is known once the change's task has run.
export function KeepViewForBack() {
    PutBack(CurrentView());
    const kept = { view: null, step: KEPT };
    shown = kept;
    queueMicrotask(function () {
        if (shown === kept) shown = { view: UnplacedView(), step: StepOf(UnplacedView()) };
    });
}

function PutBack(given) {
    back_steps.push(given);
    if (back_steps.length > STEPS_KEPT) back_steps.shift();
    forward_steps.length = 0;
    ShowSteps();
}

// Every draw of the messages tells it here first, while the panel still
// shows the view before it: a new view puts that one, where it was read, on
// the way back, and the way forward is gone, as in a browser. Only then is
// the place read, which costs a layout. After KeepViewForBack the view left
// is on the way back already.
export function NoteViewShown() {
    const now = UnplacedView();
    const step = StepOf(now);
    if (shown !== null && shown.step !== KEPT && step !== shown.step) PutBack(Object.assign({}, shown.view, { anchor: CurrentPlace() }));
    shown = { view: now, step: step };
    ShowSteps();
}

// Takes one step from `from` and puts the view shown now on `to`: the view
// to give back, or null at the end of the way. Its draw is no new step.
function Walk(from, to) {
    const given = from.pop();
    if (given === undefined) return null;
    to.push(CurrentView());
    shown = { view: Object.assign({}, given, { anchor: null }), step: StepOf(given) };
    ShowSteps();
    return given;
}

export function TakeBackStep() {
    return Walk(back_steps, forward_steps);
}

export function TakeForwardStep() {
    return Walk(forward_steps, back_steps);
}

export function CanGoBack() {
    return back_steps.length > 0;
}

export function CanGoForward() {
    return forward_steps.length > 0;
}
