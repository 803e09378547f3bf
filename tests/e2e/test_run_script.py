"""tools/run.sh on a machine without a display: the screenshot it takes shows the program."""

import os
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

MAIN_WINDOW = (369, 145)
ROUNDS = 3  # a window shown while the window manager starts was lost about 2 times in 3


class RunScript(unittest.TestCase):
    def setUp(self):
        if not harness.BIN:
            self.skipTest("TIVORA_BIN is not set")
        self.tmp = tempfile.mkdtemp(prefix="tivora-run-")
        self.addCleanup(subprocess.run, ["rm", "-rf", self.tmp])

    def run_script(self, n):
        """Starts tools/run.sh with no display; once it says the program runs, gives the
        script, the path of its screenshot and what it said."""
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY")}
        env.update(TIVORA_BIN=harness.BIN, TIVORA_DATA_DIR=os.path.join(self.tmp, f"data{n}"),
                   TMPDIR=os.path.join(self.tmp, f"tmp{n}"), LC_ALL="C.UTF-8")
        os.makedirs(env["TMPDIR"])
        log_path = os.path.join(self.tmp, f"run{n}.log")
        with open(log_path, "wb") as log:
            script = subprocess.Popen([os.path.join(harness.SOURCE, "tools", "run.sh")], env=env,
                                      stdout=log, stderr=subprocess.STDOUT,
                                      start_new_session=True)
        self.addCleanup(self.stop, script)

        def said():
            with open(log_path, "rb") as f:
                out = f.read().decode(errors="replace")
            if script.poll() is not None:
                self.fail(f"tools/run.sh ended with {script.returncode}:\n{out}")
            return out if "press Ctrl+C to stop it" in out else None
        out = harness.wait_for(said, timeout=60, what="tools/run.sh to start the program")
        return script, os.path.join(env["TMPDIR"], "tivora-screen.png"), out

    @staticmethod
    def stop(script):
        """Ends the script as Ctrl+C would, and waits until every program it started has
        ended too: the next round must not meet a virtual display that is going away."""
        def group_gone():
            try:
                os.killpg(script.pid, 0)
            except ProcessLookupError:
                return True
            return False
        if script.poll() is None:
            os.killpg(script.pid, signal.SIGINT)
            try:
                script.wait(10)
            except subprocess.TimeoutExpired:
                pass
        try:
            harness.wait_for(group_gone, timeout=10, what="the script's programs to end")
        finally:
            if not group_gone():
                os.killpg(script.pid, signal.SIGKILL)
            script.wait()

    def test_the_screenshot_shows_the_main_window(self):
        for n in range(ROUNDS):
            with self.subTest(round=n):
                script, shot, out = self.run_script(n)
                ppm = subprocess.run(["convert", shot, "-depth", "8", "ppm:-"],
                                     capture_output=True, check=True).stdout
                screen = harness.Screenshot(ppm)
                lit = sum(1 for i in range(0, len(screen.data), 3)
                          if screen.data[i:i + 3] != b"\0\0\0")
                self.assertGreater(lit, MAIN_WINDOW[0] * MAIN_WINDOW[1] // 2,
                                   f"the screenshot is black where the window should be:\n{out}")
                self.stop(script)


if __name__ == "__main__":
    unittest.main()
