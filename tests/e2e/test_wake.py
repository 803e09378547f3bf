import os
import re
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import E2ETestCase, wait_for  # noqa: E402
from sleepmock import (MockLogind, clock_env, missing_tools, set_clock,  # noqa: E402
                       wait_face_change)

from places import ADD_ALARM, ALARM_LIST, DEL_ALARM, EVERY_DAY  # noqa: E402
ROW = (200, 31)  # the first row of the alarm list window; each row is 16 px
STOP_ALARM = (159 + 36, 145 - 20)  # in the main window
CLOCK_ALARM = "8"  # CLOCK_REALTIME_ALARM in /proc/PID/fdinfo
# The README's words, which the program prints where it may not wake the machine.
HINT = "Tivora cannot wake the computer for alarms"


def wake_timers(pid):
    """Seconds to go of each CLOCK_REALTIME_ALARM timerfd the process holds."""
    found = []
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            if os.readlink(f"/proc/{pid}/fd/{fd}") != "anon_inode:[timerfd]":
                continue
            with open(f"/proc/{pid}/fdinfo/{fd}") as f:
                info = f.read()
        except OSError:
            continue
        if re.search(r"^clockid:\s*(\d+)", info, re.M).group(1) == CLOCK_ALARM:
            sec, nsec = re.search(r"^it_value:\s*\((\d+),\s*(\d+)\)", info, re.M).groups()
            found.append(int(sec) + int(nsec) / 1e9)
    return found


class WakeTimer(E2ETestCase):
    def test_wake_timer_stands_a_minute_before_the_next_alarm_as_alarms_come_and_go(self):
        self.write("orvik.al", "TIME=8:00 AM;FREQ=Every Day\r\n")
        stamp = os.path.join(self.display.tmp, "clock")
        set_clock(stamp, "2026-12-11 07:00:00")
        started = time.monotonic()
        app = self.start(extra_env=clock_env(stamp))

        def armed_for(fake_secs_to_wake):
            """Whether the one wake timer expires `fake_secs_to_wake` after the program's
            start, within what the test has taken since."""
            def check():
                timers = wake_timers(app.proc.pid)
                if len(timers) != 1:
                    return False
                expected = fake_secs_to_wake - (time.monotonic() - started)
                return expected - 5 <= timers[0] <= expected + 5
            return check

        wait_for(armed_for(59 * 60), what="the wake timer at 7:59")

        x, y, _, _ = app.geometry(app.window("Tivora"))
        self.display.click(x + ALARM_LIST[0], y + ALARM_LIST[1])
        ax, ay, _, _ = app.client_rect(app.window("Alarm List"))
        self.display.click(ax + ADD_ALARM[0], ay + ADD_ALARM[1])
        dialog = app.window("Add Alarm")
        self.display.type("73000am")
        dx, dy, _, _ = app.client_rect(dialog)
        self.display.click(dx + EVERY_DAY[0], dy + EVERY_DAY[1])
        self.display.key("Return")
        wait_for(lambda: self.read("orvik.al").count(b"\r\n") == 2, what="the added alarm")
        wait_for(armed_for(29 * 60), what="the wake timer at 7:29")

        self.display.click(ax + ROW[0], ay + ROW[1] + 16)  # the 7:30 alarm
        self.display.click(ax + DEL_ALARM[0], ay + DEL_ALARM[1])
        wait_for(lambda: self.read("orvik.al") == b"TIME=8:00 AM;FREQ=Every Day\r\n",
                 what="the alarm deleted")
        wait_for(armed_for(59 * 60), what="the wake timer back at 7:59")

        app.stop()


class WithoutWaking(E2ETestCase):
    sound = True

    def test_without_the_capability_the_alarm_rings_and_the_user_is_told_once(self):
        if shutil.which("setpriv") is None:
            self.skipTest("setpriv is not installed")
        self.write("orvik.al", "TIME=7:30 AM;FREQ=Once\r\nTIME=8:00 AM;FREQ=Every Day\r\n")
        recorder = self.display.record()
        stamp = os.path.join(self.display.tmp, "clock")
        set_clock(stamp, "2026-12-11 07:29:53")
        # Neither the program nor its helper can gain CAP_WAKE_ALARM once it has left the
        # bounding set.
        app = self.start(extra_env=clock_env(stamp),
                         wrapper=["setpriv", "--inh-caps=-all", "--bounding-set=-wake_alarm"])
        recorder.wait_sound(timeout=30)
        wait_for(lambda: self.read("orvik.al") == b"TIME=8:00 AM;FREQ=Every Day\r\n",
                 what="the rung alarm removed")
        self.assertEqual(wake_timers(app.proc.pid), [])
        self.assertIsNone(app.proc.poll())
        app.stop()
        # Where the harness keeps the program's output in a log, it reads it from there.
        output = (app.output() if hasattr(app, "output")
                  else app.proc.stdout.read().decode(errors="replace"))
        self.assertEqual(output.count(HINT), 1, output)
        self.assertIn("setcap cap_wake_alarm+ep", output)


class Logind(E2ETestCase):
    sound = True

    def setUp(self):
        super().setUp()
        missing = missing_tools()
        if missing:
            self.skipTest(missing)
        self.logind = MockLogind(self.display)

    def test_alarm_slept_through_rings_on_resume_and_holds_the_locks_until_stopped(self):
        self.write("orvik.al", "TIME=7:05 AM;FREQ=Every Day\r\n")
        stamp = os.path.join(self.display.tmp, "clock")
        set_clock(stamp, "2026-12-11 07:00:50")
        names = self.logind.clients()
        app = self.start(extra_env=dict(clock_env(stamp), DBUS_SYSTEM_BUS_ADDRESS=self.logind.address))
        x, y, _, _ = app.geometry(app.window("Tivora"))
        wait_for(lambda: self.logind.clients() > names, what="the program on the bus")
        # The minute the program starts in is never looked at: its first minute must have
        # turned before the clock moves, or the move would go unseen.
        wait_face_change(self.display, app)
        self.assertEqual(self.logind.inhibitors(), [])

        recorder = self.display.record()
        self.logind.prepare_for_sleep(True)
        set_clock(stamp, "2026-12-11 07:08:00")  # woke three minutes after the alarm
        self.logind.prepare_for_sleep(False)
        recorder.wait_sound(timeout=10)
        # The lid lock beside the sleep lock: logind suspends a machine whose lid is closed in
        # spite of sleep locks.
        wait_for(lambda: sorted(self.logind.inhibitors()) == [
            ("handle-lid-switch", "Tivora", "block"), ("sleep:idle", "Tivora", "block")],
            what="the sleep and lid locks while ringing")

        self.display.click(x + STOP_ALARM[0], y + STOP_ALARM[1])
        wait_for(lambda: not self.display.sink_inputs(), what="the stream to close")
        wait_for(lambda: self.logind.inhibitors() == [], what="both locks released")
        self.assertIsNone(app.proc.poll())
        app.stop()


if __name__ == "__main__":
    unittest.main()
