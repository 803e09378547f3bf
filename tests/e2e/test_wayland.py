"""The program in Wayland sessions, through XWayland, under real compositors run headless.
What the screen shows is read from the compositor's own output, after it blended the windows;
clicks go through XWayland, in its coordinates."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from compositors import MutterDisplay, SwayDisplay, require  # noqa: E402
from harness import (SCREEN, E2ETestCase, faketime_env, wait_for,  # noqa: E402
                     write_tone_wav)
from places import ALARM_LIST, FACE, PLAY_LIST  # noqa: E402
from screenreader import SCREEN_READER_ENV, ScreenReader, start_accessibility_bus  # noqa: E402

SYSTEM_PYTHON = "/usr/bin/python3"  # where Debian's D-Bus bindings live
SNI_MOCK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "snimock.py")
APP_ID = "org.tivora_clock.Tivora"
CM_OWNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cmowner.py")

TRANS = 200
SETTINGS = f"TRANS={TRANS}\r\nUPPERRIGHT=1\r\n"
# Spots of solid colour, in each window's own coordinates, and their opaque colours.
MAIN_SPOTS = ((FACE, (50, 50, 50)), ((200, 10), (86, 86, 86)))  # face, title band
LIST_SPOTS = (((30, 150), (50, 50, 50)),)  # below the (empty) list
STOP_ALARM = (159 + 36, 145 - 20)
STOP_ALARM_EDGE = (159 + 3, 145 - 20)  # just inside the button, the bar when it is hidden
LIST_CLOSE = (369 - 16 + 7, 2 + 7)
UPPER_RIGHT = (SCREEN[0] - 369 - 20, 20)


class BLACK:
    """What a plain X server shows under a window's alpha."""

    @staticmethod
    def pixel(x, y):
        return (0, 0, 0)


def blend(colour, below, alpha=TRANS):
    return tuple(round((c * alpha + b * (255 - alpha)) / 255) for c, b in zip(colour, below))


class SessionChecks:
    """What every compositor must show. `main_places` are where the compositor may show the
    main window with UPPERRIGHT=1, `list_below` whether it lets the lists hang below it."""

    display_class = None
    sound = True
    programs = ()
    main_places = ()
    list_below = True

    def setUp(self):
        require(*self.programs)
        super().setUp()

    def start_translucent(self, **kwargs):
        """Starts the program with TRANS=200 and UPPERRIGHT=1 over the empty screen, which
        is kept as the known background; gives the program and where its main window shows,
        once it is at one of `main_places` (a compositor may move it after showing it)."""
        self.write("orvik.con", SETTINGS)
        self.below = self.display.screenshot()
        app = self.start(**kwargs)
        window = app.window("Tivora")
        self.assertEqual(app.client_rect(window)[2:], (369, 145))

        def placed():
            corner = self.display.screen_corner(window)
            return corner if corner in self.main_places else None
        try:
            return app, wait_for(placed, what=f"the main window at one of {self.main_places}")
        except AssertionError:
            self.fail(f"the main window shows at {self.display.screen_corner(window)}, not at "
                      f"any of {self.main_places}")

    def assert_blended(self, corner, spots, what, below=None):
        """Waits until each spot shows its colour at 200/255 over what was below it: the
        empty screen, or the screenshot `below`."""
        below = below or self.below
        last = {}

        def blended():
            shot = self.display.screenshot()
            for (dx, dy), colour in spots:
                place = (corner[0] + dx, corner[1] + dy)
                last[place] = (shot.pixel(*place), blend(colour, below.pixel(*place)))
                if any(abs(a - b) > 3 for a, b in zip(*last[place])):
                    return False
            return True
        try:
            wait_for(blended, what=f"{what} blended at {TRANS}/255")
        except AssertionError as error:
            raise AssertionError(f"{error}; (seen, wanted) at each spot: {last}") from None

    def click_main(self, app, spot):
        """Clicks the main window's `spot`, in XWayland's coordinates: they are not the
        screen's where the compositor moved the window without telling XWayland."""
        x, y, _, _ = app.client_rect(app.window("Tivora"))
        self.display.click(x + spot[0], y + spot[1])

    def test_main_window_is_translucent_where_the_compositor_places_it(self):
        app, corner = self.start_translucent()
        self.assert_blended(corner, MAIN_SPOTS, "the main window")
        app.stop()

    def test_list_windows_open_translucent(self):
        app, corner = self.start_translucent()
        for button, title in ((ALARM_LIST, "Alarm List"), (PLAY_LIST, "Play List")):
            with self.subTest(title):
                below = self.display.screenshot()
                self.click_main(app, button)
                window = app.window(title)
                self.assertEqual(app.client_rect(window)[2:], (369, 228))
                place = wait_for(lambda: self.display.screen_corner(window),
                                 what=f"the {title} window on the screen")
                if self.list_below:
                    self.assertEqual(place, (corner[0], corner[1] + 145 + 2))
                self.assert_blended(place, LIST_SPOTS, f"the {title} window", below)
                # Closed with its own button, so the next list opens over the main window
                # alone wherever the compositor puts it.
                x, y, _, _ = app.client_rect(window)
                self.display.click(x + LIST_CLOSE[0], y + LIST_CLOSE[1])
                wait_for(lambda: not app.visible(title), what=f"the {title} window closed")
        app.stop()

    def test_alarm_rings_until_stopped(self):
        self.write("orvik.al", "TIME=7:30 AM;FREQ=Once\r\n")
        track = os.path.join(self.data_dir, "Wake Up.wav")
        write_tone_wav(track, 30.0)
        self.write("orvik.pl", f"FILE={track}\r\n")
        recorder = self.display.record()
        app, corner = self.start_translucent(
            extra_env=faketime_env(start="2026-12-11 07:29:55"))
        self.assert_blended(corner, MAIN_SPOTS, "the main window")
        stop = (corner[0] + STOP_ALARM[0], corner[1] + STOP_ALARM[1])
        idle = self.display.screenshot().pixel(*stop)
        recorder.wait_sound(timeout=30.0)
        self.assertTrue(self.display.sink_inputs())
        wait_for(lambda: self.display.screenshot().pixel(*stop) != idle,
                 what="the Stop Alarm button shown")
        self.click_main(app, STOP_ALARM)
        wait_for(lambda: not self.display.sink_inputs(), what="the alarm stopped")
        recorder.wait_silence()
        # Where "Stop Alarm" was, the bar is drawn again: with the alpha once, not twice.
        self.assert_blended(corner, MAIN_SPOTS + ((STOP_ALARM_EDGE, (86, 86, 86)),),
                            "the main window after the alarm")
        app.stop()


class MutterSession(SessionChecks, E2ETestCase):
    display_class = MutterDisplay
    programs = ("mutter", "Xvfb", "Xwayland")
    main_places = (UPPER_RIGHT,)

    def test_screen_reader_is_shown_nothing_of_the_alpha(self):
        # The layer that paints the alpha over the window is no content: a screen reader
        # shows what it shows without a compositor, and nothing more.
        start_accessibility_bus(self.display)
        self.write("orvik.con", SETTINGS)
        app = self.start(extra_env=SCREEN_READER_ENV)
        app.window("Tivora")
        reader = ScreenReader(self.display)
        objects = reader.wait(lambda objects: [o for o in objects if o["name"] == "Options"]
                              and objects, what="the main window's buttons")
        self.assertEqual([o for o in objects if o["showing"] and not o["name"]
                          and o["role"] not in ("image", "label")], [])
        app.stop()


class SwaySession(SessionChecks, E2ETestCase):
    display_class = SwayDisplay
    programs = ("sway", "grim", "Xwayland", "xhost", "setpriv")
    # sway shows a floating X11 window where it asked to be or centred, by how the window's
    # first configure and its mapping fall (both are seen), and centres the lists.
    main_places = (UPPER_RIGHT, ((SCREEN[0] - 369) // 2, (SCREEN[1] - 145) // 2))
    list_below = False


class QtWaylandOnSway(E2ETestCase):
    """The program on Qt's own Wayland platform, no XWayland in between: sway places its
    windows, the keyboard (sway's virtual one) drives it, and a StatusNotifierItem host is
    its tray."""

    display_class = SwayDisplay

    def setUp(self):
        require("sway", "grim", "wtype", SYSTEM_PYTHON)
        super().setUp()

    def start_on_wayland(self, settings):
        self.write("orvik.con", settings)
        self.below = self.display.screenshot()
        app = self.start(extra_env={"QT_QPA_PLATFORM": "wayland"})
        main = wait_for(lambda: self.node("Tivora"), what="the main window in sway's tree")
        self.assertEqual((main["app_id"], main["shell"]), (APP_ID, "xdg_shell"))
        return app, main

    def node(self, title):
        return self.display.window_node(
            lambda n: n.get("name") == title and n.get("app_id") == APP_ID)

    def test_translucent_and_list_windows_open_as_windows_of_their_own(self):
        app, main = self.start_on_wayland(SETTINGS)
        corner = main["rect"]["x"], main["rect"]["y"]
        SessionChecks.assert_blended(self, corner, MAIN_SPOTS, "the main window")
        # The focus starts on "x"; "Alarm List" is the fourth button on from it.
        below = self.display.screenshot()
        self.display.wayland_keys("Tab", "Tab", "Tab", "Tab", "space")
        listed = wait_for(lambda: self.node("Alarm List"), what="the alarm list's window")
        self.assertEqual((listed["shell"], listed["rect"]["width"], listed["rect"]["height"]),
                         ("xdg_shell", 369, 228))
        SessionChecks.assert_blended(self, (listed["rect"]["x"], listed["rect"]["y"]),
                                     LIST_SPOTS, "the alarm list", below)
        app.stop()

    def test_min_hides_to_the_tray_where_the_compositor_would_not_minimise(self):
        log = os.path.join(self.display.tmp, "sni.log")
        with open(log, "wb") as out:
            self.display.spawn([SYSTEM_PYTHON, SNI_MOCK], stdout=out, stderr=subprocess.STDOUT)

        def lines():
            with open(log) as f:
                return [line.strip() for line in f]
        wait_for(lambda: "ready" in lines(), what="the tray's host")
        # MINTT=0 asks for minimising; sway ignores a Wayland client's request to minimise.
        app, _ = self.start_on_wayland(f"TRANS={TRANS}\r\nMINTT=0\r\n")
        self.display.wayland_keys("Tab", "space")  # "Min", next to "x"
        wait_for(lambda: self.node("Tivora") is None, what="the main window gone")

        name = wait_for(lambda: next((line for line in lines() if line != "ready"), None),
                        what="the program's item registered with the host")
        self.display.run(["gdbus", "call", "--session", "--dest", name, "--object-path",
                          "/StatusNotifierItem", "--method",
                          "org.kde.StatusNotifierItem.Activate", "0", "0"])
        wait_for(lambda: self.node("Tivora"), what="the main window back from the tray")
        app.stop()


class CompositorComesAndGoes(E2ETestCase):
    """On X11 (openbox, Xvfb) with a stand-in compositing manager that owns _NET_WM_CM_S0 and
    composites nothing, so the alpha the program paints shows as over black: the windows
    follow the manager as it ends and starts again."""

    def start_manager(self):
        log = os.path.join(self.display.tmp, f"cm-{len(self.display.procs)}.log")
        with open(log, "wb") as out:
            proc = self.display.spawn([SYSTEM_PYTHON, CM_OWNER], stdout=out,
                                      stderr=subprocess.STDOUT)

        def ready():
            with open(log) as f:
                return "ready" in f.read()
        wait_for(ready, what="the compositing manager's selection")
        return proc

    def test_the_alpha_is_painted_only_while_a_compositing_manager_runs(self):
        manager = self.start_manager()
        self.write("orvik.con", SETTINGS)
        app = self.start()
        corner = app.client_rect(app.drawn_window("Tivora"))[:2]
        SessionChecks.assert_blended(self, corner, MAIN_SPOTS, "the alpha painted", BLACK)
        manager.terminate()
        manager.wait()
        wait_for(lambda: all(self.display.screenshot().pixel(corner[0] + dx, corner[1] + dy) == c
                             for (dx, dy), c in MAIN_SPOTS),
                 what="the window opaque once the compositing manager ended")
        self.start_manager()
        SessionChecks.assert_blended(self, corner, MAIN_SPOTS, "the alpha painted again", BLACK)
        app.stop()

if __name__ == "__main__":
    unittest.main()
