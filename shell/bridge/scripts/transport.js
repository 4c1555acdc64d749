// Carries bridge calls to the native side. The shell renders this script once
// per run with the bridge key; the key lives only in this closure.
//
// First channel: a POST on ipc://localhost/<command> with the callback
// identifiers and the key in headers. If the scheme is blocked (the request
// fails outright) the transport warns once, switches for good to the script
// message handler "ipc" and resends; replies on that channel arrive as scripts
// that the native side evaluates.
(function () {
    "use strict";
    const key = "@BRIDGE_KEY@";
    const osName = "@OS_NAME@";
    const bridge = window.__VELMORA_BRIDGE__;

    // Taken now, before any page script can replace them and read the key.
    const fetchNative = window.fetch.bind(window);
    const stringify = JSON.stringify;
    const encode = encodeURIComponent;
    // So is every maker and test of byte arrays: a body is always a string or a
    // genuine Uint8Array, whatever the page has put in their place (a Blob body
    // would crash the engine's side of the scheme).
    const Bytes = Uint8Array;
    const bytesFrom = Uint8Array.from.bind(Uint8Array);
    const isView = ArrayBuffer.isView;
    const isArray = Array.isArray;
    const BufferType = ArrayBuffer;
    const messageHandler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc;
    const postToHandler = messageHandler && messageHandler.postMessage.bind(messageHandler);

    // The headers that the native side reads (bridge_call.h), in single quotes
    // as the shell's unit test looks for each of them.
    /* eslint-disable quotes */
    const CALLBACK_HEADER = 'velmora-callback';
    const ERROR_HEADER = 'velmora-error';
    const KEY_HEADER = 'velmora-key';
    const STATUS_HEADER = 'velmora-status';
    /* eslint-enable quotes */

    let schemeBlocked = false;

    // Raw bytes: an ArrayBuffer, a typed-array view, or a non-empty plain array
    // of integers 0 to 255. Anything else travels as JSON text.
    function bytesOf(payload) {
        if (payload instanceof BufferType) return new Bytes(payload);
        if (isView(payload)) return new Bytes(payload.buffer, payload.byteOffset, payload.byteLength);
        if (isArray(payload) && payload.length > 0 &&
            payload.every((b) => Number.isInteger(b) && b >= 0 && b <= 255)) {
            return bytesFrom(payload);
        }
        return null;
    }

    // Objects that carry the key have no prototype, so that no setter, getter
    // or toJSON that a page puts on Object.prototype ever sees them.
    function extraHeaders(options) {
        const headers = Object.create(null);
        if (options && options.headers) {
            new Headers(options.headers).forEach((value, name) => { headers[name] = value; });
        }
        return headers;
    }

    function deliver(id, value) {
        bridge.callbacks.run(id, value);
    }

    function readReply(response) {
        const type = (response.headers.get("content-type") || "").split(";")[0].trim();
        if (type === "application/json") return response.json();
        if (type === "application/octet-stream") return response.arrayBuffer();
        return response.text();
    }

    function sendByScheme(message) {
        const bytes = bytesOf(message.payload);
        const headers = extraHeaders(message.options);
        headers["Content-Type"] = bytes ? "application/octet-stream" : "application/json";
        headers[CALLBACK_HEADER] = String(message.callback);
        headers[ERROR_HEADER] = String(message.error);
        headers[KEY_HEADER] = key;
        const body = bytes || (stringify(message.payload === undefined ? null : message.payload) ?? "null");
        const init = { __proto__: null, method: "POST", body, headers };
        fetchNative("ipc://localhost/" + encode(message.cmd), init).then(
            (response) => {
                const ok = response.headers.get(STATUS_HEADER) === "ok";
                readReply(response).then(
                    (value) => deliver(ok ? message.callback : message.error, value),
                    (failure) => deliver(message.error, String(failure)));
            },
            (failure) => {
                if (!schemeBlocked) {
                    schemeBlocked = true;
                    console.warn("velmora: the ipc scheme failed, using the message handler from now on:", failure);
                }
                sendByHandler(message);
            });
    }

    function sendByHandler(message) {
        if (!postToHandler) {
            deliver(message.error, "the bridge has no channel to the native side");
            return;
        }
        const bytes = bytesOf(message.payload);
        const payload = bytes ? Array.from(bytes) : (message.payload === undefined ? null : message.payload);
        // Written field by field: the page's payload is serialised on its own and
        // never in the same object as the key.
        postToHandler('{"cmd":' + stringify(String(message.cmd)) +
            ',"callback":' + stringify(message.callback) +
            ',"error":' + stringify(message.error) +
            ',"payload":' + (stringify(payload) ?? "null") +
            ',"bytes":' + (bytes !== null) +
            ',"headers":' + stringify(extraHeaders(message.options)) +
            ',"key":' + stringify(key) + "}");
    }

    function sendToNative(message) {
        if (schemeBlocked) sendByHandler(message);
        else sendByScheme(message);
    }

    const fixed = (value) => ({ value, enumerable: true, writable: false, configurable: false });
    Object.defineProperty(bridge, "osName", fixed(osName));
    Object.defineProperty(bridge, "sendToNative", fixed(sendToNative));
})();
