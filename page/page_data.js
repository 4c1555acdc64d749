// The one module that touches the page's shared lexical globals (declared by
// prologue.js) and the translation table of main.js: other scripts and the
// benchmark's reference redraw read and set them by name, so they keep live
// values here rather than copies.
/* global locations:writable, history:writable, chat_bar:writable */
/* global day:writable, player_location:writable, player_player:writable, translation */
/* global TranslationText */

export function Log() {
    return history;
}

export function SetLog(log) {
    history = log;
}

export function Catalogue() {
    return locations;
}

export function SetCatalogue(catalogue) {
    locations = catalogue;
}

export function Table() {
    return translation;
}

// The table's text under `key`, or undefined when it has none.
export function TableText(key) {
    return TranslationText(key);
}

export function ChatBar() {
    return chat_bar;
}

export function SetChatBar(bar) {
    chat_bar = bar;
}

// The view's day and lists, as the day buttons and the lists set them.
export const choices = {
    get day() { return day; },
    set day(value) { day = value; },
    get location() { return player_location; },
    set location(value) { player_location = value; },
    get player() { return player_player; },
    set player(value) { player_player = value; },
};
