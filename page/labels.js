// The page's wording of days and counts. Pure.

export function DayLabel(dayOfMonth) {
    return dayOfMonth + " of Nov.";
}

export function ShortDayLabel(dayOfMonth) {
    return dayOfMonth + " Nov.";
}

export function CountText(count, one, many) {
    return count.toLocaleString("en-US") + " " + (count === 1 ? one : many);
}

export function MessageCount(count) {
    return CountText(count, "message", "messages");
}
