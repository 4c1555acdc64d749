"""The page's entry file and the web pages that the program saves, checked
by the Nu Html Checker (vnu.jar from the npm registry's vnu-jar, run with
the system's Java): no error, no warning, no message at all. The saved
pages are made by the real program from its command line, as a reader's
script would make them."""

import json
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
VNU = ROOT / "node_modules/vnu-jar/build/dist/vnu.jar"
EXECUTABLE = None  # from the command line
JAVA = None

# A day, and a search across days (with its day lines).
SAVED_VIEWS = ["view=15", "view=all&q=lifeboat"]


def checker_messages(*files):
    """The checker's messages for `files`, each as "file: type: message"."""
    run = subprocess.run([JAVA, "-jar", str(VNU), "--format", "json", *map(str, files)],
                         capture_output=True, text=True, timeout=300)
    report = json.loads(run.stderr)
    return ["%s:%s: %s: %s" % (Path(m.get("url", "")).name, m.get("lastLine", "?"),
                               m.get("subType", m["type"]), m["message"]) for m in report["messages"]]


class HtmlValidity(unittest.TestCase):
    def test_the_entry_page_has_no_message(self):
        self.assertEqual(checker_messages(ROOT / "src/index.html"), [])

    def test_the_saved_pages_have_no_message(self):
        with tempfile.TemporaryDirectory() as folder:
            saved = []
            for k, view in enumerate(SAVED_VIEWS):
                target = Path(folder) / ("view%d.html" % k)
                run = subprocess.run([EXECUTABLE, "--save", str(target), "--view", view],
                                     capture_output=True, text=True, timeout=120)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertIn("<h1>", target.read_text())
                saved.append(target)
            self.assertIn('<h2 class="day">', saved[1].read_text())
            self.assertEqual(checker_messages(*saved), [])

    def test_the_checker_finds_what_is_wrong(self):
        # The check can fail: a label on a plain span and a stray end tag.
        with tempfile.NamedTemporaryFile("w", suffix=".html") as page:
            page.write('<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>t</title></head>'
                       '<body><span aria-label="x">y</span></p></body></html>\n')
            page.flush()
            self.assertEqual(len(checker_messages(page.name)), 2)


if __name__ == "__main__":
    EXECUTABLE = sys.argv.pop(1)
    JAVA = sys.argv.pop(1)
    unittest.main(verbosity=2)
