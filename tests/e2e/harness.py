"""Runs the real program under Xvfb with a window manager and drives it as a person would."""

import array
import glob
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import wave

BIN = os.environ.get("TIVORA_BIN", "")
SOURCE = os.environ.get("TIVORA_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.dirname(__file__))))
SCREEN = (1280, 800)
NULL_SINK = "tivora_null"
# The thread-safe build: GStreamer and the sound server's client read the clock from threads.
FAKETIME_LIB = next(iter(sorted(glob.glob("/usr/lib/*/faketime/libfaketimeMT.so.1"))),
                    "libfaketimeMT.so.1")


def wait_for(condition, timeout=20.0, what="condition", interval=0.05):
    """Polls every `interval` seconds until condition() gives a true value, which is
    returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(interval)


def write_tone_wav(path, seconds, freq=440.0, rate=22050, level=0.5):
    """A mono sine tone, loud from its first sample to its last."""
    samples = array.array("h", (round(level * 32767 * math.sin(2 * math.pi * freq * i / rate))
                                for i in range(int(seconds * rate))))
    if sys.byteorder != "little":
        samples.byteswap()
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(samples.tobytes())


def faketime_env(start=None, offset=None):
    """Environment that starts the program's wall clock at `start` ("YYYY-MM-DD hh:mm:ss",
    in UTC) and lets it run on, or shifts it by a whole number of seconds. The monotonic
    clock, which drives the timers, stays real."""
    return {"LD_PRELOAD": FAKETIME_LIB, "FAKETIME": f"@{start}" if start else f"{offset:+d}",
            "FAKETIME_DONT_FAKE_MONOTONIC": "1", "FAKETIME_DONT_RESET": "1", "TZ": "UTC"}


def goertzel(samples, freq, rate):
    """Power of one frequency in a run of samples."""
    k = 2 * math.cos(2 * math.pi * freq / rate)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + k * s1 - s2, s1
    return s1 * s1 + s2 * s2 - k * s1 * s2


class Recorder:
    """Everything that reaches the null sink, as mono samples, with the wall-clock time of
    each sample estimated from when the chunks arrived."""

    RATE = 44100

    def __init__(self, display, sink=NULL_SINK):
        self.proc = subprocess.Popen(
            ["parec", "--raw", f"--device={sink}.monitor", "--format=s16le",
             f"--rate={self.RATE}", "--channels=1", "--latency-msec=5"],
            env=display.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        display.procs.append(self.proc)
        self.samples = array.array("h")
        self._lock = threading.Lock()
        self._origin = None  # wall-clock time of sample 0, earliest estimate
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        fd = self.proc.stdout.fileno()
        pending = b""
        while True:
            chunk = os.read(fd, 4096)
            now = time.time()
            if not chunk:
                return
            pending += chunk
            whole = len(pending) // 2 * 2
            block = array.array("h", pending[:whole])
            pending = pending[whole:]
            if sys.byteorder != "little":
                block.byteswap()
            with self._lock:
                self.samples.extend(block)
                # A chunk arrives after its last sample was made, never before, so the
                # smallest gap seen is the best bound on when sample 0 was made.
                origin = now - len(self.samples) / self.RATE
                if self._origin is None or origin < self._origin:
                    self._origin = origin

    def count(self):
        with self._lock:
            return len(self.samples)

    def time_of(self, index):
        with self._lock:
            return self._origin + index / self.RATE

    def index_at(self, when):
        with self._lock:
            return max(0, round((when - self._origin) * self.RATE)) if self._origin else 0

    def first_loud(self, start=0, threshold=300):
        """Index of the first sample from `start` on louder than `threshold`, or None."""
        with self._lock:
            for i in range(start, len(self.samples)):
                if abs(self.samples[i]) > threshold:
                    return i
        return None

    def peak(self, start=0, end=None):
        with self._lock:
            part = self.samples[start:end]
        return max((abs(x) for x in part), default=0)

    def wait_sound(self, start=0, timeout=20.0):
        """Index of the first loud sample from `start` on, once it has arrived."""
        found = [start]

        def loud():
            index = self.first_loud(found[0])
            found[0] = max(found[0], self.count() - 1)
            return index
        return wait_for(loud, timeout, what="sound on the null sink")

    def wait_silence(self, seconds=0.3, timeout=20.0):
        """Waits until the last `seconds` of the recording are silent."""
        span = int(seconds * self.RATE)

        def quiet():
            end = self.count()
            return end >= span and self.peak(end - span, end) == 0
        return wait_for(quiet, timeout, what="silence on the null sink")

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(5)
        self._reader.join(5)
        self.proc.stdout.close()


class Screenshot:
    def __init__(self, ppm):
        # P6 header: magic, width, height, maxval, each followed by white space; the pixels
        # start after the single white space that ends the header (their first byte may
        # itself be one: a red of 32).
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+\d+\s", ppm)
        self.width, self.height = int(header.group(1)), int(header.group(2))
        self.data = ppm[header.end():]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def plain(self, left, top, right, bottom, colour):
        """Whether every pixel from (left, top) to (right - 1, bottom - 1) has `colour`."""
        return all(self.pixel(x, y) == colour for y in range(top, bottom)
                   for x in range(left, right))


def window_manager_ready(run):
    """Whether a window manager runs on the display: the root window names its check window,
    and that window names itself (a manager that died leaves the root's name behind). A
    window shown before this holds may never be mapped."""
    def check_window(args):
        out = run(["xprop", *args, "_NET_SUPPORTING_WM_CHECK"], check=False)
        found = re.search(r"window id # (0x[0-9a-fA-F]+)", out)
        return int(found.group(1), 16) if found else None
    window = check_window(["-root"])
    return window is not None and check_window(["-id", hex(window)]) == window


class Display:
    """A virtual screen with openbox on it, and optionally a sound server and a tray.

    What each program it starts prints goes to a log file of its own in `tmp`; close()
    prints the end of each log when asked to, as a failing test does."""

    LOG_LINES = 40

    def __init__(self, sound=False, tray=False):
        self.procs = []
        self.logs = []
        self.tmp = tempfile.mkdtemp(prefix="tivora-e2e-")
        self.env = dict(os.environ)
        try:
            self._start(sound, tray)
        except BaseException:
            self.close(show_logs=True)  # a server that never came up must not outlive the test
            raise

    def _start_xvfb(self):
        """Starts Xvfb on a display number of its choosing; returns the number once a client
        can connect to it, or None when none could within a few seconds."""
        read_fd, write_fd = os.pipe()
        with self.open_log("Xvfb") as log:
            xvfb = subprocess.Popen(
                # -noreset: an X server starts over each time its last client leaves,
                # refusing connections meanwhile; the check below is such a client.
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                 f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=[write_fd],
                stdout=log, stderr=subprocess.STDOUT)
        os.close(write_fd)
        self.procs.append(xvfb)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        env = dict(self.env, DISPLAY=f":{number}")

        def answers():
            return subprocess.run(["xdpyinfo"], env=env, capture_output=True).returncode == 0
        try:
            wait_for(answers, timeout=5.0, what=f"display :{number}")
            return number
        except AssertionError:
            xvfb.kill()
            xvfb.wait()
            return None

    def _start(self, sound, tray):
        number = self._start_xvfb()
        if number is None:
            raise AssertionError("the virtual display took no connection")
        self._start_session(DISPLAY=f":{number}", QT_QPA_PLATFORM="xcb")
        self.spawn(["openbox", "--sm-disable"])
        wait_for(lambda: window_manager_ready(self.run), what="the window manager")
        self.wait_window_manager_managing()
        if sound:
            self.start_sound()
        if tray:
            self.spawn(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                        "--height", "24", "--transparent", "false"])
            wait_for(lambda: self.run(["xdotool", "search", "--class", "trayer"], check=False),
                     what="the tray")

    def _start_session(self, **display_env):
        """What every desktop session has beside its display: a private runtime directory,
        a home, a session bus, and no sound server but the tests' own."""
        runtime = os.path.join(self.tmp, "run")
        os.makedirs(runtime, mode=0o700)
        for name in ("WAYLAND_DISPLAY", "PULSE_SERVER", "QT_QPA_PLATFORM", "XAUTHORITY"):
            self.env.pop(name, None)
        self.env.update(XDG_RUNTIME_DIR=runtime, HOME=self.tmp, LC_ALL="C.UTF-8", **display_env)
        # A client never starts a server of its own (as libpulse does for a user who is not
        # root) with the machine's own outputs: the tests' server is the only one.
        client_conf = os.path.join(self.tmp, "pulse-client.conf")
        with open(client_conf, "w") as f:
            f.write("autospawn = no\n")
        self.env["PULSE_CLIENTCONFIG"] = client_conf
        self.start_session_bus()

    def open_log(self, name):
        """A new file in `tmp` for a program's output, opened for writing; close() shows
        its end if asked to."""
        directory = os.path.join(self.tmp, "logs")
        os.makedirs(directory, exist_ok=True)
        path = os.path.join(directory, f"{len(self.logs) + 1:02d}-{name}.log")
        self.logs.append(path)
        return open(path, "wb")

    def wait_window_manager_managing(self):
        """Waits until the window manager puts a new window on the screen. Openbox names its
        check window early in its start-up; a window mapped between then and the end of the
        start-up can be left unmapped for good, which a test would take for the program's
        fault. Each probe is a new window, so a lost one does not hold the wait up."""
        probes = []

        def managed():
            probe = subprocess.Popen(["xmessage", "-name", "wm-probe", "probe"], env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            probes.append(probe)
            try:
                wait_for(lambda: self.run(["xdotool", "search", "--onlyvisible", "--classname",
                                           "wm-probe"], check=False).strip(),
                         timeout=2.0, what="a probe window")
                return True
            except AssertionError:
                return False
        try:
            wait_for(managed, timeout=20.0, what="the window manager to show a window")
        finally:
            for probe in probes:
                probe.kill()
                probe.wait()

    def start_session_bus(self):
        """A session bus of this display's own, as every desktop has. Without one, the first
        program to look for it has libdbus start one through dbus-launch, tied to the X
        display, which outlives the test and got in the way of the next virtual display."""
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True)
        self.procs.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()

    def spawn(self, argv, **kwargs):
        if "stdout" in kwargs or "stderr" in kwargs:
            proc = subprocess.Popen(argv, env=self.env, **kwargs)
        else:
            with self.open_log(os.path.basename(argv[0])) as log:
                proc = subprocess.Popen(argv, env=self.env, stdout=log,
                                        stderr=subprocess.STDOUT, **kwargs)
        self.procs.append(proc)
        return proc

    def log_tails(self, lines=None):
        """The last lines of each program's output, each under its file's name."""
        lines = lines or self.LOG_LINES
        parts = []
        for path in self.logs:
            try:
                with open(path, "rb") as f:
                    text = f.read().decode(errors="replace")
            except OSError:
                continue
            tail = text.splitlines()[-lines:]
            if not tail:
                continue
            parts.append(f"---- {os.path.basename(path)}, last {len(tail)} lines ----")
            parts.extend(tail)
        return "\n".join(parts)

    def show_logs(self, stream=None):
        tails = self.log_tails()
        if tails:
            print("\n" + tails, file=stream or sys.stderr, flush=True)

    def run(self, argv, check=True):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise AssertionError(f"{argv} failed: {result.stderr}")
        return result.stdout

    def start_sound(self, prepare=()):
        """Starts the sound server with the null sink as its one output. The `prepare` pactl
        commands (argument lists) run before the server opens its usual socket, so no client
        but them sees it until they are done. Returns the server's process."""
        # -n: no default.pa, so only the null sink exists, also on a machine with a sound
        # card; --system=no keeps a root user's server a per-user one, in XDG_RUNTIME_DIR.
        side = os.path.join(self.tmp, f"pulse-side-{len(self.procs)}")
        server = self.spawn(["pulseaudio", "--daemonize=no", "--system=no",
                             "--exit-idle-time=-1", "--disallow-exit", "-n",
                             f"--load=module-null-sink sink_name={NULL_SINK}",
                             f"--load=module-native-protocol-unix socket={side}",
                             "--log-target=stderr"])
        pactl = ["pactl", "-s", f"unix:{side}"]
        wait_for(lambda: self.run(pactl + ["info"], check=False), what="the sound server")
        self.run(pactl + ["set-default-sink", NULL_SINK])
        for command in prepare:
            self.run(pactl + list(command))
        self.run(pactl + ["load-module", "module-native-protocol-unix"])
        wait_for(lambda: self.run(["pactl", "info"], check=False), what="the sound server")
        return server

    def record(self, sink=NULL_SINK):
        """Starts recording what reaches a null sink."""
        recorder = Recorder(self, sink)
        wait_for(lambda: self.run(["pactl", "list", "short", "source-outputs"], check=False)
                 .strip(), what="the recorder")
        return recorder

    def sink_inputs(self):
        """Streams that are playing into the sound server now."""
        out = self.run(["pactl", "list", "short", "sink-inputs"], check=False)
        return [line for line in out.splitlines() if line.strip()]

    def screenshot(self):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                             capture_output=True, check=True).stdout
        return Screenshot(ppm)

    def pointer(self):
        """Where the pointer is, as (x, y)."""
        out = self.run(["xdotool", "getmouselocation", "--shell"])
        fields = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(fields["X"]), int(fields["Y"])

    def click(self, x, y, button=1, repeat=1):
        # "--sync" waits for the pointer to move, which it never does when it is already
        # there: xdotool then sits out its own long time-out.
        if self.pointer() != (x, y):
            self.run(["xdotool", "mousemove", "--sync", str(x), str(y)])
        self.run(["xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button)])

    def key(self, *keys):
        self.run(["xdotool", "key", *keys])

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "20", text])

    def map_state(self, window):
        """"IsViewable", "IsUnMapped" or "IsUnviewable"; None once the window is gone."""
        out = self.run(["xwininfo", "-id", window], check=False)
        states = [line.split(":", 1)[1].strip() for line in out.splitlines()
                  if line.strip().startswith("Map State:")]
        return states[0] if states else None

    def wm_state(self, window):
        """The ICCCM state the window manager gives a window: "Normal", "Iconic" or None."""
        out = self.run(["xprop", "-id", window, "WM_STATE"], check=False)
        for line in out.splitlines():
            if "window state:" in line:
                return line.split(":", 1)[1].strip()
        return None

    def tray_icons(self, wm_class="org.tivora_clock.Tivora"):
        """(id, x, y, width, height) of each window of `wm_class` embedded in trayer."""
        icons, panel_depth = [], None
        for line in self.run(["xwininfo", "-root", "-tree"]).splitlines():
            depth = len(line) - len(line.lstrip())
            if panel_depth is not None and depth <= panel_depth:
                panel_depth = None
            if '("panel" "trayer")' in line:
                panel_depth = depth
            elif panel_depth is not None and f'("{wm_class}" ' in line:
                # ... WxH+relx+rely  +absx+absy
                w, h, x, y = re.search(r"(\d+)x(\d+)[+-]+\d+[+-]+\d+\s+\+(-?\d+)\+(-?\d+)\s*$",
                                       line).groups()
                icons.append((line.split()[0], int(x), int(y), int(w), int(h)))
        return icons

    def tray_icon(self, timeout=20.0):
        """The one icon of the program in trayer, once it has stopped moving: trayer may
        first place a new icon at the panel's edge, half off the screen, and lay it out a
        moment later. A click at where it first was would miss it."""
        last = [None, 0.0]

        def settled():
            icons = self.tray_icons()
            now = time.monotonic()
            if len(icons) != 1 or icons[0] != last[0]:
                last[:] = [icons[0] if len(icons) == 1 else None, now]
                return None
            _, x, y, w, h = icons[0]
            on_screen = x >= 0 and y >= 0 and x + w <= SCREEN[0] and y + h <= SCREEN[1]
            return icons[0] if on_screen and now - last[1] >= 0.3 else None
        return wait_for(settled, timeout, what="the icon settled in the tray")

    def close(self, show_logs=False):
        """Ends every program started on this display, and with `show_logs` prints the end
        of what each said once it has ended."""
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
            if proc.stdout:
                proc.stdout.close()
        if show_logs:
            self.show_logs()
        shutil.rmtree(self.tmp, ignore_errors=True)


class Tivora:
    """The program, started in a data directory of its own. What it prints goes to the log
    file `log`, never to a pipe that nobody reads and that could fill and stop it."""

    def __init__(self, display, data_dir, extra_env=None, wrapper=()):
        self.display = display
        self.data_dir = data_dir
        env = dict(display.env)
        env.update(extra_env or {})
        with display.open_log("tivora") as log:
            self.log = log.name
            self.proc = subprocess.Popen([*wrapper, BIN], cwd=data_dir, env=env, stdout=log,
                                         stderr=subprocess.STDOUT)
        display.procs.append(self.proc)

    def output(self):
        """Everything the program has printed so far, standard output and error."""
        with open(self.log, "rb") as f:
            return f.read().decode(errors="replace")

    def window(self, name, timeout=20.0):
        """The id of the visible window of this program whose title is `name`."""
        def find():
            out = self.display.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                                   check=False)
            return out.split()[0] if out.split() else None
        return wait_for(find, timeout, what=f"window {name!r}")

    def drawn_window(self, name, timeout=20.0):
        """window(), once the program has drawn it. A window is mapped a moment before its
        first frame, and until then the empty root, black, shows in its place: its first
        and last rows must have been drawn."""
        window = self.window(name, timeout)
        x, y, w, h = self.client_rect(window)

        def drawn():
            shot = self.display.screenshot()
            rows = [shot.data[((y + r) * shot.width + x) * 3:((y + r) * shot.width + x + w) * 3]
                    for r in (0, h - 1)]
            return all(any(row) for row in rows)
        wait_for(drawn, timeout, what=f"window {name!r} drawn")
        return window

    def visible(self, name):
        out = self.display.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                               check=False)
        return bool(out.split())

    def geometry(self, window):
        out = self.display.run(["xdotool", "getwindowgeometry", "--shell", window])
        values = dict(line.split("=") for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def client_rect(self, window):
        """Where a window's own area is on the screen, inside any frame the window manager
        puts around it (xdotool's geometry adds the frame's offset once more)."""
        out = self.display.run(["xwininfo", "-id", window])
        values = dict(line.strip().split(": ", 1) for line in out.splitlines() if ": " in line)
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def wait_exit(self, timeout=10.0):
        self.proc.wait(timeout)
        return self.proc.returncode

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            self.proc.wait(5)

    def kill(self):
        """Ends the program at once, as a crash or a power cut would: no handler runs."""
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
        self.proc.wait(5)


class E2ETestCase(unittest.TestCase):
    sound = False
    tray = False

    display_class = Display

    def setUp(self):
        if not BIN:
            self.skipTest("TIVORA_BIN is not set")
        self.display = self.display_class(sound=self.sound, tray=self.tray)
        self.addCleanup(lambda: self.display.close(show_logs=not self._passed_so_far()))
        self.data_dir = os.path.join(self.display.tmp, "data")
        os.makedirs(self.data_dir)

    def _passed_so_far(self):
        """Whether nothing of this test has failed yet: its body, its subtests and the
        cleanups run before this one. Where unittest keeps that to itself, say no."""
        result = getattr(getattr(self, "_outcome", None), "result", None)
        if not hasattr(result, "failures") or not hasattr(result, "errors"):
            return False
        return not any(getattr(test, "test_case", test) is self
                       for test, _ in result.failures + result.errors)

    def start(self, **kwargs):
        return Tivora(self.display, self.data_dir, **kwargs)

    def write(self, name, content):
        with open(os.path.join(self.data_dir, name), "wb") as f:
            f.write(content.encode() if isinstance(content, str) else content)

    def read(self, name):
        with open(os.path.join(self.data_dir, name), "rb") as f:
            return f.read()
