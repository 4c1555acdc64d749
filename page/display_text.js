// Texts of the log are escaped HTML whose only markup is "<br>". They are
// shown as lines of plain text: split at each "<br>", and in each line the
// character references decoded as an HTML parser decodes them in text. Any
// other tag-like text stays literal, and the lines go into the page as text
// nodes, never as markup. Pure but for the rare line that needs a real
// parser, which uses an inert document of the page.

export function DisplayLines(text) {
    const lines = text.split("<br>");
    for (let i = 0; i < lines.length; i++) lines[i] = DecodeReferences(lines[i]);
    return lines;
}

// A field's line feed shows as a blank, the lines apart as line breaks.
export function ShownLines(lines) {
    return lines.map(function (line) { return line.replace(/\n/g, " "); }).join("\n");
}

// The log writes five references, each with its semicolon; those decode the
// same wherever they stand, and so does an "&" that can begin no reference
// ("& ", "&##039;"). Anything else ("&copy;", "&#x41;", "&amp" without its
// semicolon) and the characters that the parser rewrites in text (carriage
// return, NUL) go to a real HTML parser, so that the result is always the
// parser's own.
const LOG_REFERENCE = /&(quot;|amp;|lt;|gt;|#0*39;)?/g;
const LOG_REFERENCE_TEXT = { "quot;": "\"", "amp;": "&", "lt;": "<", "gt;": ">" };

function DecodeReferences(line) {
    const rewritten = /[\r\0]/.test(line);
    if (!rewritten && line.indexOf("&") < 0) return line;
    let parserNeeded = rewritten;
    const decoded = line.replace(LOG_REFERENCE, function (match, name, offset) {
        if (name !== undefined) return name.charAt(0) === "#" ? "'" : LOG_REFERENCE_TEXT[name];
        if (CanBeginReference(line, offset + 1)) parserNeeded = true;
        return match;
    });
    return parserNeeded ? ParseText(line) : decoded;
}

// Whether the "&" just before `at` could begin a reference, judged by what
// follows it: a letter or digit, or "#" and then a digit or "x".
function CanBeginReference(text, at) {
    const next = text.charAt(at);
    if (next === "#") return /[0-9Xx]/.test(text.charAt(at + 1));
    return /[0-9A-Za-z]/.test(next);
}

// The text that the HTML parser makes of `line` in an element's content.
// The parse happens in an inert document, and every "<" is escaped first, so
// that no element can form: the parser only decodes references.
let inert_document = null;

function ParseText(line) {
    if (inert_document === null) inert_document = document.implementation.createHTMLDocument("");
    const body = inert_document.body;
    body.innerHTML = line.replace(/</g, "&lt;");
    const text = body.textContent;
    body.textContent = "";
    return text;
}
