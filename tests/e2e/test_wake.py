import calendar
import os
import re
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import FAKETIME_LIB, E2ETestCase, wait_for  # noqa: E402

ALARM_LIST = (41, 125)  # in the main window
ADD_ALARM = (41, 208)  # in the alarm list window
DEL_ALARM = (118, 208)
EVERY_DAY = (30, 94)  # in the "Add Alarm" dialog
ROW = (200, 31)  # the first row of the alarm list window; each row is 16 px
STOP_ALARM = (159 + 36, 145 - 20)  # in the main window
CLOCK_ALARM = "8"  # CLOCK_REALTIME_ALARM in /proc/PID/fdinfo
# The README's words, which the program prints where it may not wake the machine.
HINT = "Tivora cannot wake the computer for alarms"
# Python with the D-Bus bindings python3-dbusmock runs on, when the tests run on another.
SYSTEM_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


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


def clock_env(stamp_file):
    """The program's wall clock read from `stamp_file` at every look, so a test can move it;
    the monotonic clock stays real, so the move is a clock change to the program."""
    return {"LD_PRELOAD": FAKETIME_LIB, "FAKETIME_TIMESTAMP_FILE": stamp_file,
            "FAKETIME_NO_CACHE": "1", "FAKETIME_DONT_FAKE_MONOTONIC": "1", "TZ": "UTC"}


def set_clock(stamp_file, when):
    """Sets the program's clock to read `when` ("YYYY-MM-DD hh:mm:ss", UTC) now, running on
    from there. An offset from the real clock, which libfaketime applies afresh at every
    look, where a start time is taken once."""
    target = calendar.timegm(time.strptime(when, "%Y-%m-%d %H:%M:%S"))
    with open(stamp_file + ".new", "w") as f:
        f.write(f"{round(target - time.time()):+d}\n")
    os.replace(stamp_file + ".new", stamp_file)


def wait_face_change(display, app):
    """Waits until the main window's face changes, as it does when the minute turns."""
    x, y, w, h = app.client_rect(app.window("Tivora"))

    def face():
        shot = display.screenshot()
        return b"".join(shot.data[(row * shot.width + x) * 3:(row * shot.width + x + w) * 3]
                        for row in range(y, y + h))
    first = face()
    wait_for(lambda: face() != first, what="the face to change")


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
        output = app.proc.stdout.read().decode(errors="replace")
        self.assertEqual(output.count(HINT), 1, output)
        self.assertIn("setcap cap_wake_alarm+ep", output)


class Logind(E2ETestCase):
    sound = True

    def setUp(self):
        super().setUp()
        for tool in ("dbus-daemon", "gdbus"):
            if shutil.which(tool) is None:
                self.skipTest(f"{tool} is not installed")
        if subprocess.run([SYSTEM_PYTHON, "-c", "import dbusmock"]).returncode != 0:
            self.skipTest("python3-dbusmock is not installed")
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               env=self.display.env)
        self.display.procs.append(bus)
        self.bus = bus.stdout.readline().decode().strip()
        env = dict(self.display.env, DBUS_SYSTEM_BUS_ADDRESS=self.bus)
        self.display.procs.append(subprocess.Popen(
            [SYSTEM_PYTHON, "-m", "dbusmock", "--system", "--template", "logind"], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(lambda: "org.freedesktop.login1" in self.bus_names(), what="the mock logind")

    def gdbus(self, dest, path, method, *args):
        return subprocess.run(["gdbus", "call", "--address", self.bus, "--dest", dest,
                               "--object-path", path, "--method", method, *args],
                              capture_output=True, text=True, check=True).stdout

    def bus_names(self):
        return self.gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus.ListNames")

    def inhibitors(self):
        out = self.gdbus("org.freedesktop.login1", "/org/freedesktop/login1",
                         "org.freedesktop.login1.Manager.ListInhibitors")
        return re.findall(r"\('([^']*)', '([^']*)', '[^']*', '([^']*)'", out)

    def prepare_for_sleep(self, start):
        self.gdbus("org.freedesktop.login1", "/org/freedesktop/login1",
                   "org.freedesktop.DBus.Mock.EmitSignal", "org.freedesktop.login1.Manager",
                   "PrepareForSleep", "b", f"[<{'true' if start else 'false'}>]")

    def test_alarm_slept_through_rings_on_resume_and_holds_the_lock_until_stopped(self):
        self.write("orvik.al", "TIME=7:05 AM;FREQ=Every Day\r\n")
        stamp = os.path.join(self.display.tmp, "clock")
        set_clock(stamp, "2026-12-11 07:00:50")
        names = self.bus_names().count(":")
        app = self.start(extra_env=dict(clock_env(stamp), DBUS_SYSTEM_BUS_ADDRESS=self.bus))
        x, y, _, _ = app.geometry(app.window("Tivora"))
        wait_for(lambda: self.bus_names().count(":") > names, what="the program on the bus")
        # The minute the program starts in is never looked at: its first minute must have
        # turned before the clock moves, or the move would go unseen.
        wait_face_change(self.display, app)
        self.assertEqual(self.inhibitors(), [])

        recorder = self.display.record()
        self.prepare_for_sleep(True)
        set_clock(stamp, "2026-12-11 07:08:00")  # woke three minutes after the alarm
        self.prepare_for_sleep(False)
        recorder.wait_sound(timeout=10)
        wait_for(lambda: self.inhibitors() == [("sleep:idle", "Tivora", "block")],
                 what="the inhibitor lock while ringing")

        self.display.click(x + STOP_ALARM[0], y + STOP_ALARM[1])
        wait_for(lambda: not self.display.sink_inputs(), what="the stream to close")
        wait_for(lambda: self.inhibitors() == [], what="the lock released")
        self.assertIsNone(app.proc.poll())
        app.stop()


if __name__ == "__main__":
    unittest.main()
