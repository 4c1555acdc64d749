"""The page as a screen reader reaches it: the real program started on the
test display, its accessible tree read through AT-SPI (the accessibility
bus that at-spi2-core starts on the session bus), and the landmarks, the
headings, the controls, the panel and the status line found by their roles
and names."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
HISTORY = ROOT / "src/json/history.json"
EXECUTABLE = None  # from the command line

DAY_LABELS = ["%d of Nov." % day for day in range(12, 22)]


def first_speakers_of_day_twelve(count):
    """The names of the first messages of day 12, in log order, from the data."""
    names = []
    for record in json.loads(HISTORY.read_text()):
        if not record:
            break
        if (36000 + int(record["time"])) // 86400 != 0:
            continue
        # The page's repair of a stored message: line feeds dropped, backslashes kept.
        message = json.loads(record["message"].replace("\n", "").replace("\\", "\\\\"))
        names.append(message["name"].strip())
        if len(names) == count:
            break
    return names


def switch_accessibility_on():
    """Tells the toolkits on this session that a screen reader listens."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 10000, None)


def walk(node, depth=0):
    """Every accessible under `node`, in document order."""
    if node is None or depth > 60:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1)


def text_of(node):
    if "Text" not in node.get_interfaces():
        return ""
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def application_of(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


class AccessibleTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        switch_accessibility_on()
        env = dict(os.environ)
        env.pop("NO_AT_BRIDGE", None)
        # The reader's files in a scratch folder, never the account's.
        cls.data_home = tempfile.mkdtemp(prefix="velmora-a11y-data-")
        env["XDG_DATA_HOME"] = cls.data_home
        cls.program = subprocess.Popen([EXECUTABLE], env=env)
        try:
            cls.nodes = cls.wait_for_page()
        except BaseException:
            # unittest skips tearDownClass when this fails: the program would
            # outlive the test and hold its output open.
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.program.terminate()
        cls.program.wait(30)
        shutil.rmtree(cls.data_home, ignore_errors=True)

    @classmethod
    def wait_for_page(cls):
        """The program's accessibles once the panel shows messages."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            try:
                app = application_of(cls.program.pid)
                nodes = list(walk(app)) if app is not None else []
                if any(n.get_role() == Atspi.Role.STATUS_BAR and text_of(n).strip() for n in nodes):
                    return nodes
            except GLib.Error:
                # The page's accessibles come and go while it loads: a node
                # may be gone by the time it is asked for; walk again.
                pass
            time.sleep(0.5)
        raise AssertionError("the page's tree never showed a status line with text")

    def named(self, role):
        return [n.get_name() for n in self.nodes if n.get_role() == role]

    def landmark(self, xml_role):
        return [n for n in self.nodes if n.get_role() == Atspi.Role.LANDMARK
                and n.get_attributes().get("xml-roles") == xml_role]

    def press(self, name):
        button = next(n for n in walk(application_of(self.program.pid))
                      if n.get_role() == Atspi.Role.PUSH_BUTTON and n.get_name() == name)
        Atspi.Action.do_action(button, 0)

    def wait_for_status(self, pattern):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            status = [n for n in walk(application_of(self.program.pid)) if n.get_role() == Atspi.Role.STATUS_BAR]
            if status and re.match(pattern, text_of(status[0]).strip()):
                return
            time.sleep(0.3)
        raise AssertionError("the status line never read " + pattern)

    def current(self):
        """(name, aria-current) of the buttons that carry one, read afresh."""
        return [(n.get_name(), n.get_attributes()["current"]) for n in walk(application_of(self.program.pid))
                if n.get_role() == Atspi.Role.PUSH_BUTTON and "current" in n.get_attributes()]

    def test_one_main_landmark_holds_the_heading_the_named_controls_and_the_panel(self):
        mains = self.landmark("main")
        self.assertEqual(len(mains), 1)
        inside = list(walk(mains[0]))
        headings = [(n.get_name(), n.get_attributes().get("level")) for n in self.nodes
                    if n.get_role() == Atspi.Role.HEADING and n.get_attributes().get("level") == "1"]
        self.assertEqual(headings, [("Velmora Voyage - History 2025", "1")])
        self.assertIn("Velmora Voyage - History 2025",
                      [n.get_name() for n in inside if n.get_role() == Atspi.Role.HEADING])
        self.assertEqual([n.get_name() for n in self.landmark("navigation")], ["Choose what to read"])
        self.assertIn("Chat messages", [n.get_name() for n in inside])
        controls = [n.get_name() for n in walk(self.landmark("navigation")[0])]
        for name in DAY_LABELS + ["All days", "In location:", "From player:", "Search:"]:
            self.assertIn(name, controls)

    def test_the_day_shown_is_current_and_across_days_each_day_opens_with_a_heading(self):
        self.assertEqual(self.current(), [(DAY_LABELS[0], "date")])
        self.press("All days")
        try:
            self.wait_for_status(r"^All days · ")
            self.assertEqual(self.current(), [("All days", "true")])
            region = next(n for n in walk(application_of(self.program.pid)) if n.get_name() == "Chat messages")
            headings = [(text_of(n).strip(), n.get_attributes().get("level")) for n in walk(region)
                        if n.get_role() == Atspi.Role.HEADING]
            self.assertGreaterEqual(len(headings), 1)
            self.assertEqual(headings[0], ("— %s —" % DAY_LABELS[0], "2"))
        finally:
            self.press(DAY_LABELS[0])
            self.wait_for_status(r"^12 of Nov\. · ")
            # The redraws made the accessibles read at the start go away.
            type(self).nodes = self.wait_for_page()
        self.assertEqual(self.current(), [(DAY_LABELS[0], "date")])

    def test_days_and_all_days_are_buttons_with_their_text(self):
        buttons = self.named(Atspi.Role.PUSH_BUTTON)
        self.assertEqual([b for b in buttons if b in DAY_LABELS + ["All days"]], DAY_LABELS + ["All days"])

    def test_the_lists_and_the_field_carry_their_labels(self):
        self.assertEqual(self.named(Atspi.Role.COMBO_BOX), ["In location:", "From player:"])
        self.assertIn("Search:", self.named(Atspi.Role.ENTRY))

    def test_the_panel_is_a_labelled_region_whose_messages_read_in_order(self):
        regions = [n for n in self.nodes if n.get_name() == "Chat messages"]
        self.assertEqual(len(regions), 1)
        self.assertEqual(regions[0].get_attributes().get("xml-roles"), "region")
        # A block reads "(place, clock) name…"; the containers that hold it read the same.
        block = re.compile(r"^\([^)]*, \d\d:\d\d:\d\d\) ")

        def innermost(node):
            return not any(block.match(text_of(inner)) for inner in list(walk(node))[1:])

        blocks = [text_of(n) for n in walk(regions[0]) if block.match(text_of(n)) and innermost(n)]
        speakers = first_speakers_of_day_twelve(3)
        self.assertGreaterEqual(len(blocks), len(speakers))
        for text, name in zip(blocks, speakers):
            self.assertRegex(text, block.pattern + re.escape(name))

    def test_the_status_line_is_live_and_tells_the_count(self):
        status = [n for n in self.nodes if n.get_role() == Atspi.Role.STATUS_BAR]
        self.assertEqual(len(status), 1)
        self.assertRegex(text_of(status[0]).strip(), r"^12 of Nov\. · [\d,]+ messages$")
        self.assertEqual(status[0].get_attributes().get("live"), "polite")

    def test_the_strip_is_an_image_told_in_words(self):
        images = [name for name in self.named(Atspi.Role.IMAGE) if name.startswith("Messages by")]
        self.assertEqual(len(images), 1)
        self.assertTrue(re.match(r"^Messages by quarter of an hour; the busiest: \d\d:\d\d–\d\d:\d\d · ", images[0]),
                        images[0])


if __name__ == "__main__":
    EXECUTABLE = sys.argv.pop(1)
    unittest.main(verbosity=2)
