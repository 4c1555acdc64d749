// A right click, the Menu key or Shift+F10 over a message block tells the
// shell's menu which block it is, in the same turn, before the engine asks the
// shell for its menu (the `reader_menu` script message, read by
// shell/page_seam/page_messages.cpp): the block's record and text as shown,
// the same with its day before the clock, whether its clock leads to its
// conversation, its speaker's player id and name as shown, whether it
// belongs to a scene that can be read on its own, and the links to the
// message and to the view; away from a block, the view's link alone;
// and whether "Readable colours" is on.
// Outside the application's window there is no one to tell.
import { MessageLines, ShownEntryOf } from "./chat_log.js";
import { ShownLines } from "./display_text.js";
import { TextWithDay } from "./message_block.js";
import { ReadableColours } from "./readable_colours.js";
import { BlockRecord } from "./panel_places.js";
import { CurrentView, DayViewNarrowed, view } from "./view.js";
import { JumpToRecord } from "./jumps.js";
import { SceneOfRecord } from "./scenes.js";
import { ReadSceneOf } from "./scenes_view.js";
import { ViewAddress } from "./view_address.js";
import { MessageLink, ViewLink } from "./bookmark_rules.js";
import { AddBookmark } from "./bookmarks.js";

let menu_block_record = -1;
let menu_by_pointer = false;

function MenuBlock(target) {
    const element = target instanceof Element ? target : target.parentElement;
    const inner = element === null ? null : element.closest("#history_chat .chat_message > .chat_message");
    return inner === null ? null : inner.parentNode;
}

// The text with the record's day before its clock, where the block shows none.
function BlockTextWithDay(block, text, record) {
    const entry = ShownEntryOf(record);
    if (block.querySelector("a.chat_clock") !== null || entry === null) return text;
    return TextWithDay(text, entry);
}

function MenuOpened(event) {
    const handlers = window.webkit && window.webkit.messageHandlers;
    if (!handlers || !handlers.reader_menu) return;
    // The keys aim the engine's menu at the focus, or at a selection but not
    // at a bare caret: the block of the caret is the one they mean.
    const caret = window.getSelection().focusNode;
    let block = MenuBlock(event.target);
    if (block === null && !menu_by_pointer && caret !== null) block = MenuBlock(caret);
    menu_by_pointer = false;
    menu_block_record = block === null ? -1 : BlockRecord(block);
    const address = ViewAddress(CurrentView());
    const view_link = ViewLink(address.replace(/&at=[^&]*/, ""));
    if (block === null || menu_block_record < 0) {
        handlers.reader_menu.postMessage({ view_link: view_link, readable_colours: ReadableColours() });
        return;
    }
    const text = block.firstElementChild.innerText;
    const entry = ShownEntryOf(menu_block_record);
    handlers.reader_menu.postMessage({
        record: menu_block_record,
        player: entry === null ? 0 : entry.speaker,
        name: entry === null ? "" : ShownLines(MessageLines(entry).name),
        scene: view.kind !== "scene" && SceneOfRecord(menu_block_record) !== null,
        text: text,
        text_with_day: BlockTextWithDay(block, text, menu_block_record),
        jump: block.querySelector("a.chat_clock") !== null || DayViewNarrowed(),
        message_link: MessageLink(address, menu_block_record),
        view_link: view_link,
        readable_colours: ReadableColours(),
    });
}

// What the block's clock link does, for the block of the last menu
// (velmora_shell.showMenuBlockInConversation).
export function ShowMenuBlockInConversation() {
    if (menu_block_record >= 0) JumpToRecord(menu_block_record);
}

// "Read this scene", for the block of the last menu
// (velmora_shell.readMenuBlockScene).
export function ReadMenuBlockScene() {
    if (menu_block_record >= 0) ReadSceneOf(menu_block_record);
}

// "Bookmark this message", for the block of the last menu
// (velmora_shell.bookmarkMenuBlock).
export function BookmarkMenuBlock() {
    if (menu_block_record >= 0) AddBookmark(menu_block_record);
}

export function WireReaderMenu() {
    document.addEventListener("mousedown", function (event) {
        menu_by_pointer = event.button === 2;
    }, true);
    document.addEventListener("contextmenu", MenuOpened);
}
