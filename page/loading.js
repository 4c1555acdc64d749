// The loading chain: the translation table, then the location catalogue,
// then the chat log, each asked for once the one before has arrived. A
// failed catalogue or log is reported with the table's REQUEST_ERROR text;
// when the table did not load (or lacks that text) the page says it itself,
// in the two languages of its translation message. A file that arrives with
// status 200 but is not JSON, or is JSON but not a list, counts as not
// loaded: the same message, and the chain ends there like after a failed
// request. The handlers run with the finished request as `this`.
/* global SendRequest, ResponseJson, InitTranslate, ShowMessage */
import { SetCatalogue, SetLog, TableText } from "./page_data.js";
import { AddressedView, RememberedView } from "./address_memory.js";
import { view } from "./view.js";
import { RestoreView } from "./view_change.js";
import { LinkAddress } from "./bookmark_rules.js";
import { ShowNotice } from "./reader_notice.js";
import { OfferContinue } from "./reading_position.js";
import { StartScenes } from "./scenes.js";
import { EntryOfRecord, ListsAdmit } from "./chat_log.js";
import { NumericValue } from "./records.js";

const REQUEST_ERROR_FALLBACK = "Ошибка запроса.<br>Request error.";

function RequestErrorText() {
    const text = TableText("REQUEST_ERROR");
    return text !== undefined ? text : REQUEST_ERROR_FALLBACK;
}

// The list that an answer carries, or null once the failure is reported.
function AnswerList(request) {
    const list = ResponseJson(request);
    if (Array.isArray(list)) return list;
    ShowMessage(RequestErrorText());
    return null;
}

export function StartLoading() {
    SendRequest("json/translate.json", window.TranslateHandler);
}

export function TranslateHandler() {
    InitTranslate(this);
    SendRequest("json/locations.json", window.LocationsHandler);
}

export function LocationsHandler() {
    const catalogue = AnswerList(this);
    if (catalogue === null) return;
    SetCatalogue(catalogue);
    SendRequest("json/history.json", window.HistoryHandler);
}

// The link that the window was opened with ("#open=velmora-voyage:…", the
// shell's, from the command line), or null.
function OpenedLink() {
    return new URLSearchParams(window.location.hash.replace(/^#/, "")).get("open");
}

// The view that a link names, or the first day with a bar naming what is
// wrong with it.
// Whether a day's or All days' view (narrowed by its lists) holds the
// message of `record`; a search's results are not known before they are drawn.
function ViewHolds(shown, record) {
    const entry = EntryOfRecord(record);
    if (entry === null || shown.kind !== "history" || shown.query !== "") return true;
    if (!shown.all_days && entry.day !== NumericValue(shown.day)) return false;
    return ListsAdmit(shown.location, shown.player)(entry);
}

function OpenLink(link) {
    const address = LinkAddress(link);
    const addressed = address.fault === undefined ? AddressedView(address.fragment) : { fault: address.fault };
    if (addressed.fault === undefined) {
        const anchor = addressed.view.anchor;
        RestoreView(addressed.view);
        if (anchor !== null && !ViewHolds(addressed.view, anchor.record)) {
            ShowNotice("This link's message is not in the view it names (" + link + ").", null, true);
        }
        return;
    }
    window.ShowHistory(view.day, view.location, view.player);
    ShowNotice("This link cannot be opened: " + addressed.fault + " (" + link + ").", null, true);
}

// The log arrived: the search opens, and the view that the address names
// (a page loaded again after its process ended, a link the window was
// opened with) or the first day is shown; then the reading position kept
// last is offered. The scenes are made after the search index, in its wake.
export function HistoryHandler() {
    const log = AnswerList(this);
    if (log === null) return;
    SetLog(log);
    StartScenes();
    document.getElementById("search").disabled = false;
    const link = OpenedLink();
    const remembered = link === null ? RememberedView() : null;
    if (link !== null) OpenLink(link);
    else if (remembered === null) window.ShowHistory(view.day, view.location, view.player);
    else RestoreView(remembered);
    OfferContinue();
}
