import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import E2ETestCase, faketime_env, wait_for, write_tone_wav  # noqa: E402

FAKE_START = "2026-12-11 07:29:53"


class Keyboard(E2ETestCase):
    """Everything done with keys alone, as someone who cannot use a mouse does it."""
    sound = True

    def open_main(self, **kwargs):
        self.app = self.start(**kwargs)
        window = self.app.drawn_window("Tivora")
        self.x, self.y, self.w, self.h = self.app.client_rect(window)
        # Where the pointer rests, on the clock face, it lights no button up.
        self.display.click(self.x + 40, self.y + 60)
        self.plain = self.shot()

    def shot(self):
        return self.display.screenshot()

    def buttons(self):
        """The main window's buttons that keys reach, by their places in it."""
        w, h = self.w, self.h
        return {"Close": (w - 16, 2, 14, 14), "Minimize": (w - 32, 2, 14, 14),
                "About": (w - 48, 2, 14, 14), "Alarm List": (5, h - 30, 72, 20),
                "Play List": (82, h - 30, 72, 20), "Options": (w - 77, h - 30, 72, 20)}

    def region(self, shot, rect):
        left, top, width, height = rect
        return [shot.pixel(self.x + left + dx, self.y + top + dy)
                for dy in range(height) for dx in range(width)]

    def marked(self):
        """The buttons drawn otherwise than at rest: where the focus mark is."""
        shot = self.shot()
        return {name for name, rect in self.buttons().items()
                if self.region(shot, rect) != self.region(self.plain, rect)}

    def wait_marked(self, expected):
        wait_for(lambda: self.marked() == expected, what=f"the focus mark on {expected}")

    def test_focus_mark_after_tab_and_not_after_a_click(self):
        self.open_main()
        # The first focus, on "x", shows nothing until a key moves it.
        self.assertEqual(self.marked(), set())
        self.display.key("Tab")
        self.wait_marked({"Minimize"})
        self.display.click(self.x + 40, self.y + 60)
        self.wait_marked(set())
        self.display.key("shift+Tab")
        self.wait_marked({"Close"})

    def test_add_and_delete_an_alarm_with_keys_alone(self):
        self.open_main()
        self.display.key("Tab", "Tab", "Tab", "Tab")
        self.wait_marked({"Alarm List"})
        self.display.key("space")
        self.wait_active("Alarm List")
        # In the list window: "x" first, then "+ Add Alarm" (the list is empty and hidden).
        self.display.key("Tab", "space")
        self.wait_active("Add Alarm")
        # The time as it stands; Shift+Tab leaves the time picker backwards (Tab would step
        # through its fields) for the last choice, "Day Of The Week"; Enter for OK.
        self.display.key("shift+Tab", "space", "Return")
        line = wait_for(lambda: self._alarm_file(), what="the alarm in the file")
        self.assertRegex(line, r"^TIME=\d{1,2}:\d\d [AP]M;FREQ=Every Monday\r\n$")
        # The keyboard is back in the list window: to the list, select, delete.
        self.wait_active("Alarm List")
        self.display.key("shift+Tab", "space", "Delete")
        wait_for(lambda: self._alarm_file() == "", what="the alarm deleted from the file")
        # Escape hides the list window and leaves the clock running.
        self.display.key("Escape")
        wait_for(lambda: not self.app.visible("Alarm List"), what="the list window to hide")
        self.assertIsNone(self.app.proc.poll())
        self.assertTrue(self.app.visible("Tivora"))

    def test_stop_a_ringing_alarm_with_the_space_bar(self):
        track = os.path.join(self.data_dir, "Wake Up.wav")
        write_tone_wav(track, 30.0)
        self.write("orvik.pl", f"FILE={track}\r\n")
        self.write("orvik.al", "TIME=7:30 AM;FREQ=Every Day\r\n")
        self.open_main(extra_env=faketime_env(start=FAKE_START))
        wait_for(lambda: self.display.sink_inputs(), timeout=30, what="the alarm to ring")
        # The focus is on "Stop Alarm" already: one key stops it.
        self.display.key("space")
        wait_for(lambda: not self.display.sink_inputs(), what="the alarm to stop")
        self.assertEqual(self.read("orvik.al"), b"TIME=7:30 AM;FREQ=Every Day\r\n")

    def wait_active(self, name):
        wait_for(lambda: self.display.run(["xdotool", "getactivewindow", "getwindowname"],
                                          check=False).strip() == name,
                 what=f"{name!r} to have the keyboard")

    def _alarm_file(self):
        path = os.path.join(self.data_dir, "orvik.al")
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read().decode()


if __name__ == "__main__":
    unittest.main()
