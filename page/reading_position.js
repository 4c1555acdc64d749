// The reading position: the view and its first message in view, kept by the
// shell in the reader's data folder as the reader reads (at most once a
// second, the last one always), so that the next start can offer "Continue
// reading: 15 of Nov. · 14:02 · Engine Room" in the status line (a link, and
// the key R). The page still opens at the first day: nothing changes for a
// reader who never takes the offer. The view as the page opened it is not a
// position the reader took, and is not kept.
import { RecordPlace, Shell } from "./bookmarks.js";
import { AddressView } from "./view_address.js";
import { SetStatusOffer } from "./status_line.js";
import { RestoreView } from "./view_change.js";

const KEEP_INTERVAL_MS = 1000;

let opened_address = null;   // the first address written after the start
let kept_address = null;
let waiting = null;          // { view, at } not kept yet
let keep_timer = null;
let offer = null;            // { view, at }

function IsAnyDay() {
    return true;
}

function IsAnyOption() {
    return true;
}

function KeepWaiting() {
    keep_timer = null;
    if (waiting === null) return;
    const position = waiting;
    waiting = null;
    kept_address = position.view;
    // A failure is not the reader's concern here: the next one tries again.
    Shell().keepPosition(position).catch(function () { kept_address = null; });
    keep_timer = setTimeout(KeepWaiting, KEEP_INTERVAL_MS);
}

// The view's address as the page just wrote it ("#view=15&at=812,-4").
export function KeepPosition(address) {
    if (Shell() === null) return;
    const shown = AddressView(address, IsAnyDay, IsAnyOption);
    if (shown === null || shown.kind !== "history" || shown.anchor === null) return;
    if (opened_address === null) {
        opened_address = address;
        return;
    }
    if (address === kept_address || (kept_address === null && address === opened_address)) return;
    waiting = { view: address.replace(/^#/, ""), at: shown.anchor.record };
    if (keep_timer === null) KeepWaiting();
}

// Asks the shell for the position kept last and offers it, when its message
// is in the log.
export function OfferContinue() {
    const shell = Shell();
    if (shell === null) return Promise.resolve(null);
    return shell.position().then(function (position) {
        const place = position === null ? null : RecordPlace(position.at);
        if (place === null) return null;
        offer = position;
        SetStatusOffer({ text: "Continue reading: " + place, run: ContinueReading });
        return position;
    }, function () { return null; });
}

export function CanContinue() {
    return offer !== null;
}

// Returns to the position offered, with its first message where it was.
export function ContinueReading() {
    if (offer === null) return;
    const given = AddressView(offer.view, IsAnyDay, IsAnyOption);
    offer = null;
    SetStatusOffer(null);
    if (given !== null) RestoreView(given);
}
