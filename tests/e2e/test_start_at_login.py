import os
import shlex
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import BIN, SOURCE, E2ETestCase, wait_for  # noqa: E402

APP_ID = "org.tivora_clock.Tivora"
ENTRY = f"autostart/{APP_ID}.desktop"


class StartAtLogin(E2ETestCase):
    def setUp(self):
        super().setUp()
        self.config = os.path.join(self.display.tmp, "config")
        self.display.env["XDG_CONFIG_HOME"] = self.config
        self.entry = os.path.join(self.config, ENTRY)

    def test_the_menu_item_writes_and_removes_a_valid_entry_that_starts_this_clock(self):
        app = self.start()
        main = app.window("Tivora")
        self.assertFalse(os.path.exists(self.entry), "on by default")

        self._choose_start_at_login(app, main)
        wait_for(lambda: os.path.exists(self.entry), what="the entry written")
        result = subprocess.run(["desktop-file-validate", self.entry], capture_output=True,
                                text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        argv = self._exec()
        self.assertEqual(argv[-1], "--hidden")
        self.assertEqual(os.path.basename(argv[-2]), "tivora-launcher")

        self._choose_start_at_login(app, main)
        wait_for(lambda: not os.path.exists(self.entry), what="the entry removed")

        # The menu follows the disk, not its own memory: an entry put back from outside is
        # shown ticked, so choosing the item turns it off.
        with open(self.entry, "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Tivora\nExec=true\n")
        self._choose_start_at_login(app, main)
        wait_for(lambda: not os.path.exists(self.entry), what="the entry removed again")

        # What the entry starts at login: this clock, in its data directory, out of sight.
        self._choose_start_at_login(app, main)
        wait_for(lambda: os.path.exists(self.entry), what="the entry written again")
        self.display.key("Escape")
        self.assertEqual(app.wait_exit(), 0)
        argv = self._exec()
        login = subprocess.Popen(argv, cwd=self.display.tmp, env=self.display.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.display.procs.append(login)
        window = wait_for(lambda: self._windows(login.pid), what="the clock started at login")[0]
        wait_for(lambda: self.display.wm_state(window) == "Iconic", what="it out of sight")
        show = subprocess.run([BIN, "--show"], cwd=self.data_dir, env=self.display.env,
                              capture_output=True, text=True, timeout=30)
        self.assertEqual(show.returncode, 0, show.stderr)

    def test_one_name_for_menu_entry_window_class_and_icon(self):
        app = self.start()
        main = app.window("Tivora")
        self.assertEqual(self.display.run(["xprop", "-id", main, "WM_CLASS"]).strip(),
                         f'WM_CLASS(STRING) = "{APP_ID}", "{APP_ID}"')
        with open(os.path.join(SOURCE, "packaging", f"{APP_ID}.desktop")) as f:
            menu_entry = dict(line.split("=", 1) for line in f.read().splitlines()[1:])
        self.assertEqual(menu_entry["Icon"], APP_ID)
        self.assertEqual(menu_entry["StartupWMClass"], APP_ID)
        self._choose_start_at_login(app, main)
        wait_for(lambda: os.path.exists(self.entry), what="the entry written")
        with open(self.entry) as f:
            self.assertIn(f"\nIcon={APP_ID}\n", f.read())

    def _exec(self):
        """The entry's command line (its paths need none of the string value's escapes)."""
        with open(self.entry) as f:
            fields = dict(line.split("=", 1) for line in f.read().splitlines()[1:])
        return shlex.split(fields["Exec"])

    def _windows(self, pid):
        return self.display.run(["xdotool", "search", "--all", "--pid", str(pid), "--name",
                                 "^Tivora$"], check=False).split()

    def _choose_start_at_login(self, app, main):
        """Right-clicks the clock and picks the second item of its menu."""
        x, y, _, _ = app.geometry(main)
        before = self._shown(app)
        # A new spot each time: a move to where the pointer already is never ends.
        self.clicks = getattr(self, "clicks", 0) + 1
        self.display.click(x + 150 + 10 * self.clicks, y + 60, button=3)
        wait_for(lambda: len(self._shown(app)) > len(before), what="the menu")
        self.display.key("Down", "Down", "Return")
        wait_for(lambda: len(self._shown(app)) == len(before), what="the menu closed")

    def _shown(self, app):
        return self.display.run(["xdotool", "search", "--onlyvisible", "--pid",
                                 str(app.proc.pid)], check=False).split()


if __name__ == "__main__":
    unittest.main()
