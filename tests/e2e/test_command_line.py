import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import BIN, E2ETestCase, Tivora, faketime_env, wait_for, write_tone_wav  # noqa: E402

FAKE_START = "2026-12-11 07:29:53"


class CommandLineCase(E2ETestCase):
    def tivora(self, *args, cwd=None, env=None):
        """Runs a start of the program to its end: (exit code, stdout, stderr)."""
        result = subprocess.run([BIN, *args], cwd=cwd or self.data_dir,
                                env=env or self.display.env, capture_output=True, text=True,
                                timeout=30)
        return result.returncode, result.stdout, result.stderr

    def assertFailsWithOneLine(self, args, words):
        code, out, err = self.tivora(*args)
        self.assertEqual(code, 1, err)
        self.assertEqual(out, "")
        self.assertEqual(len(err.splitlines()), 1, err)
        self.assertIn(words, err)


class CommandLine(CommandLineCase):
    def test_help_version_and_bad_options_need_no_display_and_touch_nothing(self):
        bare = {k: v for k, v in self.display.env.items() if k != "DISPLAY"}
        code, out, _ = self.tivora("--version", env=bare)
        self.assertEqual(code, 0)
        self.assertRegex(out, r"^Tivora \d+\.\d+\.\d+\n$")
        code, out, _ = self.tivora("--help", env=bare)
        self.assertEqual(code, 0)
        self.assertTrue(out.startswith("Usage: tivora [options]"), out)
        for option in ("--hidden", "--show", "--stop", "--snooze", "--version"):
            self.assertIn(option, out)
        code, out, err = self.tivora("--bogus", env=bare)
        self.assertEqual((code, out, len(err.splitlines())), (1, "", 1))
        self.assertEqual(os.listdir(self.data_dir), [])

    def test_commands_fail_when_no_copy_runs(self):
        for option in ("--show", "--stop", "--snooze"):
            self.assertFailsWithOneLine([option], "No copy of Tivora is running")

    def test_a_second_start_brings_the_first_back_and_ends(self):
        app = self.start()
        main = app.window("Tivora")
        self.display.run(["xdotool", "windowminimize", main])
        wait_for(lambda: self.display.wm_state(main) == "Iconic", what="the window minimised")

        self.assertEqual(self.tivora(), (0, "", ""))
        wait_for(lambda: self.display.wm_state(main) == "Normal", what="the window back")
        self.assertEqual(self._visible_clocks(), 1)
        self.assertIsNone(app.proc.poll())
        self.assertEqual(self.tivora("--show"), (0, "", ""))
        self.assertFailsWithOneLine(["--stop"], "No alarm is ringing")
        self.assertFailsWithOneLine(["--snooze"], "No alarm is ringing")

        # Another data directory is another clock, side by side.
        other = os.path.join(self.display.tmp, "other")
        os.makedirs(other)
        beside = Tivora(self.display, other)
        wait_for(lambda: self._visible_clocks() == 2, what="the second clock")
        self.assertIsNone(beside.proc.poll())
        self.assertIsNone(app.proc.poll())

    def test_a_killed_copy_does_not_keep_the_next_from_starting(self):
        first = self.start()
        first.window("Tivora")
        first.kill()
        second = self.start()
        second.window("Tivora")
        self.assertEqual(self.tivora("--show"), (0, "", ""))
        self.assertIsNone(second.proc.poll())

    def _visible_clocks(self):
        out = self.display.run(["xdotool", "search", "--onlyvisible", "--name", "^Tivora$"],
                               check=False)
        return len(out.split())


class TivoraWith(Tivora):
    """The program started with arguments."""

    def __init__(self, display, data_dir, *args):  # noqa: super's start takes no arguments
        self.display = display
        self.data_dir = data_dir
        self.proc = subprocess.Popen([BIN, *args], cwd=data_dir, env=display.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        display.procs.append(self.proc)


class HiddenStart(CommandLineCase):
    def test_hidden_without_a_tray_starts_minimised(self):
        app = TivoraWith(self.display, self.data_dir, "--hidden")
        main = wait_for(lambda: self.display.run(
            ["xdotool", "search", "--all", "--pid", str(app.proc.pid), "--name", "^Tivora$"],
            check=False).split(), what="the main window")[0]
        wait_for(lambda: self.display.wm_state(main) == "Iconic", what="the window minimised")
        # A second start at login leaves the running clock out of sight.
        self.assertEqual(self.tivora("--hidden"), (0, "", ""))
        self.assertEqual(self.display.wm_state(main), "Iconic")
        self.assertEqual(self.tivora("--show"), (0, "", ""))
        wait_for(lambda: self.display.wm_state(main) == "Normal", what="the window shown")


class HiddenStartWithTray(CommandLineCase):
    tray = True

    def test_hidden_starts_in_the_tray(self):
        app = TivoraWith(self.display, self.data_dir, "--hidden")
        _, ix, iy, iw, ih = self.display.tray_icon()
        self.assertFalse(app.visible("Tivora"))
        self.display.click(ix + iw // 2, iy + ih // 2)
        app.window("Tivora")
        wait_for(lambda: not self.display.tray_icons(), what="the icon removed")


class WhileRinging(CommandLineCase):
    sound = True

    def test_stop_from_the_command_line(self):
        self._ring()
        self.assertEqual(self.tivora("--stop"), (0, "", ""))
        wait_for(lambda: not self.display.sink_inputs(), what="the stream to close")
        # The ringing ends on the tick after the player closes.
        wait_for(lambda: self.tivora("--stop")[0] == 1, what="the ringing to end")
        self.assertFailsWithOneLine(["--stop"], "No alarm is ringing")

    def test_snooze_from_the_command_line(self):
        self._ring()
        self.assertEqual(self.tivora("--snooze"), (0, "", ""))
        wait_for(lambda: not self.display.sink_inputs(), what="the stream to close")
        # The ringing ends on the tick after the player closes.
        wait_for(lambda: self.tivora("--snooze")[0] == 1, what="the ringing to end")
        self.assertFailsWithOneLine(["--snooze"], "No alarm is ringing")

    def _ring(self):
        # A track is opened ahead of its minute, so a stream alone does not mean it rings:
        # wait for its sound.
        recorder = self.display.record()
        self.addCleanup(recorder.close)
        track = os.path.join(self.data_dir, "Wake Up.wav")
        write_tone_wav(track, 30.0)
        self.write("orvik.pl", f"FILE={track}\r\n")
        self.write("orvik.al", "TIME=7:30 AM;FREQ=Once\r\n")
        self.app = self.start(extra_env=faketime_env(start=FAKE_START))
        self.app.window("Tivora")
        recorder.wait_sound(timeout=30)


if __name__ == "__main__":
    unittest.main()
