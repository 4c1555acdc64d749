// The printed copy of the view: a container that only print media shows,
// with every other part of the page hidden there, so that the printed pages
// hold the title and the messages and none of the page's controls. The
// screen never shows it; the panel's scroll position is put back after, in
// case the engine's print layout lost it.
import { ChatBar } from "./page_data.js";
import { SAVED_STYLE } from "./saved_document.js";

const PRINT_STYLE =
    "@media screen { #print_view { display: none; } }\n" +
    "@media print {\n" +
    "  body > :not(#print_view) { display: none !important; }\n" +
    "  html, body { background: #fff none !important; margin: 0 !important; padding: 0 !important; }\n" +
    "  #print_view .message { break-inside: avoid; }\n" +
    "}\n" + SAVED_STYLE;

let printed = null;     // { container, style, scroll_top }

// An empty printed copy in place of any earlier one.
export function PrintedView() {
    EndPrintedView();
    const style = document.createElement("style");
    style.textContent = PRINT_STYLE;
    const container = document.createElement("div");
    container.id = "print_view";
    container.className = "kept_view";
    document.head.appendChild(style);
    document.body.appendChild(container);
    const bar = ChatBar();
    printed = { container: container, style: style, scroll_top: bar === null ? 0 : bar.getScrollElement().scrollTop };
    return container;
}

// The printed copy emptied for the next part, or a new one: the style
// stays, so that the page is not styled anew for each part.
export function NextPrintedPart() {
    if (printed === null) return PrintedView();
    printed.container.textContent = "";
    return printed.container;
}

export function EndPrintedView() {
    if (printed === null) return;
    printed.container.remove();
    printed.style.remove();
    const bar = ChatBar();
    if (bar !== null && bar.getScrollElement().scrollTop !== printed.scroll_top)
        bar.getScrollElement().scrollTop = printed.scroll_top;
    printed = null;
}
