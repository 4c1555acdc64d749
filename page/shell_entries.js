// The page's entry points that the shell calls, and only those: on the
// window as `velmora_shell`, named in the shell by shell/page_seam/ alone.
// The shell asks them through the engine (a function body run in the page,
// its promise awaited); what the page tells the shell unasked goes through
// the engine's script messages (the `reader_menu` message, reader_menu.js).
// The benchmark and the tests have a handle of their own (page_handle.js).
import { EndPrint, PrintPart, SaveAddressedView, SavedPart, ViewName } from "./save_view.js";
import { BookmarkMenuBlock, ReadMenuBlockScene, ShowMenuBlockCharacter, ShowMenuBlockInConversation } from "./reader_menu.js";
import { ToggleReadableColours } from "./readable_colours.js";

export const shell_entries = Object.freeze({
    // Saving and printing the whole view (shell/saving/view_saver.cpp).
    // The view that `address` names ("view=15&player=176", the address
    // fragment's form; "" for the view shown) as `form`: "text", "html" or
    // "print" (the printed copy put into the page until endPrint), a list
    // of scenes also "json" or "csv", the bookmarks "markdown" or "json"; a
    // promise of { title, name (a file name), content, count (the view's
    // messages) }, which fails with the page's own words (a bad address,
    // "cancelled"). "print" only holds the view for printPart.
    buildView: SaveAddressedView,
    // The printed copy of the view that buildView("print") holds, put into
    // the page from its `from`th message, `count` at most, in place of the
    // part before: a promise of { next, count }.
    printPart: PrintPart,
    // The last content that buildView made, from a UTF-16 offset, at most
    // `count` code units (whole characters): { text ("" at its end), next }.
    builtPart: SavedPart,
    // { title, name } of the view, or null before its first draw.
    viewName: ViewName,
    // Ends a build under way and takes the printed copy out of the page.
    endPrint: EndPrint,
    // The reader's menu (shell/window/reader_menu.cpp): what the clock link
    // of the block of the last menu does.
    showMenuBlockInConversation: ShowMenuBlockInConversation,
    // "Bookmark this message", for the block of the last menu.
    bookmarkMenuBlock: BookmarkMenuBlock,
    // "About NAME": the page about the speaker of the block of the last menu.
    showMenuBlockCharacter: ShowMenuBlockCharacter,
    // "Readable colours", switched as the page's key Ctrl+Shift+H does.
    toggleReadableColours: ToggleReadableColours,
    // "Read this scene", for the block of the last menu.
    readMenuBlockScene: ReadMenuBlockScene,
});
