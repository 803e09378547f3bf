"""Installs the Debian package with apt and starts Tivora from its launcher's command."""

import array
import configparser
import os
import shlex
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Display, wait_for  # noqa: E402

PACKAGE = os.environ.get("TIVORA_PACKAGE", "")


@unittest.skipUnless(PACKAGE and os.geteuid() == 0, "needs TIVORA_PACKAGE and root")
class Package(unittest.TestCase):
    def test_installs_and_starts_from_its_launcher(self):
        self.install()
        desktop = configparser.ConfigParser(interpolation=None)
        desktop.read("/usr/share/applications/org.tivora_clock.Tivora.desktop")
        command = shlex.split(desktop["Desktop Entry"]["Exec"])
        self.assertTrue(os.path.exists("/usr/share/icons/hicolor/48x48/apps/org.tivora_clock.Tivora.png"))

        display = Display()
        self.addCleanup(display.close)
        env = dict(display.env)
        env.pop("XDG_DATA_HOME", None)
        app = subprocess.Popen(command, env=env, cwd="/")
        display.procs.append(app)
        window = wait_for(lambda: display.run(["xdotool", "search", "--onlyvisible", "--name",
                                               "^Tivora$"], check=False).split(),
                          what="the main window")
        data = os.path.join(display.tmp, ".local", "share", "tivora")
        self.assertTrue(os.path.isfile(os.path.join(data, "Default Alarm Sound 1.wma")))
        display.run(["xdotool", "windowactivate", "--sync", window[0]], check=False)
        display.key("Escape")
        app.wait(10)
        self.assertEqual(app.returncode, 0)

    def test_only_the_wake_helper_holds_the_capability_and_the_program_runs_as_usual(self):
        self.install()
        helper = "/usr/libexec/tivora/tivora-wake-alarm"
        self.assertEqual(subprocess.run(["getcap", helper], capture_output=True, text=True)
                         .stdout.split(), [helper, "cap_wake_alarm=ep"])
        self.assertEqual(subprocess.run(["getcap", "/usr/bin/tivora"], capture_output=True,
                                        text=True).stdout, "")

        # An unprivileged user, whose own processes may not set wake timers.
        display = Display()
        self.addCleanup(display.close)
        home = os.path.join(display.tmp, "nobody")
        runtime = os.path.join(home, "run")
        os.makedirs(os.path.join(home, ".local", "share", "tivora"))
        os.makedirs(runtime, mode=0o700)
        with open(os.path.join(home, ".local", "share", "tivora", "orvik.al"), "w") as f:
            f.write("TIME=7:30 AM;FREQ=Every Day\r\n")
        subprocess.run(["chown", "-R", "nobody:nogroup", home], check=True)
        os.chmod(display.tmp, 0o755)
        env = dict(display.env, HOME=home, XDG_RUNTIME_DIR=runtime, TZ="UTC")
        env.pop("XDG_DATA_HOME", None)
        app = subprocess.Popen(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                "--inh-caps=-all", "/usr/bin/tivora-launcher"], env=env, cwd="/",
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        display.procs.append(app)
        wait_for(lambda: display.run(["xdotool", "search", "--onlyvisible", "--name",
                                      "^Tivora$"], check=False).split(), what="the main window")
        # setpriv and the launcher each end in an exec: the process started is the program.
        program = app.pid
        wait_for(lambda: self.comm(program) == "tivora", what="the program")
        child = wait_for(lambda: self.child_named(program, "tivora-wake-ala"),
                         what="the wake helper")
        # The program runs with no capability and not in the loader's secure mode, so
        # glibc, GLib, D-Bus, Qt and GStreamer read their environment as usual.
        self.assertEqual(self.status(program, "CapEff"), 0)
        self.assertFalse(self.secure_mode(program))
        # The helper keeps the one capability, and the wake timer.
        self.assertEqual(self.status(child, "CapEff"), 1 << 35)  # CAP_WAKE_ALARM
        wait_for(lambda: self.has_wake_timer(child), what="the helper's wake timer")
        display.run(["xdotool", "key", "--window",
                     display.run(["xdotool", "search", "--onlyvisible", "--name", "^Tivora$"])
                     .split()[0], "Escape"], check=False)
        app.wait(10)
        output = app.stdout.read().decode(errors="replace")
        self.assertEqual(app.returncode, 0, output)
        self.assertNotIn("cannot wake", output)
        wait_for(lambda: self.comm(child) != "tivora-wake-ala", what="the helper to end")

    def install(self):
        subprocess.run(["apt-get", "install", "-y", "-qq", os.path.abspath(PACKAGE)], check=True,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"),
                       stdout=subprocess.DEVNULL)
        self.addCleanup(subprocess.run, ["apt-get", "remove", "-y", "-qq", "tivora"],
                        stdout=subprocess.DEVNULL)

    @staticmethod
    def comm(pid):
        try:
            with open(f"/proc/{pid}/comm") as f:
                return f.read().strip()
        except OSError:
            return None

    def child_named(self, parent, name):
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                if self.comm(pid) == name and self.status(pid, "PPid") == parent:
                    return int(pid)
            except OSError:
                pass
        return None

    @staticmethod
    def status(pid, field):
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    value = line.split(":", 1)[1].strip()
                    return int(value, 16) if field.startswith("Cap") else int(value)
        return None

    @staticmethod
    def secure_mode(pid):
        """AT_SECURE from the process's auxiliary vector."""
        with open(f"/proc/{pid}/auxv", "rb") as f:
            words = array.array("Q", f.read())
        return dict(zip(words[::2], words[1::2])).get(23, 0) != 0

    @staticmethod
    def has_wake_timer(pid):
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                with open(f"/proc/{pid}/fdinfo/{fd}") as f:
                    if "clockid: 8" in f.read().replace("\t", " "):
                        return True
            except OSError:
                pass
        return False


if __name__ == "__main__":
    unittest.main()
