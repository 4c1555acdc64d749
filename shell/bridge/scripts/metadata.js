// The labels of the window and web view that hold this page.
(function () {
    "use strict";
    const windowLabel = "@WINDOW_LABEL@";
    const webviewLabel = "@WEBVIEW_LABEL@";
    Object.defineProperty(window.__VELMORA_BRIDGE__, "metadata", {
        value: Object.freeze({
            currentWindow: Object.freeze({ label: windowLabel }),
            currentWebview: Object.freeze({ windowLabel, label: webviewLabel }),
        }),
        enumerable: true,
        writable: false,
        configurable: false,
    });
})();
