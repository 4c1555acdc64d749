// Bundles the page's modules (page/) into its one shipped script,
// js/history.js of the page root: the prologue's shared globals, then the
// modules in one function scope, from page/start.js down. Run by the build
// with the output path; imported by the page tests, which load the same
// script into jsdom.
import { readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { buildSync } from "esbuild";

const PAGE = fileURLToPath(new URL("../../page/", import.meta.url));

// The shipped script's text.
export function bundlePage() {
  const result = buildSync({
    entryPoints: [PAGE + "start.js"],
    bundle: true,
    format: "iife",
    // The modules read the prologue's globals and those of main.js by name.
    banner: { js: readFileSync(PAGE + "prologue.js", "utf8") },
    charset: "utf8",
    legalComments: "none",
    logLevel: "silent",
    write: false,
  });
  return result.outputFiles[0].text;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  if (process.argv.length !== 3) {
    console.error("usage: bundle.mjs OUTPUT");
    process.exit(2);
  }
  writeFileSync(process.argv[2], bundlePage());
}
