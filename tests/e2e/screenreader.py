"""What a screen reader gets from the program: the accessibility bus of a desktop session
(at-spi2-core's), started on the display's own session bus, and the tree of accessible
objects read through AT-SPI as Orca reads it."""

import json
import os
import subprocess

from harness import wait_for

# gi's Atspi (gir1.2-atspi-2.0) is the system Python's; the tests may run on another.
SYSTEM_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else "python3"
PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_probe.py")
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# Qt speaks to the accessibility bus only when a screen reader says it runs, or when told.
SCREEN_READER_ENV = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}


def start_accessibility_bus(display):
    """Starts the bus launcher as a desktop session does and waits until it answers."""
    display.spawn([BUS_LAUNCHER, "--launch-immediately"])

    def answers():
        out = display.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                           "/org/a11y/bus", "org.a11y.Bus.GetAddress"], check=False)
        return "unix:" in out
    wait_for(answers, what="the accessibility bus")


def flatten(node):
    yield node
    for child in node["children"]:
        yield from flatten(child)


class ScreenReader:
    def __init__(self, display, app_name="tivora"):
        self.display = display
        self.app_name = app_name

    def objects(self):
        """Every accessible object of the program, as a flat list of dicts (role, name,
        description, focused, showing, active)."""
        result = subprocess.run([SYSTEM_PYTHON, PROBE, self.app_name], env=self.display.env,
                                capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            raise AssertionError(f"the AT-SPI probe failed: {result.stderr}")
        return [node for app in json.loads(result.stdout) for node in flatten(app)]

    def wait(self, condition, what, timeout=20.0):
        """Waits until condition(objects) gives a true value, which is returned."""
        return wait_for(lambda: condition(self.objects()), timeout=timeout, what=what,
                        interval=0.2)

    @staticmethod
    def named(objects, name, role=None):
        return [o for o in objects if o["name"] == name and (role is None or o["role"] == role)]

    @staticmethod
    def focused(objects):
        return [o for o in objects if o["focused"]]
