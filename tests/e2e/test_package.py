"""Installs the Debian package with apt and starts Tivora from its launcher's command."""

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
        subprocess.run(["apt-get", "install", "-y", "-qq", os.path.abspath(PACKAGE)], check=True,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"),
                       stdout=subprocess.DEVNULL)
        self.addCleanup(subprocess.run, ["apt-get", "remove", "-y", "-qq", "tivora"],
                        stdout=subprocess.DEVNULL)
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


if __name__ == "__main__":
    unittest.main()
