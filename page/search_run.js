// A search runs in slices like a draw, so that typing never waits for it; a
// newer query replaces the run under way, so a stale result is never drawn.
import { Log } from "./page_data.js";
import { DecodeSome, PreparedLog } from "./chat_log.js";
import { QueryTerms } from "./search_text.js";
import { NewScan, ScanSome } from "./search_index.js";
import { QueueSlice, RegisterSliceJob } from "./slices.js";
import { SetStatus } from "./status_line.js";
import { ShowAcrossDays } from "./redraw.js";
import { view } from "./view.js";

// A scan may go on this long past its slice's end. The whole voyage's scan
// takes a few milliseconds; cut at a slice's end on a busy machine, it would
// wait a whole frame for its next slice before its results are drawn.
const SCAN_GRACE_MS = 16;

let search_job = null;

// A query's terms, longest first: the scan looks for the first of them
// through the corpus and tests the others only where it is found.
function ScanTerms(query) {
    const terms = QueryTerms(query);
    terms.sort(function (a, b) { return b.length - a.length; });
    return terms;
}

// Searches for the view's query.
export function StartSearch() {
    search_job = { scan: NewScan(ScanTerms(view.query)), query: view.query.trim() };
    SetStatus(["Searching…"]);
    QueueSlice();
}

export function StopSearch() {
    search_job = null;
}

export function Searching() {
    return search_job !== null;
}

// One slice of the search under way; true while it goes on.
function SearchSome(deadline) {
    const job = search_job;
    if (job === null) return false;
    if (Log() === null) {
        search_job = null;
        return false;
    }
    const log = PreparedLog();
    if (log.index === null) {
        DecodeSome(deadline);
        return true;
    }
    if (!ScanSome(job.scan, log.index, deadline + SCAN_GRACE_MS)) return true;
    search_job = null;
    const entries = job.scan.found.map(function (message) { return log.index.entries[message]; });
    ShowAcrossDays({ entries: entries, terms: job.scan.terms, query: job.query });
    return false;
}

// How many messages of the whole voyage hold every term of `query`, scanned
// at once; null until the log is indexed, or for a query without words.
export function CountMatches(query) {
    const log = Log() === null ? null : PreparedLog();
    const terms = ScanTerms(query);
    if (log === null || log.index === null || terms.length === 0) return null;
    const scan = NewScan(terms);
    ScanSome(scan, log.index, Infinity);
    return scan.found.length;
}

// The messages of the whole voyage that hold every term of `query`, in log
// order, scanned at once; null until the log is indexed, or for a query
// without words.
export function MatchingEntries(query) {
    const log = Log() === null ? null : PreparedLog();
    const terms = ScanTerms(query);
    if (log === null || log.index === null || terms.length === 0) return null;
    const scan = NewScan(terms);
    ScanSome(scan, log.index, Infinity);
    return scan.found.map(function (message) { return log.index.entries[message]; });
}

RegisterSliceJob("search", SearchSome);
