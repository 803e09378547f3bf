import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import E2ETestCase, wait_for  # noqa: E402

# Button centres in the main window (369 x 145).
ALARM_LIST = (41, 125)
PLAY_LIST = (118, 125)
MIN = (344, 9)


class WithTray(E2ETestCase):
    tray = True

    def test_min_hides_everything_and_a_left_click_on_the_icon_restores(self):
        self.write("orvik.con", "MINTT=1\r\n")
        app = self.start()
        main = app.window("Tivora")
        x, y, _, _ = app.geometry(main)
        self.display.click(x + ALARM_LIST[0], y + ALARM_LIST[1])
        alarms = app.window("Alarm List")
        self.display.click(x + PLAY_LIST[0], y + PLAY_LIST[1])
        playlist = app.window("Play List")
        wait_for(lambda: self.display.map_state(alarms) == "IsUnMapped", what="alarm list hidden")
        self.assertEqual(self.display.tray_icons(), [])

        self.display.click(x + MIN[0], y + MIN[1])
        icons = wait_for(self.display.tray_icons, what="the icon in the tray")
        self.assertEqual(len(icons), 1)
        for window in (main, playlist, alarms):
            wait_for(lambda: self.display.map_state(window) == "IsUnMapped",
                     what=f"window {window} hidden")
        self.assertIsNone(app.proc.poll(), "hiding the main window ended the program")

        _, ix, iy, iw, ih = icons[0]
        self.display.click(ix + iw // 2, iy + ih // 2, button=3)
        # Nothing follows a right click, so there is nothing to wait for but a while.
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            self.assertEqual(self.display.map_state(main), "IsUnMapped")
            self.assertEqual(len(self.display.tray_icons()), 1)
            time.sleep(0.1)

        self.display.click(ix + iw // 2, iy + ih // 2)
        for window in (main, playlist):
            wait_for(lambda: self.display.map_state(window) == "IsViewable",
                     what=f"window {window} back")
        wait_for(lambda: not self.display.tray_icons(), what="the icon removed")
        self.assertEqual(self.display.map_state(alarms), "IsUnMapped")
        self.assertEqual(app.geometry(main)[:2], (x, y))
        self.assertEqual(app.client_rect(playlist), (x, y + 145 + 2, 369, 228))

        self.display.click(x + 30, y + 60)
        self.display.key("Escape")
        self.assertEqual(app.wait_exit(), 0)


class WithoutTray(E2ETestCase):
    def test_min_minimises_and_the_window_manager_brings_it_back(self):
        self.write("orvik.con", "MINTT=1\r\n")
        app = self.start()
        main = app.window("Tivora")
        x, y, _, _ = app.geometry(main)
        self.display.click(x + PLAY_LIST[0], y + PLAY_LIST[1])
        playlist = app.window("Play List")

        self.display.click(x + MIN[0], y + MIN[1])
        wait_for(lambda: self.display.wm_state(main) == "Iconic", what="the main window iconic")
        wait_for(lambda: self.display.map_state(playlist) == "IsUnMapped",
                 what="the playlist window hidden with it")
        self.assertFalse(app.visible("Tivora"))
        self.assertIsNone(app.proc.poll())
        # Openbox animates the minimising and takes the window off the screen at its end; a
        # request to bring it back during the animation can leave openbox minimising it again
        # at every later request. A person clicks the task bar once the window has gone.
        wait_for(lambda: self.display.map_state(main) != "IsViewable",
                 what="the main window off the screen")

        # As from a task bar; a person whose click went unheeded clicks again.
        def restored():
            if self.display.wm_state(main) == "Normal":
                return True
            self.display.run(["xdotool", "windowactivate", main], check=False)
            return False
        wait_for(restored, what="the main window restored", interval=1.0)
        wait_for(lambda: self.display.map_state(playlist) == "IsViewable",
                 what="the playlist window back")
        self.assertEqual(app.client_rect(playlist), (x, y + 145 + 2, 369, 228))
        self.display.key("Escape")
        self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
