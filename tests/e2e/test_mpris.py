import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import E2ETestCase, wait_for, write_tone_wav  # noqa: E402
from sleepmock import clock_env, set_clock  # noqa: E402

NAME = "org.mpris.MediaPlayer2.tivora"
PATH = "/org/mpris/MediaPlayer2"
PLAYER = "org.mpris.MediaPlayer2.Player"


class Mpris(E2ETestCase):
    """The clock as the desktop's media player: what a lock screen and the media keys reach,
    on the display's own session bus."""
    sound = True

    def setUp(self):
        super().setUp()
        self.track = os.path.join(self.data_dir, "Wake Up.wav")
        write_tone_wav(self.track, 30.0)
        self.write("orvik.pl", f"FILE={self.track}\r\n")
        self.signals = os.path.join(self.display.tmp, "signals.log")
        with open(self.signals, "wb") as out:
            self.display.spawn(["dbus-monitor", "--session",
                                f"type='signal',interface='org.freedesktop.DBus.Properties',"
                                f"path='{PATH}'"], stdout=out, stderr=subprocess.DEVNULL)

    def call(self, method, *args, interface=PLAYER):
        return self.display.run(["gdbus", "call", "--session", "--dest", NAME, "--object-path",
                                 PATH, "--method", f"{interface}.{method}", *args])

    def get(self, name, interface=PLAYER):
        return self.call("Get", interface, name, interface="org.freedesktop.DBus.Properties")

    def status(self):
        return re.search(r"<'(\w+)'>", self.get("PlaybackStatus")).group(1)

    def changes(self):
        """The text of every PropertiesChanged sent so far."""
        with open(self.signals, errors="replace") as f:
            return f.read().split("signal time=")[1:]

    def ring(self):
        self.write("orvik.al", "TIME=7:30 AM;FREQ=Once\r\n")
        self.recorder = self.display.record()
        self.addCleanup(self.recorder.close)
        self.clock = os.path.join(self.display.tmp, "clock")
        set_clock(self.clock, "2026-12-11 07:29:53")
        self.app = self.start(extra_env=clock_env(self.clock))
        self.wait_on_bus()
        self.assertEqual(self.status(), "Stopped")
        self.recorder.wait_sound(timeout=30)
        wait_for(lambda: self.status() == "Playing", what="Playing while the alarm rings")

    def wait_on_bus(self):
        wait_for(lambda: self.display.run(["gdbus", "introspect", "--session", "--dest", NAME,
                                           "--object-path", PATH], check=False),
                 what="the program on the bus")

    def test_a_ringing_alarm_shows_its_track_and_time_next_snoozes_and_play_pause_stops(self):
        self.ring()
        for prop, value in (("DesktopEntry", "'org.tivora_clock.Tivora'"),
                            ("Identity", "'Tivora'"), ("CanRaise", "true")):
            self.assertIn(value, self.get(prop, interface="org.mpris.MediaPlayer2"))
        metadata = self.get("Metadata")
        self.assertIn("'xesam:title': <'Wake Up'>", metadata)
        self.assertIn("'xesam:artist': <['Alarm 7:30 AM']>", metadata)
        for prop in ("CanControl", "CanPause", "CanGoNext"):
            self.assertIn("true", self.get(prop), prop)
        for sent in ('"Playing"', '"Alarm 7:30 AM"', '"Wake Up"'):
            wait_for(lambda: any(sent in c for c in self.changes()), what=f"{sent} sent")

        sent = len(self.changes())
        self.call("Next")
        wait_for(lambda: not self.display.sink_inputs(), what="the alarm silent")
        wait_for(lambda: self.status() == "Stopped", what="Stopped once snoozed")
        wait_for(lambda: any("Stopped" in c for c in self.changes()[sent:]),
                 what="the change sent")

        # Snoozed, not stopped: it rings again five minutes on.
        set_clock(self.clock, "2026-12-11 07:34:56")
        wait_for(lambda: "'Alarm 7:35 AM'" in self.get("Metadata"), timeout=30,
                 what="the snooze ringing")
        wait_for(self.display.sink_inputs, what="the snooze audible")
        self.call("PlayPause")  # the media key
        wait_for(lambda: not self.display.sink_inputs(), what="the alarm stopped")
        wait_for(lambda: self.status() == "Stopped", what="Stopped")
        self.assertIsNone(self.app.proc.poll())

    def test_the_playlist_plays_as_an_ordinary_player_with_shuffle_and_repeat(self):
        self.app = self.start()
        self.wait_on_bus()
        self.assertIn("true", self.get("CanPlay"))
        self.call("Play")
        wait_for(self.display.sink_inputs, what="the track playing")
        wait_for(lambda: self.status() == "Playing", what="Playing")
        self.assertIn("'xesam:title': <'Wake Up'>", self.get("Metadata"))
        self.assertNotIn("xesam:artist", self.get("Metadata"))

        self.call("Set", PLAYER, "Shuffle", "<true>", interface="org.freedesktop.DBus.Properties")
        self.call("Set", PLAYER, "LoopStatus", "<'Playlist'>",
                  interface="org.freedesktop.DBus.Properties")
        wait_for(lambda: b"SHUFFLE=1" in self.read("orvik.con") and
                 b"LOOP=1" in self.read("orvik.con"), what="Shuffle and Repeat saved")
        self.assertIn("true", self.get("Shuffle"))
        self.assertIn("'Playlist'", self.get("LoopStatus"))
        wait_for(lambda: any("Shuffle" in c for c in self.changes()), what="Shuffle sent")

        self.call("Pause")
        wait_for(lambda: not self.display.sink_inputs(), what="the track stopped")
        wait_for(lambda: self.status() == "Stopped", what="Stopped")
        self.assertIsNone(self.app.proc.poll())


if __name__ == "__main__":
    unittest.main()
