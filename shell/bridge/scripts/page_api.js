// The global page API: window.velmora, a structured face of the bridge with
// one section per command group of the shell. Each section calls `invoke`
// with the group's commands; the link opener's script adds `opener`.
(function () {
    "use strict";
    const bridge = window.__VELMORA_BRIDGE__;
    const invoke = bridge.invoke;
    const api = {};
    const define = (target, name, value) =>
        Object.defineProperty(target, name, { value, enumerable: true, writable: false, configurable: false });

    // A function per command name: group.commandName(args) -> promise.
    function groupSection(group, commands, extra = {}) {
        const section = {};
        for (const [method, command] of Object.entries(commands)) {
            section[method] = (args = {}) => invoke("plugin:" + group + "|" + command, args);
        }
        return Object.freeze(Object.assign(section, extra));
    }

    define(api, "core", Object.freeze({
        invoke,
        convertFileSrc: bridge.convertFileSrc,
        isShell: () => window.__VELMORA_SHELL__ === true,
        transformCallback: (callback, once = false) => bridge.callbacks.register(callback, once),
    }));

    define(api, "app", Object.freeze({
        getName: () => invoke("plugin:app|name"),
        getVersion: () => invoke("plugin:app|version"),
        getIdentifier: () => invoke("plugin:app|identifier"),
        getPackageKind: () => invoke("plugin:app|package_kind"),
        getShellVersion: () => invoke("plugin:app|shell_version"),
    }));

    // Events among the shell's pages. listen resolves to a function that stops
    // listening; once listens for a single delivery.
    function listen(event, handler) {
        return bridge.events.listen(event, handler).then((eventId) => () => bridge.events.unlisten(event, eventId));
    }
    function once(event, handler) {
        let stop = null;
        let done = false;
        return listen(event, (message) => {
            if (done) return;
            done = true;
            if (stop) stop();
            handler(message);
        }).then((unlisten) => {
            stop = unlisten;
            if (done) unlisten();
            return unlisten;
        });
    }
    define(api, "event", Object.freeze({
        listen,
        once,
        emit: (event, payload) => invoke("plugin:event|emit", { event, payload }),
        emitTo: (target, event, payload) => invoke("plugin:event|emit_to", { target, event, payload }),
    }));

    const metadata = bridge.metadata;
    define(api, "window", groupSection("window", {
        labels: "labels", title: "title", isFullscreen: "is_fullscreen", isMaximized: "is_maximized",
        isMinimized: "is_minimized", isFocused: "is_focused", isVisible: "is_visible", innerSize: "inner_size",
        outerSize: "outer_size", innerPosition: "inner_position", outerPosition: "outer_position",
        scaleFactor: "scale_factor", theme: "theme", currentMonitor: "current_monitor",
        primaryMonitor: "primary_monitor", availableMonitors: "available_monitors",
    }, { getCurrent: () => Object.freeze({ label: metadata.currentWindow.label }) }));

    define(api, "webview", groupSection("webview", {
        allLabels: "all_labels", position: "position", size: "size", url: "url",
    }, {
        getCurrent: () => Object.freeze({
            label: metadata.currentWebview.label,
            windowLabel: metadata.currentWebview.windowLabel,
        }),
    }));

    define(api, "path", groupSection("path", {
        knownDirectory: "known_directory", resolve: "resolve", normalize: "normalize", join: "join",
        dirname: "dirname", basename: "basename", extname: "extname", isAbsolute: "is_absolute",
    }, { convertFileSrc: bridge.convertFileSrc }));

    define(api, "image", groupSection("image", {
        create: "new", fromBytes: "from_bytes", rgba: "rgba", size: "size", toPng: "to_png",
    }));

    define(api, "menu", groupSection("menu", {
        create: "new", append: "append", prepend: "prepend", insert: "insert", remove: "remove",
        removeAt: "remove_at", clear: "clear", items: "items", itemCount: "item_count", get: "get", popup: "popup",
        createDefault: "create_default", setAsAppMenu: "set_as_app_menu", setAsWindowMenu: "set_as_window_menu",
        text: "text", setText: "set_text", isEnabled: "is_enabled", setEnabled: "set_enabled",
        isChecked: "is_checked", setChecked: "set_checked", setAccelerator: "set_accelerator", setIcon: "set_icon",
    }));

    define(api, "resources", groupSection("resources", { close: "close" }));

    define(api, "tray", groupSection("tray", {
        create: "new", getById: "get_by_id", removeById: "remove_by_id", setIcon: "set_icon", setMenu: "set_menu",
        setTooltip: "set_tooltip", setTitle: "set_title", setVisible: "set_visible", isVisible: "is_visible",
        setIconAsTemplate: "set_icon_as_template", setMenuOnLeftClick: "set_menu_on_left_click",
    }));

    // Texts as UTF-8 in a Uint8Array: appendText(bytes) keeps a part,
    // writeText(bytes) puts the parts kept and its own on the clipboard.
    define(api, "clipboard", groupSection("clipboard", { appendText: "append_text", writeText: "write_text" }));

    // The reader's bookmarks and reading position, kept in the reader's
    // data folder; each change resolves to the list as it now stands.
    define(api, "bookmarks", groupSection("bookmarks", {
        list: "list", add: "add", restore: "restore", remove: "remove", setNote: "set_note",
        position: "position", keepPosition: "keep_position",
    }));

    // Not frozen: the link opener's script adds its section.
    define(window, "velmora", api);
})();
