"""What a desktop does to a program besides using it: data files pointed at devices, a full
disk, a data directory deleted under it, a flood of idle connections to its one-copy socket."""

import errno
import os
import resource
import shutil
import socket
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import BIN, E2ETestCase, faketime_env, wait_for, write_tone_wav  # noqa: E402
from places import ADD_ALARM, ALARM_LIST, DEL_ALARM, EVERY_DAY, PLAY_LIST  # noqa: E402

FAKE_START = "2026-12-11 07:29:53"
FIRST_ROW = (200, 31)
ALARMS = b"TIME=6:45 AM;FREQ=Every Monday\r\nTIME=7:30 AM;FREQ=Every Day\r\n"


def one_page(lines):
    """The lines padded to one page, so that on a full disk an append finds no room in the
    page the file already has."""
    return lines + b"#" * (4096 - len(lines) - 2) + b"\r\n"


class FaultCase(E2ETestCase):
    def ring_at_7_30(self, start=FAKE_START):
        self.write("orvik.al", "TIME=7:30 AM;FREQ=Once\r\n")
        recorder = self.display.record()
        self.addCleanup(recorder.close)
        self.app = self.start(extra_env=faketime_env(start=start))
        self.app.window("Tivora")
        return recorder

    def open_alarm_list(self):
        x, y, _, _ = self.app.geometry(self.app.window("Tivora"))
        self.display.click(x + ALARM_LIST[0], y + ALARM_LIST[1])
        ax, ay, _, _ = self.app.client_rect(self.app.window("Alarm List"))
        wait_for(lambda: self.display.screenshot().pixel(ax + 30, ay + 150) != (0, 0, 0),
                 what="the alarm list painted")
        return ax, ay

    def delete_first_alarm(self, ax, ay):
        self.display.click(ax + FIRST_ROW[0], ay + FIRST_ROW[1])
        self.display.click(ax + DEL_ALARM[0], ay + DEL_ALARM[1])

    def wait_save_failure(self, name):
        """The message box (a second window called Tivora) and the line on standard error."""
        wait_for(lambda: len(self.display.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Tivora$"],
            check=False).split()) == 2, what="the message box")
        line = wait_for(lambda: [line for line in self.app.output().splitlines()
                                 if "Could not save" in line and name in line],
                        what="the line on standard error")
        self.assertEqual(len(line), 1, self.app.output())
        return line[0]


class DeviceFiles(FaultCase):
    sound = True

    def test_settings_and_playlist_on_devices_are_skipped_and_the_alarm_rings(self):
        os.symlink("/dev/zero", os.path.join(self.data_dir, "orvik.con"))
        os.symlink("/dev/urandom", os.path.join(self.data_dir, "orvik.pl"))
        os.symlink("/dev/zero", os.path.join(self.data_dir, "tivora.con"))
        recorder = self.ring_at_7_30()
        recorder.wait_sound(timeout=30)
        out = self.app.output()
        for name in ("orvik.con", "orvik.pl", "tivora.con"):
            lines = [line for line in out.splitlines() if name in line]
            self.assertEqual(len(lines), 1, out)
            self.assertIn("not a regular file", lines[0])
        self.assertIsNone(self.app.proc.poll())

    def test_an_alarm_file_on_a_device_is_skipped(self):
        for device in ("/dev/zero", "/dev/urandom"):
            with self.subTest(device=device):
                link = os.path.join(self.data_dir, "orvik.al")
                os.symlink(device, link)
                self.app = self.start()
                self.app.window("Tivora")
                self.open_alarm_list()
                wait_for(lambda: "orvik.al: it is not a regular file" in self.app.output(),
                         what="the line on standard error")
                self.assertIsNone(self.app.proc.poll())
                self.app.stop()
                self.assertEqual(self.app.proc.returncode, 0)
                self.assertEqual(os.readlink(link), device)
                os.unlink(link)


class FullDisk(FaultCase):
    def setUp(self):
        super().setUp()
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", self.data_dir],
                          capture_output=True).returncode != 0:
            self.skipTest("cannot mount a RAM disk here")
        self.addCleanup(lambda: subprocess.run(["umount", "-l", self.data_dir]))

    def fill(self):
        with open(os.path.join(self.data_dir, "filler"), "wb", buffering=0) as f:
            try:
                while True:
                    f.write(b"x" * 4096)
            except OSError as e:
                self.assertEqual(e.errno, errno.ENOSPC)
            try:
                while True:
                    f.write(b"x")
            except OSError:
                pass

    def test_an_add_that_finds_no_room_is_reported_and_a_delete_is_done_in_place(self):
        self.write("orvik.al", one_page(ALARMS))
        self.app = self.start()
        ax, ay = self.open_alarm_list()
        self.fill()

        self.display.click(ax + ADD_ALARM[0], ay + ADD_ALARM[1])
        dialog = self.app.window("Add Alarm")
        self.display.type("94500pm")
        dx, dy, _, _ = self.app.client_rect(dialog)
        self.display.click(dx + EVERY_DAY[0], dy + EVERY_DAY[1])
        self.display.key("Return")
        line = self.wait_save_failure("orvik.al")
        self.assertIn("No space left on device", line)
        self.assertEqual(self.read("orvik.al"), one_page(ALARMS))
        self.display.key("Return")
        wait_for(lambda: len(self.display.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Tivora$"],
            check=False).split()) == 1, what="the message box closed")

        # Smaller than before: it fits where the old content was, and the added alarm that
        # could not be stored is stored with it.
        self.delete_first_alarm(ax, ay)
        wait_for(lambda: self.read("orvik.al") ==
                 b"TIME=7:30 AM;FREQ=Every Day\r\nTIME=9:45 PM;FREQ=Every Day\r\n",
                 what="the alarm file rewritten in place")
        self.assertEqual(sorted(os.listdir(self.data_dir)), ["filler", "orvik.al"])

class DeletedDirectory(FaultCase):
    def test_a_change_after_the_data_directory_is_deleted_is_reported(self):
        self.write("orvik.al", ALARMS)
        self.app = self.start()
        ax, ay = self.open_alarm_list()
        shutil.rmtree(self.data_dir)
        self.delete_first_alarm(ax, ay)
        self.assertIn("No such file or directory", self.wait_save_failure("orvik.al"))
        self.assertIsNone(self.app.proc.poll())


class TrackNames(FaultCase):
    def test_an_imported_name_that_is_not_utf8_is_refused_with_a_message(self):
        music = os.path.join(self.display.tmp, "music")
        os.makedirs(music)
        good = os.path.join(music.encode(), b"Wake Up.wav")
        bad = os.path.join(music.encode(), b"Wake\xff Up.wav")  # as a Latin-1 system named it
        for name in (good, bad):
            write_tone_wav(os.fsdecode(name), 1.0)
        # UTF-8 by its name: a plain .m3u is read as Latin-1, as players on Windows write it.
        m3u = os.path.join(music, "morning.m3u8")
        with open(m3u, "wb") as f:
            f.write(good + b"\n" + bad + b"\n")
        self.app = self.start()
        x, y, _, _ = self.app.geometry(self.app.window("Tivora"))
        self.display.click(x + PLAY_LIST[0], y + PLAY_LIST[1])
        px, py, _, _ = self.app.client_rect(self.app.window("Play List"))
        wait_for(lambda: self.display.screenshot().pixel(px + 30, py + 150) != (0, 0, 0),
                 what="the playlist painted")
        self.display.click(px + ADD_ALARM[0], py + ADD_ALARM[1])
        dialog = self.app.window("Open")
        wait_for(lambda: self.display.run(["xdotool", "getwindowfocus"]).strip() == dialog,
                 what="the focus in the file dialog")
        self.display.type(m3u)
        self.display.key("Return")
        wait_for(lambda: len(self.display.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Tivora$"],
            check=False).split()) == 2, what="the message box")
        self.assertEqual(self.read("orvik.pl"), b"FILE=" + good + b"\r\n")


class SocketFlood(FaultCase):
    sound = True
    CONNECTIONS = 1100

    def test_idle_connections_cost_no_cpu_and_block_neither_commands_nor_alarms(self):
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        if hard < self.CONNECTIONS + 100:
            self.skipTest("cannot hold that many connections here")
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
        self.addCleanup(resource.setrlimit, resource.RLIMIT_NOFILE, (soft, hard))
        recorder = self.ring_at_7_30(start="2026-12-11 07:29:35")
        runtime = self.display.env["XDG_RUNTIME_DIR"]
        path = wait_for(lambda: [os.path.join(runtime, n) for n in os.listdir(runtime)
                                 if n.startswith("tivora-") and not n.endswith(".lock")],
                        what="the one-copy socket")[0]

        held = self.flood(path)
        self.assertGreater(len(held), 32)
        pid = self.app.proc.pid
        self.assertLess(self.cpu_share(pid, 3.0), 0.2)
        self.assertLess(len(os.listdir(f"/proc/{pid}/fd")), 200)

        began = time.monotonic()
        result = subprocess.run([BIN, "--show"], cwd=self.data_dir, env=self.display.env,
                                capture_output=True, text=True, timeout=30)
        self.assertLess(time.monotonic() - began, 7.0)
        self.assertIn(result.returncode, (0, 1))
        if result.returncode == 1:
            self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)

        recorder.wait_sound(timeout=40)
        for s in held:
            s.close()

    def flood(self, path):
        """Connections that never say a word, as many as the socket takes in a few seconds."""
        held = []
        deadline = time.monotonic() + 10
        while len(held) < self.CONNECTIONS and time.monotonic() < deadline:
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.setblocking(False)
            try:
                s.connect(path)
                held.append(s)
            except (BlockingIOError, ConnectionRefusedError):
                s.close()
                time.sleep(0.001)
        self.addCleanup(lambda: [s.close() for s in held])
        return held

    @staticmethod
    def cpu_share(pid, seconds):
        def ticks():
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return int(fields[11]) + int(fields[12])  # utime, stime
        before, began = ticks(), time.monotonic()
        time.sleep(seconds)  # a span to measure over, not a wait for a condition
        return (ticks() - before) / os.sysconf("SC_CLK_TCK") / (time.monotonic() - began)


if __name__ == "__main__":
    unittest.main()
