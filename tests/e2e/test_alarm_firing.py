import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import (E2ETestCase, Recorder, faketime_env, goertzel, wait_for,  # noqa: E402
                     write_tone_wav)

# The program's clock starts this long before 7:30 AM: time enough to start on a slow
# machine, whose first tick must still fall in 7:29.
LEAD_S = 7
FAKE_START = "2026-12-11 07:29:53"
ALARMS = "TIME=7:30 AM;FREQ=Once\r\nTIME=8:00 AM;FREQ=Every Day\r\n"
BAR = (86, 86, 86)


class AlarmFiring(E2ETestCase):
    sound = True

    def test_alarm_plays_its_playlist_at_its_minute_until_stopped(self):
        track = os.path.join(self.data_dir, "Wake Up.wav")
        write_tone_wav(track, 30.0, freq=440.0)
        loud = self._ring(f"FILE={track}\r\n")
        self.assertGreater(self.recorder.peak(loud, loud + 4410), 10000)
        self._press_and_hear_silence("Stop Alarm")
        self.assertEqual(self.read("orvik.al"), b"TIME=8:00 AM;FREQ=Every Day\r\n")

    def test_empty_playlist_rings_the_default_sound_until_snoozed(self):
        loud = self._ring(None)
        self._assert_default_sound(loud)
        self._press_and_hear_silence("Snooze")
        # Neither the default sound nor the snooze alarm is written by itself.
        self.assertFalse(os.path.exists(os.path.join(self.data_dir, "orvik.pl")))
        self.assertEqual(self.read("orvik.al"), b"TIME=8:00 AM;FREQ=Every Day\r\n")

    def test_playlist_that_cannot_be_played_still_rings(self):
        garbage = os.path.join(self.data_dir, "noise.mp3")
        with open(garbage, "wb") as f:
            f.write(bytes((i * 7919) % 251 for i in range(4000)))
        missing = os.path.join(self.data_dir, "gone.mp3")
        loud = self._ring(f"FILE={missing}\r\nFILE={garbage}\r\n")
        self._assert_default_sound(loud)
        self._press_and_hear_silence("Stop Alarm")

    def _ring(self, playlist):
        """Starts the program shortly before a 7:30 "Once" alarm and waits for its sound."""
        self.write("orvik.al", ALARMS)
        if playlist is not None:
            self.write("orvik.pl", playlist)
        self.recorder = self.display.record()
        # libfaketime starts its clock when the program loads it, a little after this.
        minute = time.time() + LEAD_S
        self.app = self.start(extra_env=faketime_env(start=FAKE_START))
        self.x, self.y, self.w, self.h = self.app.geometry(self.app.drawn_window("Tivora"))
        wait_for(lambda: self._buttons() == {"Options"}, what="the idle buttons")

        loud = self.recorder.wait_sound(self.recorder.index_at(minute - LEAD_S),
                                        timeout=LEAD_S + 10)
        heard = self.recorder.time_of(loud)
        self.assertGreaterEqual(heard, minute - 0.05, "rang before its minute")
        self.assertLess(heard, minute + 3.0, "rang long after its minute")
        self.assertTrue(self.display.sink_inputs())
        self.assertEqual(self.read("orvik.al"), b"TIME=8:00 AM;FREQ=Every Day\r\n")
        wait_for(lambda: self._buttons() == {"Stop Alarm", "Snooze"}, what="the alarm buttons")
        return loud

    def _press_and_hear_silence(self, name):
        left = {"Stop Alarm": 159, "Snooze": 236}[name]
        self.display.click(self.x + left + 36, self.y + self.h - 20)
        wait_for(lambda: not self.display.sink_inputs(), what="the stream to close")
        self.recorder.wait_silence()
        wait_for(lambda: self._buttons() == {"Options"}, what="the idle buttons again")

    def _buttons(self):
        """Which of the bottom bar's right-hand buttons show: a shown button's face differs
        from the bar just inside its edge."""
        shot = self.display.screenshot()
        row = self.y + self.h - 20
        bar = shot.pixel(self.x + 156, row)  # between "Play List" and "Stop Alarm"
        assert bar == BAR, bar
        probes = {"Stop Alarm": 159 + 3, "Snooze": 236 + 3, "Options": 369 - 5 - 3}
        return {name for name, left in probes.items() if shot.pixel(self.x + left, row) != bar}

    def _assert_default_sound(self, loud):
        # The default alarm sound opens on a bell note of 784 Hz; the built-in tone, the
        # last resort, ticks at 1760 Hz.
        part = self.recorder.samples[loud:loud + Recorder.RATE // 8]
        self.assertGreater(goertzel(part, 784, Recorder.RATE),
                           10 * goertzel(part, 1760, Recorder.RATE))


if __name__ == "__main__":
    unittest.main()
