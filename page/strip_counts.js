// The strip's figures: how many of a view's messages fall in each quarter of
// an hour of a day's view, or in each game day of a view across days, and
// the label of a bar. Pure.
import { FIRST_DAY, LAST_DAY, pad } from "./records.js";
import { DayLabel, MessageCount } from "./labels.js";

const STRIP_MINUTES = 15;

// The slice of the strip that an entry falls in.
export function StripSlice(entry, acrossDays) {
    if (acrossDays) return entry.day - FIRST_DAY;
    const hours = Number(entry.clock.slice(0, 2));
    const minutes = Number(entry.clock.slice(3, 5));
    return hours * (60 / STRIP_MINUTES) + Math.floor(minutes / STRIP_MINUTES);
}

// { counts, first (the entry that opens each slice, -1 for none), across_days }
export function CountStrip(entries, acrossDays) {
    const slices = SliceCount(acrossDays);
    const counts = new Array(slices).fill(0);
    const first = new Array(slices).fill(-1);
    for (let i = 0; i < entries.length; i++) {
        const slice = StripSlice(entries[i], acrossDays);
        if (slice < 0 || slice >= slices) continue;
        if (counts[slice] === 0) first[slice] = i;
        counts[slice]++;
    }
    return { counts: counts, first: first, across_days: acrossDays };
}

// How many slices a strip has.
export function SliceCount(acrossDays) {
    return acrossDays ? LAST_DAY - FIRST_DAY + 1 : 24 * 60 / STRIP_MINUTES;
}

// The day or the quarter hour that a slice stands for.
export function SliceName(slice, acrossDays) {
    if (acrossDays) return DayLabel(FIRST_DAY + slice);
    const start = slice * STRIP_MINUTES;
    const end = start + STRIP_MINUTES;
    const clock = function (minutes) { return pad(Math.floor(minutes / 60) % 24) + ":" + pad(minutes % 60); };
    return clock(start) + "–" + clock(end);
}

export function StripLabel(strip, slice) {
    return SliceName(slice, strip.across_days) + " · " + MessageCount(strip.counts[slice]);
}

// The strip told in words, for those who cannot see it: what a bar stands
// for and the busiest one.
export function StripSummary(strip) {
    const unit = strip.across_days ? "Messages by day" : "Messages by quarter of an hour";
    const most = Math.max.apply(null, strip.counts);
    if (most === 0) return unit + ": none";
    return unit + "; the busiest: " + StripLabel(strip, strip.counts.indexOf(most));
}
