"""The alarm is heard, not just shown ringing, whatever the sound server and the files do:
sound is read at the null sink's monitor, never taken from a stream that exists."""

import os
import re
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import places  # noqa: E402
from harness import NULL_SINK, E2ETestCase, faketime_env, wait_for, write_tone_wav  # noqa: E402

# The program's clock starts this long before 7:30 AM.
LEAD_S = 7
FAKE_START = "2026-12-11 07:29:53"
ALARM = "TIME=7:30 AM;FREQ=Once\r\n"
BAR = (86, 86, 86)
NO_OUTPUT = "no sound output could be opened"
SYSTEM_PYTHON = "/usr/bin/python3"  # where Debian's python3-dbusmock lives


class Heard(E2ETestCase):
    def _start(self, playlist=None, track_s=120.0):
        """Starts the program a few seconds before a 7:30 alarm; returns the minute's real
        time. Without `playlist`, one loud track of `track_s` seconds is the playlist."""
        if playlist is None:
            track = os.path.join(self.data_dir, "Wake Up.wav")
            write_tone_wav(track, track_s)
            playlist = [track]
        self.write("orvik.pl", "".join(f"FILE={path}\r\n" for path in playlist))
        self.write("orvik.al", ALARM)
        minute = time.time() + LEAD_S
        self.app = self.start(extra_env=faketime_env(start=FAKE_START))
        self.x, self.y, _, self.h = self.app.geometry(self.app.drawn_window("Tivora"))
        return minute

    def _record(self, sink=NULL_SINK):
        recorder = self.display.record(sink)
        self.addCleanup(recorder.close)
        return recorder

    def _sound_after(self, recorder, when, timeout):
        """Seconds from `when` to the first loud sample after it."""
        loud = recorder.wait_sound(recorder.index_at(when), timeout=timeout)
        return recorder.time_of(loud) - when

    def _said(self, text):
        return text in self.app.output()

    def _buttons(self):
        shot = self.display.screenshot()
        row = self.y + self.h - 20
        probes = {"Stop Alarm": 159 + 3, "Snooze": 236 + 3, "Options": 369 - 5 - 3}
        bar = shot.pixel(self.x + 156, row)
        return {name for name, left in probes.items() if shot.pixel(self.x + left, row) != bar}

    def _output(self, sink=NULL_SINK):
        """The sink's mute switch and its channels' volumes in percent."""
        mute = self.display.run(["pactl", "get-sink-mute", sink])
        volume = self.display.run(["pactl", "get-sink-volume", sink])
        return "yes" in mute, [int(p) for p in re.findall(r"(\d+)%", volume)]

    def _stop_alarm(self):
        self.display.click(self.x + 159 + 36, self.y + self.h - 20)
        wait_for(lambda: self._buttons() == {"Options"}, what="the idle buttons")


class LateAndLostServer(Heard):
    """No server at the minute, or one that goes away while the alarm rings."""

    def _notices(self):
        """Starts a notification service on the display's session bus; returns a function
        that reads the Notify calls it has had so far."""
        log = os.path.join(self.display.tmp, "notifications.log")
        self.display.spawn([SYSTEM_PYTHON, "-m", "dbusmock", "--template",
                            "notification_daemon", "-l", log])
        wait_for(lambda: "true" in self.display.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
             "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.Notifications"],
            check=False), what="the notification service")

        def calls():
            if not os.path.exists(log):
                return []
            with open(log) as f:
                return [line for line in f if " Notify " in line]
        return calls

    @unittest.skipUnless(os.path.exists(SYSTEM_PYTHON), "needs python3-dbusmock")
    def test_no_server_at_the_minute_rings_on_and_is_heard_as_soon_as_a_muted_one_comes(self):
        notices = self._notices()
        minute = self._start()
        wait_for(lambda: self._buttons() == {"Stop Alarm", "Snooze"}, timeout=LEAD_S + 10,
                 what="the alarm ringing")
        wait_for(lambda: self._said(NO_OUTPUT), what="word of the missing output")
        wait_for(lambda: any(NO_OUTPUT in call for call in notices()),
                 what="the notice of the missing output")
        self.assertGreater(time.time(), minute)
        # The server comes late, its output muted at 10 %, as it was left the night before.
        self.display.start_sound(prepare=[("set-sink-mute", NULL_SINK, "1"),
                                          ("set-sink-volume", NULL_SINK, "10%")])
        arrived = time.time()
        recorder = self._record()
        delay = self._sound_after(recorder, arrived, timeout=15)
        print(f"\nlate server: sound {delay:.2f} s after it arrived", file=sys.stderr)
        self.assertEqual(self._output(), (False, [50, 50]))
        self._stop_alarm()
        wait_for(lambda: self._output() == (True, [10, 10]), what="the output put back")

    def test_a_server_killed_while_ringing_is_heard_again_when_it_returns(self):
        server = self.display.start_sound()
        recorder = self._record()
        minute = self._start()
        self._sound_after(recorder, minute, timeout=LEAD_S + 10)
        server.send_signal(signal.SIGKILL)
        server.wait()
        recorder.close()
        wait_for(lambda: self._said(NO_OUTPUT), what="word of the lost output")
        self.display.start_sound()
        back = time.time()
        recorder = self._record()
        delay = self._sound_after(recorder, back, timeout=15)
        print(f"\nserver restarted: sound {delay:.2f} s after it was back", file=sys.stderr)
        self.assertEqual(self._buttons(), {"Stop Alarm", "Snooze"})

    def test_an_output_unplugged_moves_the_alarm_to_a_muted_output_which_is_raised(self):
        other = "tivora_other"
        self.display.start_sound(prepare=[
            ("load-module", "module-null-sink", f"sink_name={other}"),
            ("set-sink-mute", other, "1"), ("set-sink-volume", other, "10%")])
        recorder = self._record(other)
        self._start()
        # The stream opened ahead of the minute exists already; the ringing is what counts.
        wait_for(lambda: self._buttons() == {"Stop Alarm", "Snooze"}, timeout=LEAD_S + 10,
                 what="the alarm ringing")
        module = next(line.split()[0] for line in
                      self.display.run(["pactl", "list", "short", "modules"]).splitlines()
                      if f"sink_name={NULL_SINK}" in line)
        unplugged = time.time()
        self.display.run(["pactl", "unload-module", module])
        delay = self._sound_after(recorder, unplugged, timeout=15)
        print(f"\nunplugged: sound {delay:.2f} s after", file=sys.stderr)
        self.assertEqual(self._output(other), (False, [50, 50]))
        self._stop_alarm()
        wait_for(lambda: self._output(other) == (True, [10, 10]), what="the output put back")

    def test_a_hung_server_leaves_the_window_answering_and_stop_stops(self):
        server = self.display.start_sound()
        minute = self._start()
        wait_for(lambda: time.time() > minute - 3, timeout=LEAD_S, interval=0.02,
                 what="three seconds before the minute")
        server.send_signal(signal.SIGSTOP)
        self.addCleanup(server.send_signal, signal.SIGCONT)
        wait_for(lambda: self._buttons() == {"Stop Alarm", "Snooze"}, timeout=LEAD_S + 10,
                 what="the alarm ringing")
        clicked = time.time()
        self.display.click(self.x + places.ALARM_LIST[0], self.y + places.ALARM_LIST[1])
        self.app.window("Alarm List", timeout=10)
        print(f"\nhung server: a click answered in {time.time() - clicked:.2f} s",
              file=sys.stderr)
        self._stop_alarm()


class SilentAndBrokenFiles(Heard):
    sound = True

    def test_a_silent_first_track_gives_way_to_the_next(self):
        silent = os.path.join(self.data_dir, "Silence.wav")
        write_tone_wav(silent, 60.0, level=0.0)
        loud = os.path.join(self.data_dir, "Loud.wav")
        write_tone_wav(loud, 60.0)
        recorder = self._record()
        minute = self._start([silent, loud])
        delay = self._sound_after(recorder, minute, timeout=LEAD_S + 20)
        print(f"\nsilent first track: sound {delay:.2f} s after the minute", file=sys.stderr)

    def test_a_truncated_mp3_rings_on_with_the_default_sound(self):
        with open(os.path.join(os.environ.get("TIVORA_SOURCE_DIR", ""),
                               "tests/data/audio/tone.mp3"), "rb") as f:
            cut = f.read(2048)
        truncated = os.path.join(self.data_dir, "Cut.mp3")
        with open(truncated, "wb") as f:
            f.write(cut)
        recorder = self._record()
        minute = self._start([truncated])
        # Still sounding well after the scrap of the file has played.
        self._sound_after(recorder, minute + 3.0, timeout=LEAD_S + 15)
        self.assertEqual(self._buttons(), {"Stop Alarm", "Snooze"})

    def test_a_playlist_of_missing_files_reaches_the_default_sound_quickly(self):
        missing = [f"/media/music/gone/track {i}.mp3" for i in range(100000)]
        recorder = self._record()
        minute = self._start(missing)
        delay = self._sound_after(recorder, minute, timeout=LEAD_S + 30)
        print(f"\n100,000 missing files: sound {delay:.2f} s after the minute", file=sys.stderr)
        self.assertEqual(self._buttons(), {"Stop Alarm", "Snooze"})


if __name__ == "__main__":
    unittest.main()
