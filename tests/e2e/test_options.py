import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import E2ETestCase, wait_for  # noqa: E402

# Enter and Escape on a page of the "Options" dialog do not end it, so a person clicks its
# buttons (at 105, 204 and 161, 204 dialog units).
from places import FACE, OPTIONS, OPTIONS_CANCEL as CANCEL, OPTIONS_OK as OK  # noqa: E402

# Edited by hand: LF line ends, any order, a switch of 5.
HAND_EDITED = ("// mine\nBK_B=50\nBK_G=50\nBK_R=50\nTRANS=255\nMINTT=5\nSHUFFLE=1\n"
               "AC_R=86\nAC_G=86\nAC_B=86\nTC_R=255\nTC_G=255\nTC_B=255\n"
               "CC_R=120\nCC_G=164\nCC_B=255\n")


def settings_text(bk):
    return "\r\n".join([
        "//Do not modify this file!", "//Start of config file.", "", "//General Options:",
        "TRANS=255", "MINTT=1", "LOOP=0", "SHUFFLE=1", "FADEALARM=0", "UPPERRIGHT=0", "",
        "//Background Color:", f"BK_R={bk[0]}", f"BK_G={bk[1]}", f"BK_B={bk[2]}", "",
        "//Accent Color:", "AC_R=86", "AC_G=86", "AC_B=86", "",
        "//Text Color:", "TC_R=255", "TC_G=255", "TC_B=255", "",
        "//Clock Face Color:", "CC_R=120", "CC_G=164", "CC_B=255", "",
        "//End of config file."]).encode()


class Options(E2ETestCase):
    def test_ok_recolours_the_main_window_at_once_and_rewrites_the_file(self):
        self.write("orvik.con", HAND_EDITED)
        app = self.start()
        x, y = self.start_face(app, (50, 50, 50))
        dialog = self.open_colours(app, x, y)
        self.display.key("Tab")  # past the transparency to Background R
        for value in ("10", "120", "200"):
            self.display.key("Tab", "ctrl+a")
            self.display.type(value)
        dx, dy, _, _ = app.client_rect(dialog)
        self.display.click(dx + OK[0], dy + OK[1])
        wait_for(lambda: not app.visible("Options"), what="the dialog closed")
        wait_for(lambda: self.display.screenshot().pixel(x + FACE[0], y + FACE[1])
                 == (10, 120, 200), what="the new background")
        wait_for(lambda: self.read("orvik.con") == settings_text((10, 120, 200)),
                 what="the rewritten settings file")
        self.display.key("Escape")
        self.assertEqual(app.wait_exit(), 0)

    def test_cancel_and_the_window_close_change_and_write_nothing(self):
        app = self.start()
        x, y = self.start_face(app, (50, 50, 50))
        for close in ("Cancel", "window manager's close"):
            dialog = self.open_colours(app, x, y)
            self.display.key("Tab", "Tab", "ctrl+a")
            self.display.type("200")
            if close == "Cancel":
                dx, dy, _, _ = app.client_rect(dialog)
                self.display.click(dx + CANCEL[0], dy + CANCEL[1])
            else:
                self.display.key("alt+F4")
            wait_for(lambda: not app.visible("Options"), what="the dialog closed")
            self.assertEqual(self.display.screenshot().pixel(x + FACE[0], y + FACE[1]),
                             (50, 50, 50))
            self.assertEqual(os.listdir(self.data_dir), [])
        self.display.key("Escape")
        self.assertEqual(app.wait_exit(), 0)

    def start_face(self, app, background):
        x, y, _, _ = app.geometry(app.window("Tivora"))
        wait_for(lambda: self.display.screenshot().pixel(x + FACE[0], y + FACE[1]) == background,
                 what="the clock face")
        return x, y

    def open_colours(self, app, x, y):
        """Opens the options dialog on its "Window Colors" page, the focus on the tab."""
        self.display.click(x + OPTIONS[0], y + OPTIONS[1])
        dialog = app.window("Options")
        # The title as the window manager shows it: the dialog's own, with nothing appended.
        out = self.display.run(["xprop", "-id", dialog, "-notype", "_NET_WM_NAME"])
        self.assertEqual(out.strip(), '_NET_WM_NAME = "Options"')
        self.display.key("ctrl+Tab")
        return dialog


if __name__ == "__main__":
    unittest.main()
