"""The program started on damaged data files and on data directories it cannot use: it shows its
window and both lists, keeps running, and leaves every stored byte as it was. The cases are
those of tests/unit/badinput_test.cpp."""

import os
import random
import stat
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import E2ETestCase, wait_for  # noqa: E402


def in_every_line(value):
    return {"orvik.con": b"TRANS=" + value + b"\r\nLOOP=" + value + b"\r\n",
            "orvik.al": b"TIME=" + value + b";FREQ=Once\r\n",
            "orvik.pl": b"FILE=" + value + b"\r\n"}


def many_lines(n):
    return {"orvik.con": b"".join(b"BK_R=%d\r\n" % i for i in range(n)),
            "orvik.al": b"".join(b"TIME=%d:00 AM;FREQ=Every Day\r\n" % i for i in range(n)),
            "orvik.pl": b"".join(b"FILE=/music/track %d.mp3\r\n" % i for i in range(n))}


def garbage(seed):
    rng = random.Random(seed)
    return bytes(rng.getrandbits(8) for _ in range(65536))


CASES = [
    ("number beyond 32 bits", in_every_line(b"99999999999")),
    ("NUL bytes", in_every_line(b"12\0\0:3\0")),
    ("invalid UTF-8", in_every_line(b"\xff\xfe\xc3(\xed\xa0\x80 \xf8\x88\x80\x80\x80")),
    ("1 MB line", in_every_line(b"/" + b"x" * (1 << 20) + b".mp3")),
    ("100,000 lines", many_lines(100000)),
    ("binary garbage", {name: garbage(i) for i, name in
                        enumerate(["orvik.con", "orvik.al", "orvik.pl"])}),
]

BUTTONS = {"Alarm List": (41, 125), "Play List": (118, 125), "Options": (328, 125)}
from places import OPTIONS_OK  # noqa: E402


class BadInput(E2ETestCase):
    def show_everything(self, app):
        """Opens both list windows, so every row gets painted, and checks the program is up."""
        window = app.window("Tivora")
        x, y, _, _ = app.geometry(window)
        for name in ("Play List", "Alarm List"):
            bx, by = BUTTONS[name]
            self.display.click(x + bx, y + by)
            try:
                app.window(name, timeout=10)
            except AssertionError:  # a click that came while the window was still settling
                self.display.click(x + bx, y + by)
                app.window(name, timeout=50)
        self.assertIsNone(app.proc.poll(), "the program ended")
        return x, y

    def test_damaged_data_files(self):
        for name, files in CASES:
            with self.subTest(name):
                for file_name, content in files.items():
                    self.write(file_name, content)
                app = self.start()
                self.show_everything(app)
                for file_name, content in files.items():
                    self.assertEqual(self.read(file_name), content, file_name)
                app.stop()

    def test_data_files_that_are_directories(self):
        for file_name in ("orvik.con", "orvik.al", "orvik.pl"):
            os.mkdir(os.path.join(self.data_dir, file_name))
        app = self.start()
        self.show_everything(app)
        app.stop()

    def test_unreadable_data_directory(self):
        # Root reads it anyway; the program must start either way.
        self.write("orvik.al", b"TIME=7:00 AM;FREQ=Every Day\r\n")
        os.chmod(self.data_dir, 0)
        self.addCleanup(os.chmod, self.data_dir, stat.S_IRWXU)
        app = self.start()
        self.show_everything(app)
        app.stop()

    def test_removed_data_directory_writes_nowhere_else(self):
        stray = "/orvik.con"
        existed = os.path.exists(stray)
        # The working directory goes away before the program starts in it.
        app = self.start(wrapper=("sh", "-c", 'rmdir "$PWD" && exec "$0"'))
        x, y = self.show_everything(app)
        # Options OK saves the settings file.
        self.display.click(x + BUTTONS["Options"][0], y + BUTTONS["Options"][1])
        options = app.window("Options")
        # Nothing could be read, so the transparency is empty: give it one OK accepts.
        self.display.key("ctrl+Tab", "Tab", "ctrl+a")
        self.display.type("200")
        dx, dy, _, _ = app.client_rect(options)
        self.display.click(dx + OPTIONS_OK[0], dy + OPTIONS_OK[1])
        wait_for(lambda: not app.visible("Options"), what="the options dialog to close")
        self.assertIsNone(app.proc.poll(), "the program ended")
        app.stop()
        if not existed:
            written = os.path.exists(stray)
            if written:
                os.remove(stray)
            self.assertFalse(written, "the settings went to the root directory")


if __name__ == "__main__":
    unittest.main()
