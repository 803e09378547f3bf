import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import E2ETestCase, wait_for, write_tone_wav  # noqa: E402

BACKGROUND = (50, 50, 50)
ROW0 = (225, 235, 245)


class Playback(E2ETestCase):
    sound = True

    def test_playlist_entry_plays_through_the_sound_server_and_stops(self):
        # Long enough to be still playing whatever the machine's pace; a space in the name.
        track = os.path.join(self.data_dir, "Wake Up.wav")
        write_tone_wav(track, 30.0)
        self.write("orvik.pl", f"FILE={track}\r\n")
        recorder = self.display.record()
        app = self.start()
        x, y, w, h = app.geometry(app.window("Tivora"))
        ticker = (x + 1, y + 85, x + w - 1, y + 100)
        wait_for(lambda: self.display.screenshot().plain(*ticker, BACKGROUND), what="the face")

        self.display.click(x + 82 + 36, y + h - 20)  # "Play List"
        px, py, pw, ph = app.geometry(app.window("Play List"))
        row = (px + 150, py + 30)
        status = (px + 313, py + 24, px + 360, py + 38)  # where "Playing" goes on row 0
        wait_for(lambda: self.display.screenshot().pixel(*row) == ROW0, what="the playlist row")
        self.assertEqual(self.display.sink_inputs(), [])

        for start in (self._double_click_row, self._select_row_and_press_play):
            with self.subTest(start.__name__):
                heard_from = recorder.count()
                start(row, (px + pw - 41, py + ph - 20))
                wait_for(self.display.sink_inputs, what="a stream on the sound server")
                loud = recorder.wait_sound(heard_from)
                self.assertGreater(recorder.peak(loud, loud + 4410), 10000)
                # The title pulses in from the background colour, and the row is marked.
                wait_for(lambda: not self.display.screenshot().plain(*ticker, BACKGROUND),
                         what="the title ticker")
                shot = self.display.screenshot()
                self.assertFalse(shot.plain(*status, shot.pixel(px + 300, py + 30)))

                self.display.click(px + pw - 41, py + ph - 20)  # "Stop", where "Play" was
                wait_for(lambda: not self.display.sink_inputs(), what="the stream to close")
                recorder.wait_silence()
                wait_for(lambda: self.display.screenshot().plain(*ticker, BACKGROUND),
                         what="the title to clear")
                shot = self.display.screenshot()
                self.assertTrue(shot.plain(*status, shot.pixel(px + 300, py + 30)))
        self.assertEqual(app.proc.poll(), None)

    def _double_click_row(self, row, play):
        self.display.click(*row, repeat=2)

    def _select_row_and_press_play(self, row, play):
        self.display.click(*row)
        self.display.click(*play)


if __name__ == "__main__":
    unittest.main()
