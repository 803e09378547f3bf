import calendar
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import FAKETIME_LIB, E2ETestCase, wait_for, write_tone_wav  # noqa: E402

STOP_ALARM_X = 159 + 36  # the middle of "Stop Alarm" from the window's left


def utc(text):
    return calendar.timegm(time.strptime(text, "%Y-%m-%d %H:%M:%S"))


class ClockJumps(E2ETestCase):
    """The program's wall clock jumps while it runs, as after a night asleep: libfaketime
    reads the clock's offset from a file the test rewrites, and the monotonic clock stays
    real, as it does while a machine sleeps. Times below are UTC."""

    sound = True

    def test_alarm_slept_through_rings_late_or_is_reported_missed(self):
        self._start("TIME=7:30 AM;FREQ=Every Day\r\nTIME=8:00 AM;FREQ=Once\r\n", "UTC",
                    "2026-12-11 07:20:00")
        self._see_minute("2026-12-11 07:25:58")
        self._see_minute("2026-12-11 07:29:30")

        # Asleep over 7:30, awake three minutes after it: the alarm rings now.
        mark = self.recorder.count()
        self._set_clock("2026-12-11 07:33:10")
        loud = self.recorder.wait_sound(mark, timeout=10)
        self.assertGreater(self.recorder.peak(loud, loud + 4410), 10000)
        self.assertNotIn("Missed alarm", self.app.output())
        self._stop_alarm()

        # Asleep over 8:00 for a quarter of an hour: nothing rings, the alarm is reported,
        # and being "Once" it is gone as if it had rung.
        mark = self.recorder.count()
        self._set_clock("2026-12-11 08:15:10")
        wait_for(lambda: "Missed alarm: 8:00 AM" in self.app.output(), what="the missed report")
        wait_for(lambda: self.read("orvik.al") == b"TIME=7:30 AM;FREQ=Every Day\r\n",
                 what="the missed alarm to leave the file")
        self.assertFalse(self.display.sink_inputs())
        self.assertEqual(self.recorder.peak(mark), 0)
        self.assertEqual(self.app.output().count("Missed alarm"), 1)

    def test_daylight_saving_changes_ring_each_alarm_once(self):
        self._start("TIME=2:30 AM;FREQ=Every Day\r\nTIME=1:30 AM;FREQ=Every Day\r\n"
                    "TIME=2:00 AM;FREQ=On 11/01/2026\r\n", "America/New_York",
                    "2026-03-08 06:50:00")
        # 8 March: 1:59:59 EST (06:59:59) is followed by 3:00:00 EDT. 2:30 rings at 3:00.
        self._see_minute("2026-03-08 06:55:58")
        mark = self.recorder.count()
        self._set_clock("2026-03-08 06:59:56")
        turn = time.time() + 4
        loud = self.recorder.wait_sound(mark, timeout=20)
        self.assertGreater(self.recorder.time_of(loud), turn - 0.5, "rang before 3:00")
        self._stop_alarm()

        # 1 November: 1:59:59 EDT (05:59:59) is followed by 1:00:00 EST. 1:30 rings in the
        # first 1:30 and not in the second; 2:00 rings once, in EST.
        self._see_minute("2026-11-01 05:25:58")
        mark = self.recorder.count()
        self._set_clock("2026-11-01 05:29:56")
        self.recorder.wait_sound(mark, timeout=20)
        self._stop_alarm()
        mark = self.recorder.count()
        self._see_minute("2026-11-01 06:29:58")
        self._see_minute(None)  # 1:30 EST, which does not ring
        quiet_until = self.recorder.count()
        self._set_clock("2026-11-01 06:59:56")
        loud = self.recorder.wait_sound(mark, timeout=20)
        self.assertGreaterEqual(loud, quiet_until, "1:30 rang again in the repeated hour")
        self._stop_alarm()

    def _start(self, alarms, zone, when):
        track = os.path.join(self.data_dir, "Wake Up.wav")
        write_tone_wav(track, 60.0, freq=440.0)
        self.write("orvik.pl", f"FILE={track}\r\n")
        self.write("orvik.al", alarms)
        self.clock_file = os.path.join(self.display.tmp, "faketime.rc")
        self._set_clock(when)
        self.recorder = self.display.record()
        self.app = self.start(extra_env={
            "LD_PRELOAD": FAKETIME_LIB, "FAKETIME_TIMESTAMP_FILE": self.clock_file,
            "FAKETIME_NO_CACHE": "1", "FAKETIME_DONT_FAKE_MONOTONIC": "1", "TZ": zone})
        self.window = self.app.window("Tivora")

    def _set_clock(self, when):
        """Moves the program's wall clock to `when` now. The file is replaced whole, so
        libfaketime never reads it half written."""
        offset = round(utc(when) - time.time())
        temp = self.clock_file + ".new"
        with open(temp, "w") as f:
            f.write(f"{offset:+d}\n")
        os.replace(temp, self.clock_file)

    def _see_minute(self, when):
        """Moves the clock to `when` (None: leaves it), a few seconds before a minute turns
        at the latest, and waits until the face shows a new minute: a tick has looked at it
        by then. (The very first tick only notes its minute, so a move made before it shows
        at the next turn.)"""
        face = self._steady_face()
        if when:
            self._set_clock(when)
        wait_for(lambda: self._face() != face, what=f"the face to move on from {when}")

    def _stop_alarm(self):
        x, y, w, h = self.app.geometry(self.window)
        # Away first: a move with --sync to where the pointer already is waits on a motion
        # that never comes.
        self.display.run(["xdotool", "mousemove", "0", "0"])
        self.display.click(x + STOP_ALARM_X, y + h - 20)
        wait_for(lambda: not self.display.sink_inputs(), what="the stream to close")
        self.recorder.wait_silence()

    def _face(self):
        """The pixels of the program's main window."""
        x, y, w, h = self.app.client_rect(self.window)
        shot = self.display.screenshot()
        return [bytes(shot.data[((y + row) * shot.width + x) * 3:
                                ((y + row) * shot.width + x + w) * 3]) for row in range(h)]

    def _steady_face(self):
        """The window's pixels once two looks a moment apart agree."""
        last = [None]

        def steady():
            face = self._face()
            same = face == last[0]
            last[0] = face
            return face if same else None
        return wait_for(steady, interval=0.3, what="the window to be painted")


if __name__ == "__main__":
    unittest.main()
