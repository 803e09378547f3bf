"""Runs the real program under Xvfb with a window manager and drives it as a person would."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

BIN = os.environ.get("TIVORA_BIN", "")
SOURCE = os.environ.get("TIVORA_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.dirname(__file__))))
SCREEN = (1280, 800)


def wait_for(condition, timeout=20.0, what="condition"):
    """Polls until condition() gives a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.05)


class Screenshot:
    def __init__(self, ppm):
        # P6 header: magic, width, height, maxval, each followed by white space.
        parts = ppm.split(maxsplit=4)
        self.width, self.height = int(parts[1]), int(parts[2])
        self.data = parts[4]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])


class Display:
    """A virtual screen with openbox on it, and optionally a sound server and a tray."""

    def __init__(self, sound=False, tray=False):
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="tivora-e2e-")
        self.env = dict(os.environ)
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
             "-nolisten", "tcp"], pass_fds=[write_fd], stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.procs.append(xvfb)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        runtime = os.path.join(self.tmp, "run")
        os.makedirs(runtime, mode=0o700)
        self.env.update(DISPLAY=f":{number}", QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime,
                        HOME=self.tmp, LC_ALL="C.UTF-8")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("PULSE_SERVER", None)
        self.spawn(["openbox", "--sm-disable"])
        wait_for(lambda: self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
                 .find("window id") >= 0, what="the window manager")
        if sound:
            self.start_sound()
        if tray:
            self.spawn(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                        "--height", "24", "--transparent", "false"])
            wait_for(lambda: self.run(["xdotool", "search", "--class", "trayer"], check=False),
                     what="the tray")

    def spawn(self, argv, **kwargs):
        proc = subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, **kwargs)
        self.procs.append(proc)
        return proc

    def run(self, argv, check=True):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise AssertionError(f"{argv} failed: {result.stderr}")
        return result.stdout

    def start_sound(self):
        self.spawn(["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                    "-n", "--load=module-null-sink sink_name=tivora_null",
                    "--load=module-native-protocol-unix", "--log-target=stderr"])
        wait_for(lambda: self.run(["pactl", "info"], check=False), what="the sound server")
        self.run(["pactl", "set-default-sink", "tivora_null"], check=False)

    def sink_inputs(self):
        """Streams that are playing into the sound server now."""
        out = self.run(["pactl", "list", "short", "sink-inputs"], check=False)
        return [line for line in out.splitlines() if line.strip()]

    def screenshot(self):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                             capture_output=True, check=True).stdout
        return Screenshot(ppm)

    def click(self, x, y, button=1):
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y)])
        self.run(["xdotool", "click", str(button)])

    def key(self, *keys):
        self.run(["xdotool", "key", *keys])

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "20", text])

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)


class Tivora:
    """The program, started in a data directory of its own."""

    def __init__(self, display, data_dir, extra_env=None, wrapper=()):
        self.display = display
        self.data_dir = data_dir
        env = dict(display.env)
        env.update(extra_env or {})
        self.proc = subprocess.Popen([*wrapper, BIN], cwd=data_dir, env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        display.procs.append(self.proc)

    def window(self, name, timeout=20.0):
        """The id of the visible window of this program whose title is `name`."""
        def find():
            out = self.display.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                                   check=False)
            return out.split()[0] if out.split() else None
        return wait_for(find, timeout, what=f"window {name!r}")

    def visible(self, name):
        out = self.display.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                               check=False)
        return bool(out.split())

    def geometry(self, window):
        out = self.display.run(["xdotool", "getwindowgeometry", "--shell", window])
        values = dict(line.split("=") for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def wait_exit(self, timeout=10.0):
        self.proc.wait(timeout)
        return self.proc.returncode

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            self.proc.wait(5)


class E2ETestCase(unittest.TestCase):
    sound = False
    tray = False

    def setUp(self):
        if not BIN:
            self.skipTest("TIVORA_BIN is not set")
        self.display = Display(sound=self.sound, tray=self.tray)
        self.addCleanup(self.display.close)
        self.data_dir = os.path.join(self.display.tmp, "data")
        os.makedirs(self.data_dir)

    def start(self, **kwargs):
        return Tivora(self.display, self.data_dir, **kwargs)

    def write(self, name, content):
        with open(os.path.join(self.data_dir, name), "wb") as f:
            f.write(content.encode() if isinstance(content, str) else content)

    def read(self, name):
        with open(os.path.join(self.data_dir, name), "rb") as f:
            return f.read()
