// Opens src/index.html in jsdom as the web view would show it: served at
// velmora://localhost/, its scripts and style sheets read from src/, the
// page's script bundled from its modules as the build bundles it, and the
// libraries from node_modules under the names that the build gives them.
// Data requests go to a scripted XMLHttpRequest that the test answers.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { JSDOM, ResourceLoader, VirtualConsole } from "jsdom";
import { bundlePage } from "../../tools/pagebundle/bundle.mjs";

// The page must read the game clock in UTC; an odd local zone shows it when not.
process.env.TZ = "Pacific/Chatham";

const ROOT = fileURLToPath(new URL("../../", import.meta.url));
export const PAGE_URL = "velmora://localhost/";

const LIBRARIES = {
  "/js/libs/jquery-3.7.0.min.js": "node_modules/jquery/dist/jquery.min.js",
  "/js/libs/mobile-detect.js": "node_modules/mobile-detect/mobile-detect.js",
  "/js/libs/simplebar.min.js": "node_modules/simplebar/dist/simplebar.min.js",
  "/css/lib/simplebar.css": "node_modules/simplebar/dist/simplebar.css",
};

export function pageSource() {
  return readFileSync(ROOT + "src/index.html", "utf8");
}

// The option values of a list as the page file holds them; the data
// generator rewrites both lists, so tests take their ids from here.
export function listValues(id) {
  const html = pageSource();
  const start = html.indexOf(`<select id="${id}">`);
  const list = html.slice(start, html.indexOf("</select>", start));
  return [...list.matchAll(/<option value="([^"]*)"/g)].map((m) => m[1]);
}

let bundled = null;

class PageFiles extends ResourceLoader {
  fetch(url) {
    const path = new URL(url).pathname;
    if (path === "/js/history.js") return Promise.resolve(Buffer.from(bundled ??= bundlePage()));
    try {
      return Promise.resolve(readFileSync(ROOT + (LIBRARIES[path] ?? "src" + path)));
    } catch (error) {
      return Promise.reject(error);
    }
  }
}

// jsdom lays nothing out; SimpleBar asks for a scrollbar pseudo-element style
// that jsdom does not compute. That report is not a fault of the page.
const LAYOUT_GAPS = /^Not implemented: window\.getComputedStyle\(elt, pseudoElt\)/;

// jsdom lays nothing out and has no IntersectionObserver. With
// `{ sightings: true }` the page gets a stand-in whose observers only record
// what they watch; the test then tells them when a group comes into view.
class RecordingIntersectionObserver {
  constructor(callback, options) {
    this.callback = callback;
    this.options = options;
    this.targets = new Set();
  }
  observe(target) {
    this.targets.add(target);
  }
  unobserve(target) {
    this.targets.delete(target);
  }
  disconnect() {
    this.targets.clear();
  }
}

// `shell(window)`, when given, runs before the page's scripts: it may put
// there what the application's injected scripts would (window.velmora).
export async function openPage({ sightings = false, url = PAGE_URL, shell = null } = {}) {
  const requests = [];
  const observers = [];
  const logs = [];
  const errors = [];

  // Only what the page may rely on: open, send, status, responseText and a
  // load callback that receives the finished request as `this`.
  class ScriptedRequest {
    constructor() {
      this.status = 0;
      this.responseText = "";
      this.onload = null;
      this.headers = {};
      this.answered = false;
    }
    open(method, url, async = true) {
      Object.assign(this, { method, url, async });
    }
    setRequestHeader(name, value) {
      this.headers[name] = value;
    }
    send(body = null) {
      this.body = body;
      requests.push(this);
    }
  }

  const virtualConsole = new VirtualConsole();
  virtualConsole.on("log", (...args) => logs.push(args));
  virtualConsole.on("error", (...args) => errors.push(args.join(" ")));
  virtualConsole.on("jsdomError", (error) => {
    if (!LAYOUT_GAPS.test(error.message)) errors.push(error.stack ?? error.message);
  });

  let loaded;
  const load = new Promise((resolve) => (loaded = resolve));
  const dom = new JSDOM(pageSource(), {
    url,
    runScripts: "dangerously",
    resources: new PageFiles(),
    pretendToBeVisual: true,
    virtualConsole,
    beforeParse(window) {
      window.XMLHttpRequest = ScriptedRequest;
      if (shell !== null) shell(window);
      if (sightings) {
        window.IntersectionObserver = class extends RecordingIntersectionObserver {
          constructor(callback, options) {
            super(callback, options);
            observers.push(this);
          }
        };
      }
      window.addEventListener("load", () => loaded());
    },
  });
  await load;
  await new Promise((resolve) => setImmediate(resolve));

  const window = dom.window;
  const document = window.document;
  const byId = (id) => document.getElementById(id);

  return {
    window,
    document,
    byId,
    requests,
    logs,
    errors,
    // Reads or changes the page's variables, which are lexical globals.
    evaluate: (code) => window.eval(code),
    // Answers the one open request for `url`, as the engine would: status and
    // text first, then the load callback with the request as `this`.
    respond(url, status, text) {
      const open = requests.filter((r) => r.url === url && !r.answered);
      if (open.length !== 1) {
        throw new Error(`expected one open request for ${url}, found ${open.length}`);
      }
      const request = open[0];
      request.answered = true;
      request.status = status;
      request.responseText = text;
      if (request.onload) request.onload.call(request, new window.ProgressEvent("load"));
    },
    requestedUrls: () => requests.map((r) => r.url),
    // The scroll area's content element, where every redraw writes.
    panel: () => window.velmora_page.panel(),
    // The message blocks in panel order. The panel holds them in wrapper
    // groups (div.chat_group), which hold nothing else.
    blocks() {
      return [...this.panel().children].flatMap((group) => {
        if (!group.matches("div.chat_group")) throw new Error(`not a group in the panel: ${group.outerHTML}`);
        return [...group.children].map((block) => {
          if (!block.matches("div.chat_message")) throw new Error(`not a block in a group: ${block.outerHTML}`);
          return block;
        });
      });
    },
    // The wrapper groups of the panel, in order.
    groups() {
      return [...this.panel().children];
    },
    // Tells the observers that watch `element` that it came into view.
    sight(element) {
      for (const observer of observers.filter((o) => o.targets.has(element))) {
        const box = { top: 0, bottom: 0, left: 0, right: 0, width: 0, height: 0 };
        observer.callback([{ target: element, isIntersecting: true, boundingClientRect: box, rootBounds: box }], observer);
      }
    },
    // Resolves once the page has no work left in slices: the rest of a draw,
    // the decoding of the log and the console reports that wait for it.
    async settled() {
      for (let turn = 0; window.velmora_page.busy(); turn++) {
        if (turn === 10000) throw new Error("the page keeps working");
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
    },
    messageShown() {
      return byId("error").style.display === "block" && byId("error_close").style.display === "block";
    },
    click(element) {
      element.dispatchEvent(new window.MouseEvent("click", { bubbles: true }));
    },
    choose(listId, value) {
      const list = byId(listId);
      list.value = String(value);
      if (list.value !== String(value)) throw new Error(`${listId} has no option ${value}`);
      list.dispatchEvent(new window.Event("change", { bubbles: true }));
    },
    dayButton: (label) => document.querySelector(`.deck_button[data-day="${label}"]`),
    close() {
      window.close();
    },
  };
}

// The page with its three files answered, the chat log made of `entries`
// (see logFile), and its background work done.
export async function openLoadedPage(entries, options = {}) {
  const page = await openPage(options);
  page.respond("json/translate.json", 200, translationFile());
  page.respond("json/locations.json", 200, catalogueFile());
  page.respond("json/history.json", 200, logFile(entries));
  await page.settled();
  return page;
}

// ---- Data files in their stored forms -----------------------------------

// The inner text of a chat-log entry as the game wrote it: values put between
// quotes as they are, without JSON escaping; a number id stays bare.
export function storedMessage({ id, name, locationId, message, color }) {
  const location = typeof locationId === "number" ? String(locationId) : `"${locationId}"`;
  return `{"id":"${id}","name":"${name}","locationId":${location},"message":"${message}","color":"${color}"}`;
}

// The chat log file: a line feed, then the array of entries with string
// ids and times; each entry is [time, message fields] or [time, raw value].
export function logFile(entries) {
  const records = entries.map(([time, message], i) => ({
    id: String(i + 1),
    time: String(time),
    message: typeof message === "object" && message !== null ? storedMessage(message) : message,
  }));
  return "\n" + JSON.stringify(records);
}

export const TRANSLATION = {
  REQUEST_ERROR: "Request error.",
  LOCATION_1: "Loading area",
  LOCATION_11: "D Deck Reception Room",
  LOCATION_117: "Midship Ward",
  CABIN_17: "Medical Officers-20",
};

export const CATALOGUE = [
  { id: "1", name: "LOCATION_1", parent_location: "southampton" },
  { id: "11", name: "LOCATION_11", parent_location: "velmora" },
  { id: "162", name: "LOCATION_117", parent_location: "velmora" },
  { id: 1017, name: "CABIN_17", parent_location: "velmora" },
  { id: 2004, name: "16C", board: "420", parent_location: "lifeboat", deck: "boat_deck" },
];

export const translationFile = (table = TRANSLATION) =>
  "\n{\n" + Object.entries(table).map(([k, v]) => `    "${k}": ${JSON.stringify(v)}`).join(",\n") + "\n}";
export const catalogueFile = (records = CATALOGUE) => "\n" + JSON.stringify(records);
