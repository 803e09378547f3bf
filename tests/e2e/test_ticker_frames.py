import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import SCREEN, E2ETestCase, wait_for, write_tone_wav  # noqa: E402

from places import PLAY_LIST  # noqa: E402

FRAME = "ticker frame"


class TickerFrames(E2ETestCase):
    """A main window out of sight, minimised or under another window, draws no frames of the
    title ticker, and draws them again once it is back in view."""

    sound = True

    def frames(self):
        return self.app.output().count(FRAME)

    def wait_frames_flowing(self, what):
        start = self.frames()
        wait_for(lambda: self.frames() >= start + 5, what=f"ticker frames {what}")

    def wait_frames_stopped(self, what, quiet=1.5):
        """Until no frame has come for `quiet` seconds: twenty frames a second while the
        fault lasts, so it never holds then."""
        last = {"count": self.frames(), "since": time.monotonic()}

        def stopped():
            count = self.frames()
            if count != last["count"]:
                last.update(count=count, since=time.monotonic())
            return time.monotonic() - last["since"] >= quiet
        wait_for(stopped, timeout=15.0, what=f"no ticker frames {what}")

    def test_minimised_or_covered_window_draws_no_ticker_frames(self):
        track = os.path.join(self.data_dir, "Track.wav")
        write_tone_wav(track, 120.0)
        self.write("orvik.pl", f"FILE={track}\r\n")
        self.app = self.start(extra_env={"QT_LOGGING_RULES": "tivora.ticker.frames.debug=true"})
        main = self.app.window("Tivora")
        x, y, _, _ = self.app.geometry(main)
        self.display.click(x + PLAY_LIST[0], y + PLAY_LIST[1])
        px, py, pw, ph = self.app.geometry(self.app.window("Play List"))
        self.display.click(px + 150, py + 30)  # the first row
        self.display.click(px + pw - 41, py + ph - 20)  # "Play"
        wait_for(self.display.sink_inputs, what="a stream on the sound server")
        self.display.click(x + PLAY_LIST[0], y + PLAY_LIST[1])  # the list closed again
        wait_for(lambda: not self.app.visible("Play List"), what="the play list closed")
        self.wait_frames_flowing("while in view")

        with self.subTest("covered"):
            cover = self.display.spawn(
                ["xmessage", "-name", "Cover", "-geometry", f"{SCREEN[0]}x{SCREEN[1]}+0+0",
                 "covers everything"])
            wait_for(lambda: self.display.run(["xdotool", "search", "--onlyvisible", "--classname",
                                               "Cover"], check=False).split(),
                     what="the covering window")
            self.wait_frames_stopped("under the covering window")
            cover.terminate()
            cover.wait(5)
            self.wait_frames_flowing("once uncovered")

        with self.subTest("minimised"):
            self.display.run(["xdotool", "windowminimize", main])
            wait_for(lambda: self.display.wm_state(main) == "Iconic", what="the window iconic")
            self.wait_frames_stopped("while minimised")

            def restored():
                if self.display.wm_state(main) == "Normal":
                    return True
                self.display.run(["xdotool", "windowactivate", main], check=False)
                return False
            wait_for(restored, what="the window restored", interval=1.0)
            self.wait_frames_flowing("once restored")


if __name__ == "__main__":
    unittest.main()
