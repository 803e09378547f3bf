import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import SCREEN, E2ETestCase, wait_for  # noqa: E402

from places import ADD_ALARM, ALARM_LIST, PLAY_LIST  # noqa: E402

SCALE = 2


class LargeText(E2ETestCase):
    """At twice the size the screen holds the clock but not a list window below it."""

    def test_a_list_window_that_would_leave_the_screen_stays_on_it(self):
        app = self.start(extra_env={"QT_SCALE_FACTOR": str(SCALE)})
        main = app.drawn_window("Tivora")
        x, y, w, h = app.client_rect(main)
        self.assertEqual((w, h), (369 * SCALE, 145 * SCALE))
        for button, name in ((ALARM_LIST, "Alarm List"), (PLAY_LIST, "Play List")):
            with self.subTest(name):
                self.display.click(x + button[0] * SCALE, y + button[1] * SCALE)
                window = app.window(name)

                def on_screen():
                    lx, ly, lw, lh = app.client_rect(window)
                    return lh == 228 * SCALE and ly >= 0 and ly + lh <= SCREEN[1] and lx == x
                wait_for(on_screen, what=f"the {name} window on the screen")
                # Its bottom bar, with "+ Add Alarm" or "+ Add", can be reached, and the main
                # window's buttons too: it opened above the clock, at the top of the screen.
                lx, ly, _, _ = app.client_rect(window)
                self.assertEqual(ly, 0)
                self.assertLess(ly + ADD_ALARM[1] * SCALE, y + ALARM_LIST[1] * SCALE - 20)
        # Dragged up, the window has room below it again and hangs there once more.
        self.display.run(["xdotool", "windowmove", main, str(x), "0"])
        window = app.window("Play List")
        wait_for(lambda: app.client_rect(window)[1] == app.client_rect(main)[1] + h + 2 * SCALE,
                 what="the list window below the main window again")


if __name__ == "__main__":
    unittest.main()
