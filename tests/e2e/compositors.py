"""Wayland compositors run headless, each with XWayland, as the desktop sessions of 2026 are.

Each display below stands in for harness.Display: the program and the X11 tools (xdotool,
xwininfo, xprop) reach its XWayland through `env`, and screenshot() reads what the compositor
put on its screen, after it has blended the windows."""

import glob
import json
import os
import pwd
import re
import shutil
import subprocess

from harness import SCREEN, Display, Screenshot, wait_for, window_manager_ready

BACKGROUND = (0x20, 0x40, 0x60)  # sway's own, solid


def _log_text(path):
    with open(path, "rb") as f:
        return f.read().decode(errors="replace")


class _CompositorDisplay(Display):
    def screen_corner(self, window):
        """Where the compositor shows an X11 window's top left corner on its screen."""
        out = self.run(["xwininfo", "-id", window])
        values = dict(line.strip().split(": ", 1) for line in out.splitlines() if ": " in line)
        return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])

    def _wait_x11_window_manager(self):
        wait_for(lambda: window_manager_ready(self.run), what="the X11 window manager")
        self.wait_window_manager_managing()

    def _start(self, sound, tray):
        if tray:
            raise AssertionError("no tray runs on these compositors in the tests")
        self._start_compositor()
        self._wait_x11_window_manager()
        if sound:
            self.start_sound()


class MutterDisplay(_CompositorDisplay):
    """mutter as a Wayland compositor in a window on Xvfb (`--nested`); its XWayland is the
    program's display, and the Xvfb root shows what mutter composited."""

    def _start_compositor(self):
        number = self._start_xvfb()
        if number is None:
            raise AssertionError("the virtual display took no connection")
        self._start_session()
        self.screen_env = dict(self.env, DISPLAY=f":{number}")
        # mutter's nested output is as large as the virtual screen, so its screen's
        # coordinates are the root window's.
        with self.open_log("mutter") as log:
            self.log_path = log.name
            self.procs.append(subprocess.Popen(
                ["mutter", "--nested", "--wayland"],
                env=dict(self.screen_env,
                         MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{SCREEN[0]}x{SCREEN[1]}"),
                stdout=log, stderr=subprocess.STDOUT))
        found = wait_for(self._x11_display, timeout=30.0, what="mutter's XWayland")
        self.env.update(found)

    def _x11_display(self):
        text = _log_text(self.log_path)
        x11 = re.search(r"Using public X11 display (:\d+)", text)
        wayland = re.search(r"Using Wayland display name '([^']+)'", text)
        auth = glob.glob(os.path.join(self.env["XDG_RUNTIME_DIR"], ".mutter-Xwaylandauth.*"))
        if not (x11 and wayland and auth):
            return None
        return {"DISPLAY": x11.group(1), "WAYLAND_DISPLAY": wayland.group(1),
                "XAUTHORITY": auth[0]}

    def screenshot(self):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                             env=self.screen_env, capture_output=True, check=True).stdout
        return Screenshot(ppm)


class SwayDisplay(_CompositorDisplay):
    """sway on wlroots' headless backend, one output of the virtual screen's size, with
    XWayland; grim takes its screenshots.

    sway refuses to run as root (it checks that it could not regain root, and would), so under
    root it runs as the user nobody, in a runtime directory of that user's, and lets this
    user's X11 clients onto its XWayland."""

    def _start_compositor(self):
        self._start_session()
        runtime = os.path.join(self.tmp, "sway-run")
        os.makedirs(runtime, mode=0o700)
        self.ready_file = os.path.join(runtime, "session")
        run_as = []
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chmod(self.tmp, 0o711)
            os.chown(runtime, nobody.pw_uid, nobody.pw_gid)
            run_as = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                      "--clear-groups"]
        user = pwd.getpwuid(os.geteuid()).pw_name
        config = os.path.join(self.tmp, "sway.conf")
        with open(config, "w") as f:
            f.write(f"output HEADLESS-1 resolution {SCREEN[0]}x{SCREEN[1]} "
                    "bg #{:02x}{:02x}{:02x} solid_color\n".format(*BACKGROUND))
            f.write("default_border none\nxwayland force\n")
            # Run once XWayland is up, with its DISPLAY; the file appears whole or not at all.
            f.write(f"exec sh -c 'xhost +si:localuser:{user} >/dev/null && "
                    f'echo "$DISPLAY $WAYLAND_DISPLAY" > {self.ready_file}.new && '
                    f"mv {self.ready_file}.new {self.ready_file}'\n")
        os.chmod(config, 0o644)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": runtime,
               "HOME": runtime, "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
               # No GPU is needed, nor looked for.
               "WLR_RENDERER": "pixman"}
        with self.open_log("sway") as log:
            self.procs.append(subprocess.Popen([*run_as, "sway", "-c", config], env=env,
                                               stdout=log, stderr=subprocess.STDOUT))
        wait_for(lambda: os.path.exists(self.ready_file), timeout=30.0,
                 what="sway's XWayland")
        with open(self.ready_file) as f:
            x11, wayland = f.read().split()
        self.wayland_socket = os.path.join(runtime, wayland)
        self.env.update(DISPLAY=x11, WAYLAND_DISPLAY=self.wayland_socket)

    def screenshot(self):
        ppm = subprocess.run(["grim", "-t", "ppm", "-"], env=self.env, capture_output=True,
                             check=True).stdout
        return Screenshot(ppm)

    def screen_corner(self, window):
        # sway may show a floating X11 window elsewhere than XWayland has it (it centres it,
        # and XWayland keeps the place the window asked for): its own tree tells.
        node = self.window_node(lambda n: n.get("window") == int(window, 0))
        return (node["rect"]["x"], node["rect"]["y"]) if node else None

    def window_node(self, matches):
        """The first window in sway's tree for which matches(node) holds, or None."""
        def find(node):
            if node.get("type") in ("con", "floating_con") and matches(node):
                return node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                found = find(child)
                if found:
                    return found
            return None
        return find(json.loads(self.swaymsg("-t", "get_tree")))

    def wayland_keys(self, *keys):
        """Types keys (as xdotool names them: "Tab", "space") on sway's virtual keyboard,
        which reaches Wayland clients as well as XWayland's."""
        # A new virtual keyboard first sends its keymap: a key sent with it was lost.
        self.run(["wtype", "-s", "300", *(arg for key in keys for arg in ("-k", key, "-s", "50"))])

    def swaymsg(self, *args):
        """sway's answer to an IPC command, as JSON text."""
        sockets = glob.glob(os.path.join(os.path.dirname(self.ready_file), "sway-ipc.*.sock"))
        return self.run(["swaymsg", "-s", sockets[0], "-r", *args])


def require(*programs):
    """Fails, naming them, when programs a test needs are not installed: a missing
    compositor is a broken set-up (tools/deps.sh --test installs them), not a reason to pass."""
    missing = [p for p in programs if shutil.which(p) is None]
    if missing:
        raise AssertionError(f"not installed: {', '.join(missing)}")
