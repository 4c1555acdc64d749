// Views shown in the chat panel's place, each of its own kind (who's who,
// a character's page): each kind registers its panel and its drawing, and
// the view's kind picks one. Every draw of the messages puts the panel
// back and the view's kind with it.
import { NumericValue } from "./records.js";
import { view } from "./view.js";
import { SetPlanOpen } from "./plan_view.js";
import { MarkCurrentControl } from "./current_control.js";

// kind: { panel (its element's id), draw(kind_id) }
const kinds = new Map();

export function RegisterKind(kind, panel, draw) {
    kinds.set(kind, { panel: panel, draw: draw });
}

function ShowPanel(shown) {
    for (const [kind, { panel }] of kinds) document.getElementById(panel).hidden = kind !== shown;
    document.body.classList.toggle("kind_open", kinds.has(shown));
    const control = document.getElementById("cast_control");
    const open = kinds.has(shown);
    control.textContent = open ? "Messages" : "Cast";
    control.title = open ? "Back to the messages" : "Who's who: every character who speaks (C)";
}

// Draws the view's kind in the panel's place; false when it is no kind of
// these, for the messages to be drawn.
export function DrawKind() {
    const kind = kinds.get(view.kind);
    if (kind === undefined) return false;
    SetPlanOpen(false);
    ShowPanel(view.kind);
    MarkCurrentControl(view.kind === "cast" ? document.getElementById("cast_control") : null);
    kind.draw(view.kind_id);
    return true;
}

export function KindRegistered(kind) {
    return kinds.has(kind);
}

export function KindOpen() {
    return kinds.has(view.kind);
}

// Who's who out of the panel's place, for another view to take it.
export function HideKindPanels() {
    ShowPanel(null);
}

// The messages are drawn: the panel is back (a view of another kind, the
// bookmarks', stays over it), and with a player chosen in the list the
// control beside it leads to their page.
export function HistoryShown() {
    if (kinds.has(view.kind)) {
        view.kind = "history";
        view.kind_id = 0;
    }
    ShowPanel(null);
    document.getElementById("player_about").hidden = !(NumericValue(view.player) > 0);
}
