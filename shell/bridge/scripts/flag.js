// Tells a page that it runs inside the Velmora desktop shell, and creates the
// bridge object that the scripts after this one fill in.
(function () {
    "use strict";
    const fixed = (value) => ({ value, enumerable: true, writable: false, configurable: false });
    Object.defineProperty(window, "__VELMORA_SHELL__", fixed(true));
    const bridge = {};
    Object.defineProperty(bridge, "plugins", fixed({}));
    Object.defineProperty(window, "__VELMORA_BRIDGE__", fixed(bridge));
})();
