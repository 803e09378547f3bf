"""A machine that sleeps and wakes, for the real program: a private system bus with
python3-dbusmock's logind on it, and a wall clock the test moves."""

import calendar
import os
import re
import shutil
import subprocess
import sys
import time

from harness import FAKETIME_LIB, wait_for

# Python with the D-Bus bindings python3-dbusmock runs on, when the tests run on another.
SYSTEM_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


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
    """Waits until the main window's face changes, as it does when the minute turns: at most
    a minute, should the first turn have come before the first look."""
    x, y, w, h = app.client_rect(app.drawn_window("Tivora"))

    def face():
        shot = display.screenshot()
        return b"".join(shot.data[(row * shot.width + x) * 3:(row * shot.width + x + w) * 3]
                        for row in range(y, y + h))
    first = face()
    wait_for(lambda: face() != first, timeout=70, what="the face to change", interval=0.2)


def missing_tools():
    """What this machine lacks to run the mock, or None."""
    for tool in ("dbus-daemon", "gdbus"):
        if shutil.which(tool) is None:
            return f"{tool} is not installed"
    if subprocess.run([SYSTEM_PYTHON, "-c", "import dbusmock"]).returncode != 0:
        return "python3-dbusmock is not installed"
    return None


class MockLogind:
    """logind on a bus of its own; `address` goes into DBUS_SYSTEM_BUS_ADDRESS. Its
    processes end with the display's."""

    def __init__(self, display):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               env=display.env)
        display.procs.append(bus)
        self.address = bus.stdout.readline().decode().strip()
        env = dict(display.env, DBUS_SYSTEM_BUS_ADDRESS=self.address)
        display.procs.append(subprocess.Popen(
            [SYSTEM_PYTHON, "-m", "dbusmock", "--system", "--template", "logind"], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(lambda: "org.freedesktop.login1" in self.bus_names(), what="the mock logind")

    def gdbus(self, dest, path, method, *args):
        return subprocess.run(["gdbus", "call", "--address", self.address, "--dest", dest,
                               "--object-path", path, "--method", method, *args],
                              capture_output=True, text=True, check=True).stdout

    def bus_names(self):
        return self.gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus.ListNames")

    def clients(self):
        """How many connections the bus has."""
        return self.bus_names().count("':")

    def inhibitors(self):
        """(what, who, mode) of each inhibitor lock held."""
        out = self.gdbus("org.freedesktop.login1", "/org/freedesktop/login1",
                         "org.freedesktop.login1.Manager.ListInhibitors")
        return re.findall(r"\('([^']*)', '([^']*)', '[^']*', '([^']*)'", out)

    def prepare_for_sleep(self, start):
        self.gdbus("org.freedesktop.login1", "/org/freedesktop/login1",
                   "org.freedesktop.DBus.Mock.EmitSignal", "org.freedesktop.login1.Manager",
                   "PrepareForSleep", "b", f"[<{'true' if start else 'false'}>]")
