import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import E2ETestCase, faketime_env, wait_for, write_tone_wav  # noqa: E402

# The program's clock starts this long before 7:30 AM: time to open the options dialog
# before the alarm's first track is opened, 10 seconds ahead of the minute.
LEAD_S = 25
FAKE_START = "2026-12-11 07:29:35"
from places import OPTIONS, OPTIONS_OK as OK  # noqa: E402
SETTINGS = "\r\n".join([
    "//Do not modify this file!", "//Start of config file.", "", "//General Options:",
    "TRANS=255", "MINTT=0", "LOOP=0", "SHUFFLE=0", "FADEALARM=1", "UPPERRIGHT=0", "",
    "//Background Color:", "BK_R=50", "BK_G=50", "BK_B=50", "",
    "//Accent Color:", "AC_R=86", "AC_G=86", "AC_B=86", "",
    "//Text Color:", "TC_R=255", "TC_G=255", "TC_B=255", "",
    "//Clock Face Color:", "CC_R=120", "CC_G=164", "CC_B=255", "",
    "//End of config file."])


class FadeChangedBeforeTheAlarm(E2ETestCase):
    sound = True

    def test_fade_switched_off_in_the_last_seconds_rings_at_full_volume(self):
        """With fade-in on, the first track is opened silent ahead of the minute. Fade-in
        switched off after that and before the minute: the alarm must still be heard."""
        track = os.path.join(self.data_dir, "Wake Up.wav")
        write_tone_wav(track, 30.0, freq=440.0)
        self.write("orvik.pl", f"FILE={track}\r\n")
        self.write("orvik.al", "TIME=7:30 AM;FREQ=Once\r\n")
        self.write("orvik.con", SETTINGS)
        recorder = self.display.record()
        minute = time.time() + LEAD_S
        app = self.start(extra_env=faketime_env(start=FAKE_START))
        x, y, _, _ = app.geometry(app.window("Tivora"))

        # The fade box is the third stop after the tab; the change counts only at OK.
        self.display.click(x + OPTIONS[0], y + OPTIONS[1])
        dialog = app.window("Options")
        self.display.key("Tab", "Tab", "Tab", "space")
        wait_for(lambda: self.display.sink_inputs(), timeout=LEAD_S + 10,
                 what="the first track opened ahead of the minute")
        self.assertLess(time.time(), minute - 2, "the track was opened too late to test")
        dx, dy, _, _ = app.client_rect(dialog)
        self.display.click(dx + OK[0], dy + OK[1])
        wait_for(lambda: b"FADEALARM=0" in self.read("orvik.con"), what="fade-in off")
        self.assertLess(time.time(), minute - 0.5, "fade-in was switched off too late to test")

        loud = recorder.wait_sound(recorder.index_at(minute - 1), timeout=LEAD_S + 10)
        heard = recorder.time_of(loud)
        self.assertGreaterEqual(heard, minute - 0.05, "rang before its minute")
        self.assertLess(heard, minute + 3.0, "rang long after its minute")
        self.assertGreater(recorder.peak(loud, loud + 4410), 10000)  # full volume at once


if __name__ == "__main__":
    unittest.main()
