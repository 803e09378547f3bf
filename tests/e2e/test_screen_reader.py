import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import E2ETestCase, faketime_env, write_tone_wav  # noqa: E402
from screenreader import (SCREEN_READER_ENV, ScreenReader,  # noqa: E402
                          start_accessibility_bus)

# The clock starts a few seconds before 7:30 AM: time to start and be read before it rings.
FAKE_START = "2026-12-11 07:29:50"
ALARMS = ("TIME=7:30 AM;FREQ=Once\r\nTIME=7:30 AM;FREQ=Every Day\r\n"
          "TIME=8:00 AM;FREQ=Every Monday\r\n")


class ScreenReaderTest(E2ETestCase):
    """What Orca would say, read through AT-SPI from the real program."""
    sound = True

    def setUp(self):
        super().setUp()
        start_accessibility_bus(self.display)
        self.reader = ScreenReader(self.display)

    def test_names_rows_clock_and_a_ringing_alarm_reach_the_screen_reader(self):
        track = os.path.join(self.data_dir, "Wake Up.wav")
        write_tone_wav(track, 30.0)
        self.write("orvik.pl", f"FILE={track}\r\n")
        self.write("orvik.al", ALARMS)
        self.app = self.start(extra_env={**faketime_env(start=FAKE_START), **SCREEN_READER_ENV})
        self.x, self.y, self.w, self.h = self.app.geometry(self.app.drawn_window("Tivora"))

        # Every button has a name; the round ones say what they do.
        objects = self.reader.wait(
            lambda objs: self.reader.named(objs, "Options", "push button") and objs,
            what="the main window's buttons")
        for name, description in (("Close", "Close Tivora"), ("Minimize", "Minimize Tivora"),
                                  ("About", "About Tivora"), ("Play List", ""),
                                  ("Alarm List", ""), ("Options", "")):
            found = self.reader.named(objects, name, "push button")
            self.assertTrue(found, f"no button named {name!r}")
            if description:
                self.assertEqual(found[0]["description"], description)
        self.assertFalse([o for o in objects if o["role"] == "push button" and not o["name"]])

        # The clock as the face shows it (a slow start may already see the alarm's minute).
        clocks = [o["name"] for o in objects if re.match(r"\d+:\d\d [AP]M, ", o["name"])]
        self.assertEqual(len(clocks), 1, clocks)
        self.assertRegex(clocks[0], r"^7:(29|30) AM, 12/11/26$")

        # At 7:30 the keyboard goes to "Stop Alarm", which says what rings, and the clock
        # reads the new minute.
        objects = self.reader.wait(
            lambda objs: [o for o in self.reader.focused(objs) if o["name"] == "Stop Alarm"]
            and objs, what="the focus on Stop Alarm", timeout=30)
        stop = self.reader.named(objects, "Stop Alarm", "push button")[0]
        self.assertEqual(stop["description"], "Alarm 7:30 AM")
        self.assertTrue(stop["showing"])
        self.assertTrue(self.reader.named(objects, "7:30 AM, 12/11/26"))
        self.assertTrue(self.reader.named(objects, "Wake Up"), "the title is not read")

        # Rows read whole: the playing track says so; the two 7:30 alarms differ (the "Once"
        # one has gone as it rang).
        self.display.click(self.x + 82 + 36, self.y + self.h - 20)  # Play List
        self.reader.wait(lambda objs: self.reader.named(objs, "Wake Up, Playing"),
                         what="the playing row")
        self.display.click(self.x + 5 + 36, self.y + self.h - 20)  # Alarm List
        objects = self.reader.wait(
            lambda objs: self.reader.named(objs, "8:00 AM, Every Monday") and objs,
            what="the alarm rows")
        self.assertTrue(self.reader.named(objects, "7:30 AM, Every Day"))
        self.assertFalse(self.reader.named(objects, "7:30 AM, Once"))
        self.assertFalse(self.reader.named(objects, "7:30 AM"), "a row read without its frequency")


if __name__ == "__main__":
    unittest.main()
