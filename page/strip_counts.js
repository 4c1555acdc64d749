// The strip's figures: how many of a view's messages fall in each quarter of
// an hour of a day's view, or in each game day of a view across days, and
// the label of a bar. Pure.
import { FIRST_DAY, LAST_DAY, pad } from "./records.js";
import { DayLabel, MessageCount } from "./labels.js";

const STRIP_MINUTES = 15;

// The bar of the strip that an entry falls in.
export function StripBar(entry, acrossDays) {
    if (acrossDays) return entry.day - FIRST_DAY;
    const hours = Number(entry.clock.slice(0, 2));
    const minutes = Number(entry.clock.slice(3, 5));
    return hours * (60 / STRIP_MINUTES) + Math.floor(minutes / STRIP_MINUTES);
}

// { counts, first (the entry that opens each bar, -1 for none), across_days }
export function CountStrip(entries, acrossDays) {
    const bars = BarCount(acrossDays);
    const counts = new Array(bars).fill(0);
    const first = new Array(bars).fill(-1);
    for (let i = 0; i < entries.length; i++) {
        const bar = StripBar(entries[i], acrossDays);
        if (bar < 0 || bar >= bars) continue;
        if (counts[bar] === 0) first[bar] = i;
        counts[bar]++;
    }
    return { counts: counts, first: first, across_days: acrossDays };
}

// How many bars a strip has.
export function BarCount(acrossDays) {
    return acrossDays ? LAST_DAY - FIRST_DAY + 1 : 24 * 60 / STRIP_MINUTES;
}

// The day or the quarter hour that a bar stands for.
export function BarName(bar, acrossDays) {
    if (acrossDays) return DayLabel(FIRST_DAY + bar);
    const start = bar * STRIP_MINUTES;
    const end = start + STRIP_MINUTES;
    const clock = function (minutes) { return pad(Math.floor(minutes / 60) % 24) + ":" + pad(minutes % 60); };
    return clock(start) + "–" + clock(end);
}

export function StripLabel(strip, bar) {
    return BarName(bar, strip.across_days) + " · " + MessageCount(strip.counts[bar]);
}

// The strip told in words, for those who cannot see it: what a bar stands
// for and the busiest one.
export function StripSummary(strip) {
    const unit = strip.across_days ? "Messages by day" : "Messages by quarter of an hour";
    const most = Math.max.apply(null, strip.counts);
    if (most === 0) return unit + ": none";
    return unit + "; the busiest: " + StripLabel(strip, strip.counts.indexOf(most));
}
