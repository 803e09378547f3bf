import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import E2ETestCase, SCREEN, wait_for  # noqa: E402


class MainWindow(E2ETestCase):
    def test_empty_data_directory_shows_one_window_and_writes_nothing(self):
        app = self.start()
        window = app.window("Tivora")
        x, y, w, h = app.geometry(window)
        self.assertEqual((w, h), (369, 145))
        self.assertEqual((x, y), ((SCREEN[0] - 369) // 2, (SCREEN[1] - 145) // 2))
        shot = wait_for(lambda: self._painted(x, y), what="the clock face")
        self.assertEqual(shot.pixel(x + 200, y + 10), (86, 86, 86))  # title band
        self.assertEqual(shot.pixel(x + 30, y + 60), (50, 50, 50))  # default background
        self.display.key("Escape")
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(os.listdir(self.data_dir), [])

    def test_settings_file_places_and_colours_the_window(self):
        self.write("orvik.con", "UPPERRIGHT=1\r\nBK_R=10\r\nBK_G=20\r\nBK_B=300\r\nAC_R=5\r\n")
        app = self.start()
        window = app.window("Tivora")
        x, y, w, h = app.geometry(window)
        self.assertEqual((x, y), (SCREEN[0] - 369 - 20, 20))
        shot = wait_for(lambda: self._painted(x, y, (10, 20, 44)), what="the coloured face")
        self.assertEqual(shot.pixel(x, y + 60), (241, 251, 19))  # frame: BK - 25, wrapped
        self.assertEqual(shot.pixel(x + 200, y + h - 40), (251, 76, 76))  # bar outline AC - 10
        self.display.key("Return")
        self.assertEqual(app.wait_exit(), 0)

    def _painted(self, x, y, background=(50, 50, 50)):
        shot = self.display.screenshot()
        return shot if shot.pixel(x + 30, y + 60) == background else None


if __name__ == "__main__":
    unittest.main()
