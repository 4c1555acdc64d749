// Opens the shipped script, ahead of the bundled modules: the names that the
// page shares with its other scripts (main.js) and the benchmark's reference
// redraw, as lexical globals. `history` has to be one: a `var` of that name
// would land on the window's own read-only `history` property, and assigning
// the log to it would silently keep the browser's History object. Only page_data.js
// reads or writes them.
"use strict";
/* exported locations, history, chat_bar, day, player_location, player_player */

// Loaded data, null until its file has arrived.
let locations = null;
let history = null;
let chat_bar = null;

// The day shown and the two lists' choices ("-" is 0).
let day = 12;
let player_location = 0;
let player_player = 0;
