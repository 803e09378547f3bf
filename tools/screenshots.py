#!/usr/bin/env python3
"""Takes the README's pictures of each window of a freshly built Tivora under Xvfb.

Usage: tools/screenshots.py [path/to/tivora]   (default: build/tivora)
"""

import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
os.environ.setdefault("TIVORA_BIN", sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "tivora"))
import harness  # noqa: E402

OUT = os.path.join(ROOT, "docs", "screenshots")


def grab(display, name, window_name):
    """Saves the window called `window_name` (and what lies below it) as docs/screenshots/NAME.png."""
    wid = harness.wait_for(lambda: display.run(["xdotool", "search", "--onlyvisible", "--name",
                                                f"^{window_name}$"], check=False).split(),
                           what=window_name)[0]
    out = display.run(["xdotool", "getwindowgeometry", "--shell", wid])
    g = dict(line.split("=") for line in out.split())
    x, y, w, h = int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])
    # Shown is not yet painted: until its first frame a window is one plain colour.
    harness.wait_for(lambda: painted(display, wid), what=f"{window_name} painted")
    if name in ("alarm_list", "playlist"):
        y, h = y - 147, h + 147  # with the main window above it
    target = os.path.join(OUT, name + ".png")
    if window_name in ("Options", "Add Alarm"):
        # With the window manager's frame around it.
        subprocess.run(["import", "-frame", "-window", wid, target], env=display.env, check=True)
        return
    subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", target],
                   env=display.env, check=True)


def painted(display, wid):
    out = display.run(["xwininfo", "-id", wid])
    values = dict(line.strip().split(": ", 1) for line in out.splitlines() if ": " in line)
    left, top = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
    width, height = int(values["Width"]), int(values["Height"])
    shot = display.screenshot()
    return not shot.plain(left, top, left + width, top + height, shot.pixel(left, top))


def close(display, window_name):
    display.key("Escape")
    harness.wait_for(lambda: not display.run(["xdotool", "search", "--onlyvisible", "--name",
                                              f"^{window_name}$"], check=False).split(),
                     what=f"{window_name} to close")


def main():
    os.makedirs(OUT, exist_ok=True)
    display = harness.Display()
    try:
        data = os.path.join(display.tmp, "data")
        os.makedirs(data)
        with open(os.path.join(data, "orvik.al"), "w") as f:
            f.write("TIME=6:45 AM;FREQ=Every Monday\r\nTIME=7:30 AM;FREQ=Every Day\r\n"
                    "TIME=9:00 PM;FREQ=On 12/24/2026\r\n")
        with open(os.path.join(data, "orvik.pl"), "w") as f:
            f.write("FILE=/home/me/Music/Morning Light.mp3\r\nFILE=/home/me/Music/Birdsong.wav\r\n"
                    "FILE=/home/me/Music/Slow Rise.wma\r\n")
        app = harness.Tivora(display, data)
        x, y, w, h = app.geometry(app.window("Tivora"))
        harness.wait_for(lambda: display.screenshot().pixel(x + 30, y + 60) == (50, 50, 50))
        grab(display, "main_window", "Tivora")
        display.click(x + 40, y + 125)
        grab(display, "alarm_list", "Alarm List")
        display.click(x + 40, y + 147 + 208)
        grab(display, "add_alarm", "Add Alarm")
        close(display, "Add Alarm")
        display.click(x + 118, y + 125)
        grab(display, "playlist", "Play List")
        display.click(x + 118, y + 125)
        display.click(x + 328, y + 125)
        grab(display, "options", "Options")
        close(display, "Options")
        display.click(x + 328, y + 9)
        grab(display, "about", "About Tivora")
        app.stop()
    except BaseException:
        display.close(show_logs=True)
        raise
    display.close()


if __name__ == "__main__":
    main()
