import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import E2ETestCase, wait_for  # noqa: E402

from places import ALARM_LIST, MIN, PLAY_LIST  # noqa: E402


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
        icon = self.display.tray_icon()
        for window in (main, playlist, alarms):
            wait_for(lambda: self.display.map_state(window) == "IsUnMapped",
                     what=f"window {window} hidden")
        self.assertIsNone(app.proc.poll(), "hiding the main window ended the program")

        _, ix, iy, iw, ih = icon
        # A right click opens the icon's menu and brings nothing back.
        before = self._open_menu(app, icon)
        self.assertEqual(self.display.map_state(main), "IsUnMapped")
        self.assertEqual(len(self.display.tray_icons()), 1)
        self.display.key("Escape")
        wait_for(lambda: self._shown(app) == before, what="the menu closed")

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


    def test_the_icons_menu_starts_at_login_shows_and_quits(self):
        self.write("orvik.con", "MINTT=1\r\n")
        self.display.env["XDG_CONFIG_HOME"] = os.path.join(self.display.tmp, "config")
        entry = os.path.join(self.display.tmp, "config", "autostart",
                             "org.tivora_clock.Tivora.desktop")
        app = self.start()
        main = app.window("Tivora")
        x, y, _, _ = app.geometry(main)
        self.display.click(x + MIN[0], y + MIN[1])
        icon = self.display.tray_icon()

        # Show, Stop Alarm and Snooze (off while nothing rings, so skipped), Start at Login.
        self._choose(app, icon, "Down", "Down", "Return")
        wait_for(lambda: os.path.exists(entry), what="the autostart entry")

        self._choose(app, icon, "Down", "Return")
        wait_for(lambda: self.display.map_state(main) == "IsViewable", what="the window shown")
        wait_for(lambda: not self.display.tray_icons(), what="the icon removed")

        self.display.click(x + MIN[0], y + MIN[1])
        icon = self.display.tray_icon()
        self._choose(app, icon, "Up", "Return")  # the last item: Quit
        self.assertEqual(app.wait_exit(), 0)

    def _shown(self, app):
        out = self.display.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(app.proc.pid)], check=False)
        return len(out.split())

    def _open_menu(self, app, icon):
        """Right-clicks the icon until its menu, a window of the program's own, shows. A click
        that comes while the last menu is still closing is lost; a person would click again."""
        _, ix, iy, iw, ih = icon
        before = self._shown(app)

        def opened():
            if self._shown(app) > before:
                return True
            # Off the spot of the last click: a move to where the pointer is never ends.
            self.menus_opened = getattr(self, "menus_opened", 0) + 1
            self.display.click(ix + iw // 2 - 2 + self.menus_opened % 2 * 4, iy + ih // 2,
                               button=3)
            return False
        wait_for(opened, what="the icon's menu", interval=1.0)
        return before

    def _choose(self, app, icon, *keys):
        before = self._open_menu(app, icon)
        self.display.key(*keys)
        wait_for(lambda: app.proc.poll() is not None or self._shown(app) <= before,
                 what="the menu closed")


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
        # Openbox animates the minimising and takes the window off the screen at its end: a
        # person clicks the task bar once the window has gone.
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
