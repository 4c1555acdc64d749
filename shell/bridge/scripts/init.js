// The bridge's page side: the pattern, the callback registry, invoke with its
// queue, the path converter and the event listener registry.
(function () {
    "use strict";
    const bridge = window.__VELMORA_BRIDGE__;
    const define = (name, value) =>
        Object.defineProperty(bridge, name, { value, enumerable: true, writable: false, configurable: false });

    define("pattern", Object.freeze({ pattern: "@PATTERN@" }));

    // Callbacks by unsigned 32-bit identifier, drawn from the page's crypto source.
    const callbacks = new Map();
    function freshId() {
        const slot = new Uint32Array(1);
        do crypto.getRandomValues(slot); while (callbacks.has(slot[0]));
        return slot[0];
    }
    function register(callback, once = false) {
        const id = freshId();
        callbacks.set(id, once ? (value) => { callbacks.delete(id); return callback(value); } : callback);
        return id;
    }
    function unregister(id) {
        callbacks.delete(id);
    }
    function run(id, value) {
        const callback = callbacks.get(id);
        if (callback) callback(value);
        else console.warn("velmora: no callback " + id + " for a bridge reply");
    }
    define("callbacks", Object.freeze({ register, unregister, run, has: (id) => callbacks.has(id) }));

    // The plain pattern: each message goes straight to the transport.
    define("postMessage", (message) => bridge.sendToNative(message));

    // Calls made before the bridge function exists wait here, in order.
    const queue = [];
    function flushQueue() {
        if (typeof bridge.postMessage !== "function") {
            setTimeout(flushQueue, 50);
            return;
        }
        while (queue.length > 0) bridge.postMessage(queue.shift());
    }
    function send(message) {
        if (typeof bridge.postMessage === "function" && queue.length === 0) {
            bridge.postMessage(message);
            return;
        }
        queue.push(message);
        if (queue.length === 1) setTimeout(flushQueue, 50);
    }

    function invoke(cmd, payload = {}, options) {
        return new Promise((resolve, reject) => {
            const callback = register((value) => { unregister(error); resolve(value); }, true);
            const error = register((value) => { unregister(callback); reject(value); }, true);
            send({ cmd, callback, error, payload, options });
        });
    }
    define("invoke", invoke);

    // A file path as a URL of a private scheme.
    define("convertFileSrc", (path, protocol = "asset") => protocol + "://localhost/" + encodeURIComponent(path));

    // Event listeners of this page: event name -> listener id -> callback id.
    const listeners = new Map();
    function listen(event, handler) {
        const callbackId = register(handler);
        return invoke("plugin:event|listen", { event, handler: callbackId }).then(
            (eventId) => {
                if (!listeners.has(event)) listeners.set(event, new Map());
                listeners.get(event).set(eventId, callbackId);
                return eventId;
            },
            (failure) => { unregister(callbackId); throw failure; });
    }
    function unlisten(event, eventId) {
        const ofEvent = listeners.get(event);
        if (ofEvent && ofEvent.has(eventId)) {
            unregister(ofEvent.get(eventId));
            ofEvent.delete(eventId);
        }
        return invoke("plugin:event|unlisten", { event, eventId });
    }
    define("events", Object.freeze({
        listen,
        unlisten,
        count: (event) => (listeners.has(event) ? listeners.get(event).size : 0),
    }));
})();
