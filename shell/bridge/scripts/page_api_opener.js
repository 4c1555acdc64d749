// The link opener's section of the global page API: window.velmora.opener.
(function () {
    "use strict";
    const invoke = window.__VELMORA_BRIDGE__.invoke;
    const withProgram = (args, program) => (program === undefined ? args : Object.assign(args, { with: program }));
    Object.defineProperty(window.velmora, "opener", {
        value: Object.freeze({
            openUrl: (url, program) => invoke("plugin:opener|open_url", withProgram({ url }, program)),
            openPath: (path, program) => invoke("plugin:opener|open_path", withProgram({ path }, program)),
            revealItemInDir: (paths) =>
                invoke("plugin:opener|reveal_item_in_dir", { paths: typeof paths === "string" ? [paths] : paths }),
        }),
        enumerable: true,
        writable: false,
        configurable: false,
    });
})();
