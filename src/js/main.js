// Requests, the translation table and the message box, shared by the page
// scripts that follow this one.
"use strict";
// Called by the page's own script (js/history.js, bundled from page/), which
// the page loads after this file.
/* exported SendRequest, ResponseJson, InitTranslate, TranslationText, ShowMessage, ErrorHandlerRegister */

// The game's wording (json/translate.json), null until it has loaded.
let translation = null;

// Shown instead of a message from the table when the table itself is missing.
const TRANSLATION_ERROR =
    "Ошибка загрузки перевода страницы.<br>Error loading page translation.";

// One GET request without body, extra headers or time-out. `handler` runs
// once the whole answer has arrived, whatever its status, with the finished
// request as `this`; a request that ends without an answer calls nothing.
function SendRequest(url, handler) {
    const request = new XMLHttpRequest();
    request.open("GET", url, true);
    request.onload = handler;
    request.send();
}

// An answer counts when its status is 200 and it carries text.
function RequestSucceeded(request) {
    return request.status === 200 &&
        typeof request.responseText === "string" && request.responseText !== "";
}

// The decoded body of a successful answer, or undefined when the request
// failed or its text is not JSON.
function ResponseJson(request) {
    if (!RequestSucceeded(request)) return undefined;
    try {
        return JSON.parse(request.responseText);
    } catch (error) {
        return undefined;
    }
}

// A table that arrives broken (not JSON, or JSON that is not an object) is
// treated as a table that did not arrive: the same message, and the chain
// goes on without it.
function InitTranslate(data) {
    const table = ResponseJson(data);
    if (table !== null && typeof table === "object" && !Array.isArray(table)) {
        translation = table;
    } else {
        ShowMessage(TRANSLATION_ERROR);
    }
}

// The text of a key of the translation table, or undefined when the table is
// missing or holds no text (or an empty one) under that key.
function TranslationText(key) {
    if (translation === null || !Object.prototype.hasOwnProperty.call(translation, key)) {
        return undefined;
    }
    const text = translation[key];
    return typeof text === "string" && text !== "" ? text : undefined;
}

// Puts `text` into the box as markup: only the page's own texts come here.
// A second call replaces the text; the box stays open.
function ShowMessage(text) {
    document.getElementById("error_text").innerHTML = text;
    document.getElementById("error").style.display = "block";
    document.getElementById("error_close").style.display = "block";
}

function CloseMessage() {
    document.getElementById("error").style.display = "none";
    document.getElementById("error_close").style.display = "none";
}

// The dark layer around the box is its close control; the box sits above the
// layer, so a click inside the box never reaches it.
function ErrorHandlerRegister() {
    document.getElementById("error_close").addEventListener("click", CloseMessage);
}
