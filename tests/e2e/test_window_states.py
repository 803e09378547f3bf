import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import E2ETestCase, wait_for  # noqa: E402

from places import ALARM_LIST, MIN, OPTIONS, PLAY_LIST  # noqa: E402
from places import OPTIONS_OK as OK  # noqa: E402


class TrayAfterTheWindowManager(E2ETestCase):
    tray = True

    def test_the_icon_brings_back_a_window_the_window_manager_restored_before(self):
        self.write("orvik.con", "TRANS=255\r\nMINTT=0\r\n")
        app = self.start()
        main = app.window("Tivora")
        x, y, _, _ = app.geometry(main)
        self.display.click(x + PLAY_LIST[0], y + PLAY_LIST[1])
        playlist = app.window("Play List")

        # Minimised, then brought back as a task bar does it.
        self.display.click(x + MIN[0], y + MIN[1])
        wait_for(lambda: self.display.wm_state(main) == "Iconic", what="the main window iconic")
        # Openbox animates the minimising and takes the window off the screen at its end: a
        # person clicks the task bar once the window has gone.
        wait_for(lambda: self.display.map_state(main) != "IsViewable",
                 what="the main window off the screen")
        self.assertEqual(self.display.tray_icons(), [])

        def restored():
            if self.display.wm_state(main) == "Normal":
                return True
            self.display.run(["xdotool", "windowactivate", main], check=False)
            return False
        wait_for(restored, what="the main window restored", interval=1.0)
        wait_for(lambda: self.display.map_state(playlist) == "IsViewable",
                 what="the playlist window back")

        # The notification area switched on in the options.
        self.write("orvik.con", "TRANS=255\r\nMINTT=1\r\n")
        self.display.click(x + OPTIONS[0], y + OPTIONS[1])
        dialog = app.window("Options")
        dx, dy, _, _ = app.client_rect(dialog)
        self.display.click(dx + OK[0], dy + OK[1])
        wait_for(lambda: not app.visible("Options"), what="the dialog closed")

        self.display.click(x + MIN[0], y + MIN[1])
        icon = self.display.tray_icon()
        for window in (main, playlist):
            wait_for(lambda: self.display.map_state(window) == "IsUnMapped",
                     what=f"window {window} hidden")

        _, ix, iy, iw, ih = icon
        self.display.click(ix + iw // 2, iy + ih // 2)
        wait_for(lambda: not self.display.tray_icons(), what="the icon removed")
        for window in (main, playlist):
            wait_for(lambda: self.display.map_state(window) == "IsViewable",
                     what=f"window {window} back")
        self.assertEqual(self.display.wm_state(main), "Normal")
        self.assertTrue(app.visible("Tivora"))
        self.assertEqual(app.geometry(main)[:2], (x, y))

        self.display.click(x + 30, y + 60)
        self.display.key("Escape")
        self.assertEqual(app.wait_exit(), 0)


class EscapeInAListWindow(E2ETestCase):
    def test_escape_after_a_list_button_hides_that_list_window_only(self):
        app = self.start()
        main = app.window("Tivora")
        x, y, _, _ = app.geometry(main)
        for button, title in ((PLAY_LIST, "Play List"), (ALARM_LIST, "Alarm List")):
            self.display.click(x + button[0], y + button[1])
            window = app.window(title)
            wait_for(lambda: self.display.run(["xdotool", "getactivewindow"], check=False)
                     .strip() == window, what=f"the {title} window active")
            self.display.key("Escape")
            # Hidden, or gone: a closed window gives up its X window until it is shown again.
            wait_for(lambda: not app.visible(title), what=f"the {title} window hidden")
            self.assertIsNone(app.proc.poll(), f"Escape in {title} ended the program")
            self.assertEqual(self.display.map_state(main), "IsViewable")

        # The main window has the focus back: Escape there still ends the program.
        self.display.click(x + 30, y + 60)
        self.display.key("Escape")
        self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
