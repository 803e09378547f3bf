"""The program killed at random moments while it rewrites a data file, many times over: each
time the file is left with exactly its old content or its new one, and the next start shows
what the file holds. A failing round can be replayed with TIVORA_KILL_SEED; TIVORA_KILL_ROUNDS
sets the rounds per kind of rewrite."""

import ctypes
import os
import random
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import E2ETestCase, Tivora, wait_for  # noqa: E402
from test_options import settings_text  # noqa: E402

ROUNDS = int(os.environ.get("TIVORA_KILL_ROUNDS", "15"))
SEED = int(os.environ.get("TIVORA_KILL_SEED", "20240611"))
STRAY_RESTARTS = 3  # per kind: next starts beside the temporary files a kill left behind

MAIN_BUTTONS = {"Alarm List": (41, 125), "Play List": (118, 125), "Options": (328, 125)}
LIST_AREA = (0, 23, 354, 184)  # in a list window: the rows, left of the scroll bar
from places import DEL_ALARM as REMOVE, FACE, OPTIONS_OK, ROW_COLOURS  # noqa: E402


def playlist_lines(n):
    return b"".join(b"FILE=/music/track %d.mp3\r\n" % i for i in range(n))


def alarm_lines(n):
    # A date long past: none of them ever rings while the test runs.
    return b"".join(b"TIME=%d:%02d AM;FREQ=On 1/01/2001\r\n" % (1 + i % 12, i % 60)
                    for i in range(n))


class ButtonRelease:
    """Lets the mouse button go straight from this process: starting xdotool takes longer
    than the rewrite itself, and by a varying amount."""

    def __init__(self, display_name):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.connection = self.x11.XOpenDisplay(display_name.encode())
        if not self.connection:
            raise AssertionError(f"cannot open display {display_name}")

    def __call__(self):
        """Releases button 1; gives the moment the server has the release."""
        self.xtst.XTestFakeButtonEvent(self.connection, 1, 0, 0)
        self.x11.XSync(self.connection, 0)
        return time.monotonic()

    def close(self):
        self.x11.XCloseDisplay(self.connection)


def first_difference(a, b):
    return next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))


class Session:
    """One program on one data directory, driven up to the input that makes it rewrite."""

    def __init__(self, test, data_dir):
        self.test, self.display = test, test.display
        self.app = Tivora(test.display, data_dir)
        self.x, self.y, _, _ = self.app.geometry(self.app.window("Tivora"))

    def end(self, kill=False):
        if kill:
            self.app.kill()
        else:
            self.app.stop()

    def open(self, name):
        """Opens a window from its button on the main window, unless it is open already;
        gives its top left corner."""
        if not self.app.visible(name):
            bx, by = MAIN_BUTTONS[name]
            self.display.click(self.x + bx, self.y + by)
        wx, wy, _, _ = self.app.client_rect(self.app.window(name))
        return wx, wy

    def area(self, corner, rect):
        left, top, right, bottom = rect
        x, y = corner
        shot = self.display.screenshot()
        return tuple(shot.pixel(x + px, y + py) for py in range(top, bottom)
                     for px in range(left, right))

    def wait_list(self):
        """The list window, painted: its view of the file."""
        corner = self.open(self.test.kind_window)
        wait_for(lambda: self.display.screenshot().pixel(corner[0] + 150, corner[1] + 31)
                 in ROW_COLOURS, what="the list rows")
        return corner

    def view(self):
        """What the window shows of the data file, as pixels."""
        if self.test.kind_window == "Options":
            self.wait_face()
            return self.area((self.x, self.y), (FACE[0], FACE[1], FACE[0] + 1, FACE[1] + 1))
        return self.area(self.wait_list(), LIST_AREA)

    def wait_face(self):
        wait_for(lambda: self.display.screenshot().pixel(self.x + FACE[0], self.y + FACE[1])
                 != (0, 0, 0), what="the clock face")

    def click(self, place):
        """Clicks at `place`, a button's action coming on the release; gives when the
        release reached the server."""
        self.display.run(["xdotool", "mousemove", "--sync", str(place[0]), str(place[1]),
                          "mousedown", "1"])
        return self.test.release()

    def shift_click(self, x, y):
        self.display.run(["xdotool", "keydown", "shift"])
        self.display.click(x, y)
        self.display.run(["xdotool", "keyup", "shift"])

    def selected(self, *places):
        shot = self.display.screenshot()
        return all(shot.pixel(x, y) not in ROW_COLOURS for x, y in places)

    # Each prepare_* drives the program up to the trigger and gives where to click for it.

    def prepare_playlist(self):
        px, py = self.wait_list()
        self.display.click(px + 150, py + 47)  # row 1
        # Drag the scroll bar's thumb halfway down, then shift-click: rows 1 to about half
        # the list are selected, and the rows after them stay.
        self.display.run(["xdotool", "mousemove", "--sync", str(px + 361), str(py + 50),
                          "mousedown", "1", "mousemove", "--sync", str(px + 361),
                          str(py + 104), "mouseup", "1"])
        self.shift_click(px + 150, py + 95)
        wait_for(lambda: self.selected((px + 150, py + 31), (px + 150, py + 95)),
                 what="a block of selected rows")
        return px + REMOVE[0], py + REMOVE[1]

    def prepare_alarms(self):
        ax, ay = self.wait_list()
        self.display.click(ax + 200, ay + 47)  # row 1
        wait_for(lambda: self.selected((ax + 200, ay + 47)), what="the selected alarm")
        return ax + REMOVE[0], ay + REMOVE[1]

    def prepare_settings(self):
        self.wait_face()
        dx, dy = self.open("Options")
        # Keys typed before the dialog has the focus would change another field, or none.
        dialog = self.app.window("Options")
        wait_for(lambda: self.display.run(["xdotool", "getwindowfocus"]).strip() == dialog,
                 what="the focus in the options dialog")
        # The "Window Colors" page, past the transparency to Background R.
        self.display.key("ctrl+Tab", "Tab", "Tab", "ctrl+a")
        self.display.type("10")
        return dx + OPTIONS_OK[0], dy + OPTIONS_OK[1]


# The file, its content before the rewrite, the window that shows it, how to get there.
KINDS = [
    ("playlist removal", "orvik.pl", playlist_lines(40000), "Play List", Session.prepare_playlist),
    ("alarm deletion", "orvik.al", alarm_lines(40000), "Alarm List", Session.prepare_alarms),
    ("settings save", "orvik.con", settings_text((50, 50, 50)), "Options",
     Session.prepare_settings),
]


class CrashKill(E2ETestCase):
    def test_a_kill_mid_rewrite_leaves_the_old_or_the_new_file(self):
        print(f"kill rounds: {ROUNDS} per kind, seed {SEED} (TIVORA_KILL_SEED)", flush=True)
        rng = random.Random(SEED)
        self.release = ButtonRelease(self.display.env["DISPLAY"])
        self.addCleanup(self.release.close)
        for kind, name, old, window, prepare in KINDS:
            with self.subTest(kind):
                self.kind_window = window
                self.check_kind(rng, kind, name, old, prepare)

    def check_kind(self, rng, kind, name, old, prepare):
        new, seconds, views = self.reference(kind, name, old, prepare)
        endings = {"old": 0, "new": 0}
        self.stray_restarts = 0
        span = first_span = 1.5 * seconds
        n = 0
        # The machine's pace differs from the reference run's: a busier one can keep every
        # kill before the replace, a spell of load at the reference run can put them all after
        # it. Then a few more rounds, the span doubled or halved each time, find the other side.
        while n < ROUNDS or (not (endings["old"] and endings["new"]) and n < ROUNDS + 6):
            if n >= ROUNDS:
                span = span * 2 if endings["old"] else span / 2
            delay = rng.uniform(0, span)
            endings[self.kill_round(kind, n, (name, old, new), prepare, delay, views)] += 1
            n += 1
        spans = f"0..{first_span * 1000:.0f} ms"
        if span != first_span:
            spans += f", at last 0..{span * 1000:.0f} ms"
        print(f"{kind}: {name} {len(old)} -> {len(new)} bytes, replaced "
              f"{seconds * 1000:.0f} ms after the click; {n} kills over {spans}: "
              f"{endings['old']} old, {endings['new']} new; {self.stray_restarts} next starts "
              "beside stray temporary files", flush=True)
        self.assertTrue(endings["old"], f"{kind}: no kill landed before the rewrite")
        self.assertTrue(endings["new"], f"{kind}: no kill landed after the rewrite")

    def kill_round(self, kind, n, contents, prepare, delay, views):
        """Kills the program `delay` seconds after the click that makes it rewrite; gives
        which content the file was left with."""
        name, old, new = contents
        data_dir = self.fresh_dir(f"{kind}-{n}", name, old)
        session = Session(self, data_dir)
        clicked = session.click(prepare(session))
        # The moment of the crash is what this test varies.
        time.sleep(max(0.0, clicked + delay - time.monotonic()))
        session.end(kill=True)
        wait_for(lambda: not session.app.visible("Tivora"), what="the killed windows gone")

        path = os.path.join(data_dir, name)
        with open(path, "rb") as f:
            content = f.read()
        where = f"{name}, round {n}, kill {delay * 1000:.1f} ms after the click"
        if content not in (old, new):
            at = first_difference(content, new)
            self.fail(f"{where}: neither old nor new content ({len(content)} bytes, old "
                      f"{len(old)}, new {len(new)}; differs from the old at byte "
                      f"{first_difference(content, old)}, from the new at byte {at}: "
                      f"{content[max(0, at - 40):at + 40]!r})")
        ending = "old" if content == old else "new"

        strays = sorted(set(os.listdir(data_dir)) - {name})
        if strays and self.stray_restarts < STRAY_RESTARTS:
            self.stray_restarts += 1
            session = Session(self, data_dir)
            wait_for(lambda: session.view() == views[ending], timeout=30,
                     what=f"the next start to show the {ending} {where}, beside {strays}")
            session.end()
            with open(path, "rb") as f:
                self.assertEqual(f.read(), content, f"{where}: the next start changed it")
        shutil.rmtree(data_dir)
        return ending

    def reference(self, kind, name, old, prepare):
        """The rewrite left to finish: its new content, the time from the click to the file
        being replaced, and what a start on the old and on the new content shows."""
        data_dir = self.fresh_dir(f"{kind}-reference", name, old)
        path = os.path.join(data_dir, name)
        inode = os.stat(path).st_ino
        session = Session(self, data_dir)
        old_view = session.view()
        clicked = session.click(prepare(session))
        wait_for(lambda: os.stat(path).st_ino != inode, interval=0.001,
                 what=f"{name} to be replaced")
        seconds = time.monotonic() - clicked
        last = [None]

        def settled():
            with open(path, "rb") as f:
                content = f.read()
            same, last[0] = content == last[0], content
            return same

        wait_for(settled, interval=0.3, what=f"{name} to settle")
        new = last[0]
        self.assertNotEqual(new, old, f"{kind} left {name} as it was")
        session.end()
        session = Session(self, data_dir)
        new_view = session.view()
        session.end()
        self.assertNotEqual(new_view, old_view, f"{kind}: the new {name} shows as the old")
        shutil.rmtree(data_dir)
        return new, seconds, {"old": old_view, "new": new_view}

    def fresh_dir(self, label, name, content):
        data_dir = os.path.join(self.display.tmp, label.replace(" ", "-"))
        os.makedirs(data_dir)
        with open(os.path.join(data_dir, name), "wb") as f:
            f.write(content)
        return data_dir


if __name__ == "__main__":
    unittest.main()
