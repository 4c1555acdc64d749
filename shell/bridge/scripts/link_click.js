// Opens links meant for a new window, or clicked with Ctrl or Shift, with the
// desktop's default handler when they lead away from this page's origin.
(function () {
    "use strict";
    const bridge = window.__VELMORA_BRIDGE__;
    const openedSchemes = new Set(["http:", "https:", "mailto:", "tel:"]);

    function nearestAnchor(event) {
        return event.composedPath().find((node) => node instanceof HTMLAnchorElement) || null;
    }

    // scheme and host: "mailto:" links have no host and never match a page.
    function sameOrigin(url) {
        return url.protocol === window.location.protocol && url.host === window.location.host;
    }

    window.addEventListener("click", (event) => {
        if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
        const anchor = nearestAnchor(event);
        if (!anchor || !anchor.hasAttribute("href")) return;
        if (anchor.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
        let url;
        try {
            url = new URL(anchor.href);
        } catch {
            return;
        }
        if (sameOrigin(url) || !openedSchemes.has(url.protocol)) return;
        event.preventDefault();
        bridge.invoke("plugin:opener|open_url", { url: anchor.href }).catch(() => {});
    });
})();
