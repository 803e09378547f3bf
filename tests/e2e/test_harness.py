"""The harness itself: a program that talks a lot is never held up by it, and a failing test
shows the end of what the program said."""

import io
import os
import stat
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

# Far more than a pipe holds (64 KiB on Linux), then a last line on standard error.
CHATTY = """#!/bin/sh
i=0
while [ $i -lt 20000 ]; do echo "line $i of what the program says"; i=$((i + 1)); done
echo "the last word" >&2
: > said-everything
exec sleep 60
"""


class Harness(unittest.TestCase):
    class StandIn(harness.E2ETestCase):
        """Runs a stand-in for the program that prints as much as it likes; kept inside
        Harness, so that it runs only when a test of Harness runs it."""

        def setUp(self):
            super().setUp()
            path = os.path.join(self.display.tmp, "chatty")
            with open(path, "w") as f:
                f.write(CHATTY)
            os.chmod(path, stat.S_IRWXU)
            self.original_bin = harness.BIN
            harness.BIN = path
            self.addCleanup(setattr, harness, "BIN", self.original_bin)

        def test_says_everything(self):
            app = self.start()
            done = os.path.join(self.data_dir, "said-everything")
            harness.wait_for(lambda: os.path.exists(done), timeout=10,
                             what="the program to get past its output")
            self.assertTrue(app.output().endswith("line 19999 of what the program says\n"
                                                  "the last word\n"))

        def test_fails_on_purpose(self):
            app = self.start()
            harness.wait_for(lambda: "the last word" in app.output(), what="the last word")
            self.fail("on purpose")

    def setUp(self):
        if not harness.BIN:
            self.skipTest("TIVORA_BIN is not set")

    def run_stand_in(self, name):
        result = unittest.TestResult()
        shown = io.StringIO()
        stderr, sys.stderr = sys.stderr, shown
        try:
            self.StandIn(name).run(result)
        finally:
            sys.stderr = stderr
        return result, shown.getvalue()

    def test_a_program_that_prints_much_is_not_held_up(self):
        result, shown = self.run_stand_in("test_says_everything")
        self.assertEqual(result.failures + result.errors, [])
        self.assertEqual(shown, "", "a passing test shows no logs")

    def test_a_failing_test_shows_the_end_of_the_output(self):
        result, shown = self.run_stand_in("test_fails_on_purpose")
        self.assertEqual(len(result.failures), 1)
        self.assertIn("tivora.log", shown)
        self.assertIn("line 19999 of what the program says\nthe last word", shown)
        self.assertNotIn("line 100 of", shown, "only the end is shown")


if __name__ == "__main__":
    unittest.main()
