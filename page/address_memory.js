// The view is kept in the address's fragment, so that a page loaded again
// after its process ended comes back where the reader was. The asset scheme
// never sees a fragment; the shell keeps the same address as the reading
// position (reading_position.js).
import { Log } from "./page_data.js";
import { PreparedLocationNames } from "./chat_log.js";
import { AddressFault, AddressView, ViewAddress } from "./view_address.js";
import { CurrentView } from "./view.js";
import { SceneById } from "./scenes.js";
import { EntryOfRecord } from "./chat_log.js";
import { KeepPosition } from "./reading_position.js";

const REMEMBER_DELAY_MS = 250;
let remember_timer = null;

// Soon after a change or a scroll, once the panel has settled.
export function RememberViewSoon() {
    if (remember_timer !== null || Log() === null) return;
    remember_timer = setTimeout(function () {
        remember_timer = null;
        const address = ViewAddress(CurrentView());
        window.history.replaceState(null, "", address);
        KeepPosition(address);
    }, REMEMBER_DELAY_MS);
}

function IsShownDay(shownDay) {
    return document.querySelector('.deck_button[data-day="' + shownDay + '"]') !== null;
}

// A place of the catalogue counts as the location list's, as the plan can
// choose one that the list has no option for.
function IsListOption(list, value) {
    if (list === "location" && PreparedLocationNames().has(Number(value))) return true;
    return document.querySelector("#" + list + ' option[value="' + value + '"]') !== null;
}

// The view that the page's address names, or null.
export function RememberedView() {
    return AddressView(window.location.hash, IsShownDay, IsListOption);
}

function IsScene(id) {
    return SceneById(id) !== null;
}

function IsLogRecord(record) {
    return EntryOfRecord(record) !== null;
}

// The view that `fragment` names, as { view } or { fault }; a scene's id is
// known once the scenes are made.
export function AddressedView(fragment) {
    const fault = AddressFault(fragment, IsShownDay, IsListOption, IsLogRecord, IsScene);
    return fault === null ? { view: AddressView(fragment, IsShownDay, IsListOption) } : { fault: fault };
}
