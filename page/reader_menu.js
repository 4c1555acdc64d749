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
//
// The keys mean the block that holds the focus (a message placed by a jump),
// else the one that holds the caret, else the one last clicked. The engine
// opens a menu of the keys at the element in focus and asks about what lies
// at its corner (after a click, the panel's, whose corner holds some other
// block): so the block meant takes the focus as the key goes down, before
// the engine opens its menu.
import { ChatBar } from "./page_data.js";
import { MessageLines, ShownEntryOf } from "./chat_log.js";
import { ShownLines } from "./display_text.js";
import { TextWithDay } from "./message_block.js";
import { ReadableColours } from "./readable_colours.js";
import { BlockRecord, FocusBlock } from "./panel_places.js";
import { CurrentView, DayViewNarrowed, view } from "./view.js";
import { JumpToRecord } from "./jumps.js";
import { OpenKind } from "./view_change.js";
import { SceneOfRecord } from "./scenes.js";
import { ReadSceneOf } from "./scenes_view.js";
import { ViewAddress } from "./view_address.js";
import { MessageLink, ViewLink } from "./bookmark_rules.js";
import { AddBookmark } from "./bookmarks.js";

// A point just inside the panel's view, on its first block.
const TOP_BLOCK_INSET_PX = 4;

let menu_block_record = -1;
let menu_by_pointer = false;
let clicked_block = null;   // the block of the last click in the panel
let key_block = null;       // the block that the menu the keys open is about

// The block of a node of the panel, the empty line under its text included.
function MenuBlock(target) {
    const element = target instanceof Element ? target : target.parentElement;
    return element === null ? null : element.closest("#history_chat .chat_group > .chat_message");
}

// The text with the record's day before its clock, where the block shows none.
function BlockTextWithDay(block, text, record) {
    const entry = ShownEntryOf(record);
    if (block.querySelector("a.chat_clock") !== null || entry === null) return text;
    return TextWithDay(text, entry);
}

// A block still in the panel, or null.
function Shown(block) {
    return block !== null && block.isConnected ? block : null;
}

// The block that the keys mean (see above); with the focus in the panel but
// no block meant, the one at the top of its view.
function KeysBlock() {
    const focused = document.activeElement;
    if (focused !== null && focused.matches("#history_chat .chat_group > .chat_message")) return focused;
    const caret = window.getSelection().focusNode;
    const held = caret === null ? null : MenuBlock(caret);
    if (held !== null) return held;
    if (Shown(clicked_block) !== null) return clicked_block;
    const panel = document.getElementById("history_chat");
    if (focused === null || !panel.contains(focused)) return null;
    const view = ChatBar().getScrollElement().getBoundingClientRect();
    const top = document.elementFromPoint(view.left + TOP_BLOCK_INSET_PX, view.top + TOP_BLOCK_INSET_PX);
    return top === null ? null : MenuBlock(top);
}

function MenuKeyPressed(event) {
    const menuKey = event.key === "ContextMenu" || (event.key === "F10" && event.shiftKey && !event.ctrlKey && !event.altKey);
    if (!menuKey) return;
    key_block = KeysBlock();
    if (key_block !== null) FocusBlock(key_block, false);
}

function MenuOpened(event) {
    const handlers = window.webkit && window.webkit.messageHandlers;
    if (!handlers || !handlers.reader_menu) return;
    let block = menu_by_pointer ? null : Shown(key_block);
    if (block === null) block = MenuBlock(event.target);
    menu_by_pointer = false;
    key_block = null;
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

// The page about the speaker of the block of the last menu ("About NAME",
// velmora_shell.showMenuBlockCharacter).
export function ShowMenuBlockCharacter() {
    const entry = menu_block_record >= 0 ? ShownEntryOf(menu_block_record) : null;
    if (entry !== null) OpenKind("character", entry.speaker);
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
        if (event.button === 0) clicked_block = MenuBlock(event.target);
    }, true);
    document.addEventListener("keydown", MenuKeyPressed, true);
    document.addEventListener("contextmenu", MenuOpened);
}
