// The control of the view shown, told to assistive technology only: the
// day button of a day's view carries aria-current="date", "All days" (and
// any other button of a view) aria-current="true". No style marks it: the
// day buttons look alike whichever day is shown.
const CURRENT_CONTROLS = "#view_controls [aria-current]";

// `control` is the element of the view now shown, or null when no control
// stands for it (a search's results); `value` its aria-current.
export function MarkCurrentControl(control, value = "true") {
    for (const marked of document.querySelectorAll(CURRENT_CONTROLS)) {
        if (marked !== control) marked.removeAttribute("aria-current");
    }
    if (control !== null) control.setAttribute("aria-current", value);
}

export function MarkCurrentDay(dayOfMonth) {
    MarkCurrentControl(document.querySelector('.deck_button[data-day="' + dayOfMonth + '"]'), "date");
}
