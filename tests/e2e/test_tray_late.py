import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import E2ETestCase, faketime_env, wait_for, write_tone_wav  # noqa: E402

from places import MIN, PLAY_LIST  # noqa: E402

SYSTEM_PYTHON = "/usr/bin/python3"  # where Debian's D-Bus bindings live
SNI_MOCK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "snimock.py")
HIDDEN = ["sh", "-c", 'exec "$0" --hidden']  # the program, started as at login


def have_python_dbus():
    return os.path.exists(SYSTEM_PYTHON) and subprocess.run(
        [SYSTEM_PYTHON, "-c", "import dbus, gi"], capture_output=True).returncode == 0


class LateTray(E2ETestCase):
    """A desktop whose panel comes after the program, and goes away while it runs."""

    def main_window(self, app):
        """The main window, shown or not."""
        return wait_for(lambda: self.display.run(
            ["xdotool", "search", "--all", "--pid", str(app.proc.pid), "--name", "^Tivora$"],
            check=False).split(), what="the main window")[0]

    def start_trayer(self):
        proc = self.display.spawn(["trayer", "--edge", "bottom", "--align", "right",
                                   "--widthtype", "request", "--height", "24",
                                   "--transparent", "false"])
        wait_for(lambda: self.display.run(["xdotool", "search", "--class", "trayer"],
                                          check=False), what="the tray")
        return proc

    def test_an_xembed_tray_started_later_takes_the_window_and_gives_it_back_when_it_ends(self):
        self.write("orvik.con", "MINTT=1\r\n")
        app = self.start(wrapper=HIDDEN)
        main = self.main_window(app)
        wait_for(lambda: self.display.wm_state(main) == "Iconic",
                 what="the window minimised for want of a tray")

        trayer = self.start_trayer()
        _, ix, iy, iw, ih = self.display.tray_icon()
        wait_for(lambda: self.display.map_state(main) == "IsUnMapped", what="the window hidden")
        self.display.click(ix + iw // 2, iy + ih // 2)
        wait_for(lambda: self.display.map_state(main) == "IsViewable", what="the window shown")
        wait_for(lambda: not self.display.tray_icons(), what="the icon removed")

        # In the tray with the playlist window when the panel ends: both come back.
        x, y, _, _ = app.geometry(main)
        self.display.click(x + PLAY_LIST[0], y + PLAY_LIST[1])
        playlist = app.window("Play List")
        self.display.click(x + MIN[0], y + MIN[1])
        self.display.tray_icon()
        wait_for(lambda: self.display.map_state(main) == "IsUnMapped", what="the window hidden")
        trayer.terminate()
        trayer.wait(5)
        for window in (main, playlist):
            wait_for(lambda: self.display.map_state(window) == "IsViewable",
                     what=f"window {window} back")
        self.assertIsNone(app.proc.poll())

    @unittest.skipUnless(have_python_dbus(), "needs python3-dbus (tools/deps.sh --test)")
    def test_a_status_notifier_host_started_later_gets_the_icon_with_its_whole_menu(self):
        self.write("orvik.con", "MINTT=1\r\n")
        app = self.start(wrapper=HIDDEN)
        main = self.main_window(app)
        wait_for(lambda: self.display.wm_state(main) == "Iconic",
                 what="the window minimised for want of a tray")

        log = os.path.join(self.display.tmp, "sni.log")
        with open(log, "wb") as out:
            self.display.spawn([SYSTEM_PYTHON, SNI_MOCK], stdout=out, stderr=subprocess.STDOUT)

        def item():
            with open(log) as f:
                lines = [line.strip() for line in f if line.strip() != "ready"]
            return lines[0] if lines else None
        name = wait_for(item, what="the program's item registered with the host")
        wait_for(lambda: self.display.map_state(main) == "IsUnMapped", what="the window hidden")

        # The menu, read before it was ever opened, is whole: waybar reads it so.
        menu = re.search(r"objectpath '([^']+)'",
                         self.gdbus(name, "/StatusNotifierItem",
                                    "org.freedesktop.DBus.Properties.Get",
                                    "org.kde.StatusNotifierItem", "Menu")).group(1)
        layout = self.gdbus(name, menu, "com.canonical.dbusmenu.GetLayout", "0", "-1", "[]")
        labels = re.findall(r"'label': <'([^']*)'>", layout)
        self.assertEqual([label.replace("&", "") for label in labels],
                         ["Show", "Stop Alarm", "Snooze", "Start at Login", "Unmute for Alarms",
                          "Quit"], layout)

        self.gdbus(name, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate", "0", "0")
        wait_for(lambda: self.display.map_state(main) == "IsViewable", what="the window shown")

    def gdbus(self, dest, path, method, *args):
        return self.display.run(["gdbus", "call", "--session", "--dest", dest,
                                 "--object-path", path, "--method", method, "--", *args])


class AlarmWithoutTray(E2ETestCase):
    sound = True

    def test_an_alarm_brings_back_a_window_minimised_for_want_of_a_tray(self):
        track = os.path.join(self.data_dir, "Wake Up.wav")
        write_tone_wav(track, 30.0)
        self.write("orvik.pl", f"FILE={track}\r\n")
        self.write("orvik.al", "TIME=7:30 AM;FREQ=Once\r\n")
        self.write("orvik.con", "MINTT=1\r\n")
        recorder = self.display.record()
        self.addCleanup(recorder.close)
        app = self.start(extra_env=faketime_env(start="2026-12-11 07:29:45"))
        main = app.window("Tivora")
        x, y, _, _ = app.geometry(main)
        self.display.click(x + MIN[0], y + MIN[1])
        wait_for(lambda: self.display.wm_state(main) == "Iconic", what="the window minimised")

        recorder.wait_sound(timeout=30)
        wait_for(lambda: self.display.wm_state(main) == "Normal", what="the window brought back")
        wait_for(lambda: self.display.map_state(main) == "IsViewable", what="the window shown")


if __name__ == "__main__":
    unittest.main()
