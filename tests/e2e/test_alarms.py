import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import E2ETestCase, wait_for  # noqa: E402

from places import ADD_ALARM, ALARM_LIST, EVERY_DAY, ROW_COLOURS  # noqa: E402

FIRST_ROW = (200, 31)  # in the alarm list window, between the time and the frequency texts
EVEN_ROW = ROW_COLOURS[0]
BACKGROUND = (50, 50, 50)


class AlarmList(E2ETestCase):
    def test_an_alarm_added_in_the_dialog_is_stored_and_listed_after_a_restart(self):
        app = self.start()
        (x, y), (ax, ay) = self.open_alarm_list(app)
        first_row = (ax + FIRST_ROW[0], ay + FIRST_ROW[1])
        self.assertEqual(self.display.screenshot().pixel(*first_row), BACKGROUND)  # no list box

        self.display.click(ax + ADD_ALARM[0], ay + ADD_ALARM[1])
        dialog = app.window("Add Alarm")
        self.display.type("94500pm")  # the time edit has the focus, its hour selected

        self.display.key("Return")  # no frequency chosen yet
        app.window("Error")
        self.display.key("Return")
        wait_for(lambda: not app.visible("Error"), what="the message box closed")
        self.assertTrue(app.visible("Add Alarm"))
        self.assertFalse(os.path.exists(os.path.join(self.data_dir, "orvik.al")))

        dx, dy, _, _ = app.client_rect(dialog)
        self.display.click(dx + EVERY_DAY[0], dy + EVERY_DAY[1])
        self.display.key("Return")
        wait_for(lambda: not app.visible("Add Alarm"), what="the dialog closed")
        stored = b"TIME=9:45 PM;FREQ=Every Day\r\n"
        wait_for(lambda: self.read("orvik.al") == stored, what="the alarm file")
        self.wait_row_colour(first_row)

        self.display.click(x + 30, y + 60)
        self.display.key("Escape")
        self.assertEqual(app.wait_exit(), 0)

        app = self.start()
        self.open_alarm_list(app)
        self.wait_row_colour(first_row)
        self.assertEqual(self.read("orvik.al"), stored)
        app.stop()

    def open_alarm_list(self, app):
        """Opens the alarm list window; gives the main window's and its top left corners."""
        x, y, _, _ = app.geometry(app.window("Tivora"))
        self.display.click(x + ALARM_LIST[0], y + ALARM_LIST[1])
        ax, ay, w, h = app.client_rect(app.window("Alarm List"))
        self.assertEqual((ax, ay, w, h), (x, y + 145 + 2, 369, 228))
        wait_for(lambda: self.display.screenshot().pixel(ax + 30, ay + 150) != (0, 0, 0),
                 what="the alarm list painted")
        return (x, y), (ax, ay)

    def wait_row_colour(self, place):
        wait_for(lambda: self.display.screenshot().pixel(*place) == EVEN_ROW,
                 what="the first row in the alarm list")


if __name__ == "__main__":
    unittest.main()
