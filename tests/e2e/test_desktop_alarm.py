import glob
import os
import re
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import test_clock_jumps as jumps  # noqa: E402
from harness import (FAKETIME_LIB, NULL_SINK, E2ETestCase, faketime_env, wait_for,  # noqa: E402
                     write_tone_wav)

FAKE_START = "2026-12-11 07:29:53"
SYSTEM_PYTHON = "/usr/bin/python3"  # where Debian's python3-dbusmock lives
BUS = ["--dest", "org.freedesktop.Notifications", "--object-path",
       "/org/freedesktop/Notifications"]


def have_dbusmock():
    return os.path.exists(SYSTEM_PYTHON) and subprocess.run(
        [SYSTEM_PYTHON, "-c", "import dbusmock"], capture_output=True).returncode == 0


@unittest.skipUnless(have_dbusmock(), "needs python3-dbusmock (tools/deps.sh --test)")
class DesktopAlarm(E2ETestCase):
    """A ringing alarm on a desktop with a notification service and a muted output."""
    sound = True

    def setUp(self):
        super().setUp()
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.display.procs.append(bus)
        self.display.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        self.log = os.path.join(self.display.tmp, "notifications.log")
        self.display.spawn([SYSTEM_PYTHON, "-m", "dbusmock", "--template", "notification_daemon",
                            "-l", self.log])
        wait_for(lambda: "true" in self.display.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
             "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.Notifications"],
            check=False), what="the notification service")

    def test_notice_snooze_and_a_muted_output_raised_then_put_back(self):
        self.display.run(["pactl", "set-sink-mute", NULL_SINK, "1"])
        self.display.run(["pactl", "set-sink-volume", NULL_SINK, "10%"])
        self._ring()
        notice = wait_for(lambda: self._calls("Notify"), what="the notice")[0]
        for part in ('"Tivora"', '"org.tivora_clock.Tivora"', '"Alarm 7:30 AM"',
                     '["stop", "Stop Alarm", "snooze", "Snooze"]'):
            self.assertIn(part, notice)
        self.assertRegex(notice, r'"urgency": (dbus\.Byte\()?2')
        wait_for(lambda: self._output() == (False, [50, 50]), what="the output at 50 %")
        self.assertIn('media.role = "alarm"', self.display.run(["pactl", "list", "sink-inputs"]))

        self._action(1, "snooze")
        wait_for(lambda: not self.display.sink_inputs(), what="the alarm silent")
        wait_for(lambda: self._calls("CloseNotification"), what="the notice closed")
        wait_for(lambda: self._output() == (True, [10, 10]), what="the output as it was")

    def test_a_snoozed_alarm_rings_again_five_minutes_later(self):
        track = os.path.join(self.data_dir, "Wake Up.wav")
        write_tone_wav(track, 30.0)
        self.write("orvik.pl", f"FILE={track}\r\n")
        self.write("orvik.al", "TIME=7:30 AM;FREQ=Once\r\n")
        self.clock_file = os.path.join(self.display.tmp, "faketime.rc")
        self._set_clock(FAKE_START)
        recorder = self.display.record()
        self.addCleanup(recorder.close)
        self.app = self.start(extra_env={
            "LD_PRELOAD": FAKETIME_LIB, "FAKETIME_TIMESTAMP_FILE": self.clock_file,
            "FAKETIME_NO_CACHE": "1", "FAKETIME_DONT_FAKE_MONOTONIC": "1", "TZ": "UTC"})
        self.app.window("Tivora")
        recorder.wait_sound(timeout=30)
        wait_for(lambda: self._calls("Notify"), what="the notice")

        self._action(1, "snooze")
        wait_for(lambda: not self.display.sink_inputs(), what="the alarm silent")
        wait_for(lambda: self._calls("CloseNotification"), what="the notice closed")

        # Just before the snooze's minute: it rings when the minute turns, as any alarm does.
        self._set_clock("2026-12-11 07:34:56")
        notices = wait_for(lambda: self._calls("Notify")[1:], what="the second notice")
        self.assertIn('"Alarm 7:35 AM"', notices[0])
        wait_for(self.display.sink_inputs, what="the alarm ringing again")

    def test_the_notices_stop_ends_the_ringing(self):
        self._ring()
        wait_for(lambda: self._calls("Notify"), what="the notice")
        self._action(1, "stop")
        wait_for(lambda: not self.display.sink_inputs(), what="the alarm silent")
        # The ringing, and with it the notice, ends on the tick after the player closes.
        wait_for(lambda: self._calls("CloseNotification") == ["CloseNotification 1"],
                 what="the notice closed")

    def test_closing_the_clock_while_it_rings_puts_the_output_back(self):
        self.display.run(["pactl", "set-sink-mute", NULL_SINK, "1"])
        self.display.run(["pactl", "set-sink-volume", NULL_SINK, "10%"])
        self._ring()
        wait_for(lambda: self._output() == (False, [50, 50]), what="the output at 50 %")
        x, y, _, _ = self.app.geometry(self.app.window("Tivora"))
        self.display.click(x + 30, y + 60)
        self.display.key("Escape")
        self.assertEqual(self.app.wait_exit(), 0)
        self.assertEqual(self._output(), (True, [10, 10]))

    def test_a_logouts_sigterm_ends_as_quit_does(self):
        self.display.run(["pactl", "set-sink-mute", NULL_SINK, "1"])
        self.display.run(["pactl", "set-sink-volume", NULL_SINK, "10%"])
        self._ring()
        wait_for(lambda: self._output() == (False, [50, 50]), what="the output at 50 %")
        wait_for(lambda: self._calls("Notify"), what="the notice")
        runtime = self.display.env["XDG_RUNTIME_DIR"]
        self.assertTrue(glob.glob(os.path.join(runtime, "tivora-*.lock")))

        self.app.proc.send_signal(signal.SIGTERM)
        self.assertEqual(self.app.wait_exit(), 0)
        self.assertEqual(self._output(), (True, [10, 10]))
        self.assertEqual(self._calls("CloseNotification"), ["CloseNotification 1"])
        self.assertFalse(glob.glob(os.path.join(runtime, "tivora-*.lock")))

    def test_the_end_of_the_playlist_puts_the_output_back_and_closes_the_notice(self):
        self.display.run(["pactl", "set-sink-mute", NULL_SINK, "1"])
        self.display.run(["pactl", "set-sink-volume", NULL_SINK, "10%"])
        self._ring(seconds=5.0)
        wait_for(lambda: self._output() == (False, [50, 50]), what="the output at 50 %")
        wait_for(lambda: self._calls("CloseNotification"), what="the notice closed")
        wait_for(lambda: self._output() == (True, [10, 10]), what="the output as it was")
        self.assertIsNone(self.app.proc.poll())

    def test_an_alarm_slept_through_is_reported_missed(self):
        self.write("orvik.al", "TIME=7:30 AM;FREQ=Once\r\n")
        self.clock_file = os.path.join(self.display.tmp, "faketime.rc")
        self._set_clock("2026-12-11 07:20:00")
        self.app = self.start(extra_env={
            "LD_PRELOAD": FAKETIME_LIB, "FAKETIME_TIMESTAMP_FILE": self.clock_file,
            "FAKETIME_NO_CACHE": "1", "FAKETIME_DONT_FAKE_MONOTONIC": "1", "TZ": "UTC"})
        self.window = self.app.window("Tivora")
        self._see_minute("2026-12-11 07:25:58")
        self._set_clock("2026-12-11 07:45:10")
        notice = wait_for(lambda: self._calls("Notify"), what="the missed notice")[0]
        self.assertIn('"Missed alarm: 7:30 AM"', notice)
        self.assertIn("[]", notice)  # nothing to stop or snooze
        self.assertFalse(self.display.sink_inputs())

    # The wall clock moved by hand, as the clock-jump tests do.
    _set_clock = jumps.ClockJumps._set_clock
    _see_minute = jumps.ClockJumps._see_minute
    _face = jumps.ClockJumps._face
    _steady_face = jumps.ClockJumps._steady_face

    def _ring(self, seconds=30.0):
        track = os.path.join(self.data_dir, "Wake Up.wav")
        write_tone_wav(track, seconds)
        self.write("orvik.pl", f"FILE={track}\r\n")
        self.write("orvik.al", "TIME=7:30 AM;FREQ=Once\r\n")
        recorder = self.display.record()
        self.addCleanup(recorder.close)
        self.app = self.start(extra_env=faketime_env(start=FAKE_START))
        self.app.window("Tivora")
        recorder.wait_sound(timeout=30)

    def _calls(self, method):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            return [line.split(" ", 1)[1].strip() for line in f
                    if line.split(" ")[1:2] == [method]]

    def _action(self, notice, key):
        self.display.run(["gdbus", "call", "--session", *BUS, "--method",
                          "org.freedesktop.DBus.Mock.EmitSignal", "org.freedesktop.Notifications",
                          "ActionInvoked", "us", f"[<uint32 {notice}>, <'{key}'>]"])

    def _output(self):
        mute = self.display.run(["pactl", "get-sink-mute", NULL_SINK])
        volume = self.display.run(["pactl", "get-sink-volume", NULL_SINK])
        return "yes" in mute, [int(p) for p in re.findall(r"(\d+)%", volume)]


if __name__ == "__main__":
    unittest.main()
