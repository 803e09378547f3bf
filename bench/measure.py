#!/usr/bin/env python3
"""Measures the real program as a user runs it, under Xvfb with openbox, whole process, and
prints each figure beside the same machine's baseline and the target it must meet.

    measure.py --tivora BIN --bare-window BIN --bare-play BIN [--first-frame BIN]
               [--bench-json FILE]

--bench-json takes Google Benchmark's JSON output, whose playlist figures join the table.
BENCH_RUNS (start-ups per program, default 15), BENCH_IDLE_SECONDS (60) and
BENCH_PLAY_SECONDS (30) shorten or lengthen the run.
"""

import argparse
import json
import os
import queue
import shutil
import signal
import statistics
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "e2e"))
from harness import SCREEN, Display, wait_for  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")
PLAYLIST_ROWS = 10000
ALARM_LINES = (100_000, 1_000_000)  # orvik.al sizes far past any real list: start-up stays linear
SETTLE_SECONDS = 3.0  # after the window shows: start-up work that runs from the event loop


def cpu_seconds(pid):
    """User plus system time of the whole process, all its threads."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK  # utime, stime


def run_seconds(pid):
    """Time on a CPU of every live thread, in nanoseconds from the scheduler: at a few
    milliseconds a second, the clock ticks of /proc/PID/stat are too coarse to read."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return total / 1e9


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def thread_cpu_seconds(pid):
    """User plus system time of each live thread, by thread id; the main thread's id is the
    process id."""
    times = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            times[int(tid)] = (int(fields[11]) + int(fields[12])) / CLK_TCK
        except (FileNotFoundError, ProcessLookupError):
            pass
    return times


MEMORY_KINDS = (  # (kind, test on a mapping's file name), first match wins
    ("Qt", lambda n: n.startswith("libQt6") or "/qt6/" in n),
    ("fonts", lambda n: n.startswith(("libfreetype", "libharfbuzz", "libfontconfig",
                                      "libgraphite")) or n.endswith((".ttf", ".otf", ".pfb"))
     or "-le64.cache-" in n),
    ("GStreamer and GLib", lambda n: n.startswith(("libgst", "libgobject", "libglib", "libgmodule",
                                                   "liborc", "libdw", "libelf", "libunwind",
                                                   "libffi", "libbz2"))),
    ("heap", lambda n: n in ("[heap]", "[anon]", "[stack]")),
)


def memory_by_kind(pid):
    """Resident kB of each kind of mapping from /proc/PID/smaps, and the number of shared
    libraries mapped."""
    kinds, libraries, name = {}, set(), "[anon]"
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 5 and "-" in parts[0] and not parts[0].endswith(":"):
                path = parts[5] if len(parts) > 5 else "[anon]"
                name = os.path.basename(path) if "/" in path else path
                if ".so" in name:
                    libraries.add(name)
            elif parts and parts[0] == "Rss:":
                kind = next((k for k, test in MEMORY_KINDS if test(name)), None)
                if kind is None:
                    kind = "other libraries" if ".so" in name else "program and data"
                kinds[kind] = kinds.get(kind, 0) + int(parts[1])
    return kinds, len(libraries)


def playlist_file(rows):
    return "".join(f"FILE=/home/listener/Music/Artist {i % 40}/Album {i // 12}/"
                   f"{i % 12 + 1:02d} - Track number {i}.mp3\r\n" for i in range(rows))


def alarm_file(lines):
    return "".join(f"TIME={i % 12 + 1}:{i % 60:02d} AM;FREQ=Every Day\r\n" for i in range(lines))


def measure_alarm_files(display, args):
    """Start to window shown, in ms, and resident memory once shown, in MB, for each size of
    orvik.al in ALARM_LINES."""
    watch = WindowWatch(display)
    figures = {}
    for lines in ALARM_LINES:
        cwd = fresh_dir(display.tmp, f"alarms-{lines}", {"orvik.al": alarm_file(lines)})
        start = time.monotonic()
        program = Program(display, [args.tivora], cwd)
        try:
            shown = (watch.wait_new_window(timeout=120) - start) * 1000
            figures[lines] = (shown, rss_mb(program.pid))
        finally:
            program.stop()
            watch.wait_gone()
    return figures


class WindowWatch:
    """Tells when the window manager takes on a new top-level window: it adds the window to
    its client list as the program maps it, so this sees the window as it is shown, with no
    polling delay."""

    def __init__(self, display):
        self.proc = subprocess.Popen(
            ["stdbuf", "-oL", "xprop", "-root", "-spy", "_NET_CLIENT_LIST"], env=display.env,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        display.procs.append(self.proc)
        self.events = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.known = self._next(10.0)[1]

    def _read(self):
        for line in self.proc.stdout:
            ids = set(line.split("#", 1)[1].replace(",", " ").split()) if "#" in line else set()
            self.events.put((time.monotonic(), ids))

    def _next(self, timeout):
        try:
            return self.events.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError("the window manager's client list did not change") from None

    def wait_new_window(self, timeout=20.0):
        """Monotonic time at which a window not seen before was taken on."""
        deadline = time.monotonic() + timeout
        while True:
            when, ids = self._next(max(0.1, deadline - time.monotonic()))
            new = ids - self.known
            self.known = ids
            if new:
                self.last_new = new
                return when

    def wait_gone(self, timeout=20.0):
        """Waits until the windows found last have left the list. A new client may get the
        same window id as one that just ended, so the next start must not begin earlier."""
        deadline = time.monotonic() + timeout
        while self.last_new & self.known:
            self.known = self._next(max(0.1, deadline - time.monotonic()))[1]


class Program:
    def __init__(self, display, argv, cwd, env=None):
        full_env = dict(display.env)
        full_env.update(env or {})
        self.proc = subprocess.Popen(argv, cwd=cwd, env=full_env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        display.procs.append(self.proc)
        self.pid = self.proc.pid

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def fresh_dir(root, name, files=None):
    path = os.path.join(root, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    for file_name, content in (files or {}).items():
        with open(os.path.join(path, file_name), "w", newline="") as f:
            f.write(content)
    return path


# A point of the clock face's plain background; the bare window is placed where Tivora is.
PROBE = ((SCREEN[0] - 369) // 2 + 30, (SCREEN[1] - 145) // 2 + 60)


def time_to_window(display, watch, argv, cwd, first_frame):
    """Milliseconds from start to the window taken on by the window manager, and to its first
    frame on the screen (None without the watcher)."""
    frame = None
    if first_frame:
        frame = subprocess.Popen([first_frame, str(PROBE[0]), str(PROBE[1])], env=display.env,
                                 stdout=subprocess.PIPE, text=True)
        display.procs.append(frame)
        if not frame.stdout.readline().startswith("ready"):
            raise AssertionError("the first-frame watcher did not start")
    start = time.monotonic()
    program = Program(display, argv, cwd)
    try:
        shown = (watch.wait_new_window() - start) * 1000
        painted = None
        if frame:
            line = frame.stdout.readline().split()
            frame.wait(5)
            painted = (float(line[0]) - start) * 1000 if line else None
        return shown, painted
    finally:
        program.stop()
        watch.wait_gone()


def measure_startup(display, args, runs):
    """Start to first shown window, in ms, for each program; interleaved, so a change in the
    machine's load falls on all of them alike."""
    watch = WindowWatch(display)
    empty = fresh_dir(display.tmp, "start-empty")
    big = fresh_dir(display.tmp, "start-10k", {"orvik.pl": playlist_file(PLAYLIST_ROWS)})
    cases = {"bare": ([args.bare_window], empty),
             "bare_text": ([args.bare_window, "--text"], empty),
             "tivora": ([args.tivora], empty), "tivora_10k": ([args.tivora], big)}
    shown = {name: [] for name in cases}
    painted = {name: [] for name in cases}
    for name, (argv, cwd) in cases.items():
        time_to_window(display, watch, argv, cwd, args.first_frame)  # warm the file cache
    for _ in range(runs):
        for name, (argv, cwd) in cases.items():
            map_ms, frame_ms = time_to_window(display, watch, argv, cwd, args.first_frame)
            shown[name].append(map_ms)
            if frame_ms is not None:
                painted[name].append(frame_ms)
    medians = {name: statistics.median(values) for name, values in shown.items()}
    frames = {name: statistics.median(values) for name, values in painted.items() if values}
    return medians, frames, shown, painted


def measure_idle(display, args, seconds):
    """Memory once started and CPU while nothing plays, Tivora and the bare window side by
    side over the same seconds; and the memory of a window with one label, the least a
    window that shows any text costs."""
    watch = WindowWatch(display)
    tivora = Program(display, [args.tivora], fresh_dir(display.tmp, "idle"))
    watch.wait_new_window()
    bare = Program(display, [args.bare_window], display.tmp)
    watch.wait_new_window()
    labelled = Program(display, [args.bare_window, "--text"], display.tmp)
    watch.wait_new_window()
    time.sleep(SETTLE_SECONDS)
    memory = {"tivora": rss_mb(tivora.pid), "bare": rss_mb(bare.pid),
              "bare_text": rss_mb(labelled.pid), "tivora_kinds": memory_by_kind(tivora.pid),
              "bare_kinds": memory_by_kind(bare.pid),
              "bare_text_kinds": memory_by_kind(labelled.pid)}
    labelled.stop()
    before = {"tivora": run_seconds(tivora.pid), "bare": run_seconds(bare.pid)}
    start = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    cpu = {"tivora": (run_seconds(tivora.pid) - before["tivora"]) / elapsed * 100,
           "bare": (run_seconds(bare.pid) - before["bare"]) / elapsed * 100}
    tivora.stop()
    bare.stop()
    return memory, cpu


def make_track(directory, seconds):
    """A stereo MP3 as music collections hold them, or a WAV where ffmpeg is missing."""
    mp3 = os.path.join(directory, "Track.mp3")
    if shutil.which("ffmpeg"):
        result = subprocess.run(
            ["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             f"sine=frequency=440:duration={seconds}:sample_rate=44100", "-ac", "2",
             "-b:a", "192k", mp3], capture_output=True)
        if result.returncode == 0:
            return mp3
    import wave
    path = os.path.join(directory, "Track.wav")
    with wave.open(path, "wb") as f:
        f.setnchannels(2)
        f.setsampwidth(2)
        f.setframerate(44100)
        f.writeframes(b"\x00\x10" * 2 * 44100 * seconds)
    return path


def click_centre(display, window_geometry, left, top, width=72, height=20):
    x, y, _, _ = window_geometry
    display.click(x + left + width // 2, y + top + height // 2)


def window_geometry(display, window):
    out = display.run(["xdotool", "getwindowgeometry", "--shell", window])
    values = dict(line.split("=") for line in out.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def find_window(display, title):
    def find():
        out = display.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                          check=False).split()
        return out[0] if out else None
    return wait_for(find, what=f"window {title!r}")


def playing_cpu(pid, seconds):
    """CPU of the whole process and of its main thread over `seconds`, in % of a core."""
    before = cpu_seconds(pid)
    threads_before = thread_cpu_seconds(pid)
    start = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    whole = (cpu_seconds(pid) - before) / elapsed * 100
    main = (thread_cpu_seconds(pid).get(pid, 0) - threads_before.get(pid, 0)) / elapsed * 100
    return whole, main


def measure_playing(args, seconds):
    """CPU while a track plays into the sound server with the title ticker running, as the
    user starts it: "Play List", then "Play", then "Play List" again to close the list."""
    display = Display(sound=True)
    try:
        data = fresh_dir(display.tmp, "play")
        track = make_track(display.tmp, int(seconds + SETTLE_SECONDS + 30))
        with open(os.path.join(data, "orvik.pl"), "w", newline="") as f:
            f.write(f"FILE={track}\r\n")
        tivora = Program(display, [args.tivora], data)
        main = window_geometry(display, find_window(display, "Tivora"))
        click_centre(display, main, 82, main[3] - 30)  # "Play List"
        playlist = window_geometry(display, find_window(display, "Play List"))
        click_centre(display, playlist, playlist[2] - 77, playlist[3] - 30)  # "Play"
        wait_for(display.sink_inputs, what="Tivora's stream at the sound server")
        click_centre(display, main, 82, main[3] - 30)  # "Play List" closes the list
        wait_for(lambda: not display.run(["xdotool", "search", "--onlyvisible", "--name",
                                          "^Play List$"], check=False).split(),
                 what="the play list to close")
        time.sleep(SETTLE_SECONDS)
        tivora_cpu, main_cpu = playing_cpu(tivora.pid, seconds)
        # The same with another window over the whole screen: the ticker draws no frames.
        cover = display.spawn(["xmessage", "-geometry", f"{SCREEN[0]}x{SCREEN[1]}+0+0",
                               "covers the screen"])
        wait_for(lambda: display.run(["xdotool", "search", "--onlyvisible", "--classname",
                                      "xmessage"], check=False).split(),
                 what="the covering window")
        time.sleep(SETTLE_SECONDS)
        covered = playing_cpu(tivora.pid, seconds)
        cover.terminate()
        tivora.stop()

        bare = Program(display, [args.bare_play, track], display.tmp)
        wait_for(display.sink_inputs, what="the bare player's stream at the sound server")
        time.sleep(SETTLE_SECONDS)
        before = cpu_seconds(bare.pid)
        start = time.monotonic()
        time.sleep(seconds)
        bare_cpu = (cpu_seconds(bare.pid) - before) / (time.monotonic() - start) * 100
        bare.stop()
        return tivora_cpu, bare_cpu, os.path.basename(track), main_cpu, covered
    finally:
        display.close()


def benchmark_figures(path):
    """Median wall time in ms of each Google Benchmark, by name."""
    if not path or not os.path.exists(path):
        return {}
    with open(path) as f:
        report = json.load(f)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    figures = {}
    for run in report.get("benchmarks", []):
        if run.get("aggregate_name", "median") != "median" or run.get("error_occurred"):
            continue
        name = run.get("run_name", run["name"])
        figures[name] = run["real_time"] * scale[run.get("time_unit", "ns")]
    return figures


def where(text):
    print(f"    where it goes: {text}")


def row(figure, value, baseline, target, met):
    verdict = "" if met is None else ("meets" if met else "MISSES")
    print(f"{figure:<48} {value:>14} {baseline:>26} {target:>22}  {verdict}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tivora", required=True)
    parser.add_argument("--bare-window", required=True)
    parser.add_argument("--bare-play", required=True)
    parser.add_argument("--first-frame", help="bench/tools/first_frame, to time first frames")
    parser.add_argument("--bench-json")
    args = parser.parse_args()
    # The programs run in data directories of their own.
    for name in ("tivora", "bare_window", "bare_play", "first_frame"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    runs = int(os.environ.get("BENCH_RUNS", "15"))
    idle_seconds = float(os.environ.get("BENCH_IDLE_SECONDS", "60"))
    play_seconds = float(os.environ.get("BENCH_PLAY_SECONDS", "30"))

    display = Display()
    try:
        print(f"Start-up: {runs} runs each ...", flush=True)
        start, frames, samples, frame_samples = measure_startup(display, args, runs)
        print(f"Memory, and CPU while idle over {idle_seconds:.0f} s ...", flush=True)
        memory, idle = measure_idle(display, args, idle_seconds)
        print("Start-up with a huge orvik.al ...", flush=True)
        alarm_files = measure_alarm_files(display, args)
    finally:
        display.close()
    print(f"CPU while a track plays, over {play_seconds:.0f} s ...", flush=True)
    playing, bare_playing, track, playing_main, covered = measure_playing(args, play_seconds)
    bench = benchmark_figures(args.bench_json)

    for label, table in (("mapped", samples), ("first frame", frame_samples)):
        for name, values in table.items():
            print(f"  start to {label:<11} {name:<11} ms: " + " ".join(f"{v:.0f}" for v in values))
    print()
    row("figure", "Tivora", "baseline", "target", None)
    row("-" * 48, "-" * 14, "-" * 26, "-" * 22, None)
    libraries = memory["tivora_kinds"][1], memory["bare_kinds"][1]
    for label, table in (("start to window shown (mapped)", start),
                         ("start to first frame on screen", frames)):
        if not table:
            continue
        limit = 1.15 * table["bare_text"]
        row(label + ", median", f"{table['tivora']:.0f} ms",
            f"window with one label {table['bare_text']:.0f} ms",
            f"<= 1.15 x = {limit:.0f} ms", table["tivora"] <= limit)
        row("  (the same, against a bare window)", f"{table['tivora']:.0f} ms",
            f"bare Qt window {table['bare']:.0f} ms",
            f"x {table['tivora'] / table['bare']:.2f}", None)
        where(f"{libraries[0]} shared libraries mapped against the bare window's "
              f"{libraries[1]} (GStreamer waits in the audio module until the first sound); "
              "the data files are read; logind is asked for its resume signal; the fonts are "
              "looked up and measured while the window manager maps the window; the list "
              "windows wait until they are first shown")
    for label, table in (("mapped", start), ("first frame", frames)):
        if table:
            added = table["tivora_10k"] - table["tivora"]
            row(f"start-up ({label}) added by {PLAYLIST_ROWS}-entry orvik.pl",
                f"{added:+.0f} ms", f"empty data dir {table['tivora']:.0f} ms", "<= 100 ms",
                added <= 100)
    small, large = ALARM_LINES
    for lines in ALARM_LINES:
        shown, rss = alarm_files[lines]
        row(f"start-up with a {lines}-line orvik.al", f"{shown:.0f} ms, {rss:.0f} MB",
            f"empty data dir {start['tivora']:.0f} ms", "linear in the lines", None)
    ratio = ((alarm_files[large][0] - start["tivora"]) /
             max(1.0, alarm_files[small][0] - start["tivora"]))
    row(f"  start-up added, {large} lines against {small}", f"x {ratio:.1f}",
        f"x {large / small:.0f} for linear", f"<= x {1.5 * large / small:.0f}",
        ratio <= 1.5 * large / small)
    row("resident memory after start", f"{memory['tivora']:.1f} MB",
        f"bare Qt window {memory['bare']:.1f} MB", "<= 28 MB", memory["tivora"] <= 28)
    kinds = memory["tivora_kinds"][0]
    for base, name in (("bare", "the bare window"), ("bare_text", "the window with one label")):
        base_kinds = memory[base + "_kinds"][0]
        above = sorted(((kinds.get(k, 0) - base_kinds.get(k, 0)) / 1024, k)
                       for k in set(kinds) | set(base_kinds))
        if base == "bare_text":
            row("  (the same, against a window with one label)", f"{memory['tivora']:.1f} MB",
                f"window with one label {memory['bare_text']:.1f} MB",
                f"+{memory['tivora'] - memory['bare_text']:.1f} MB", None)
        where(f"above {name}: " + ", ".join(f"{k} {mb:+.1f} MB" for mb, k in reversed(above)))
    row(f"CPU while idle, {idle_seconds:.0f} s", f"{idle['tivora']:.3f} %",
        f"bare Qt window {idle['bare']:.3f} %", "<= 0.1 %", idle["tivora"] <= 0.1)
    row(f"CPU while playing + ticker, {play_seconds:.0f} s", f"{playing:.2f} %",
        f"bare playbin {bare_playing:.2f} %", f"<= +0.5 = {bare_playing + 0.5:.2f} %",
        playing <= bare_playing + 0.5)
    where(f"main thread (ticker frames, position, timers) {playing_main:.2f} %, GStreamer's "
          f"threads (decoding, output) {playing - playing_main:.2f} %")
    row("  (the same, the window under another window)", f"{covered[0]:.2f} %",
        f"bare playbin {bare_playing:.2f} %", "no ticker frames", None)
    where(f"main thread (timers only) {covered[1]:.2f} %, GStreamer's threads "
          f"{covered[0] - covered[1]:.2f} %")
    for name, label, target in [
            ("BM_WindowReadPlaylistFile", f"read a {PLAYLIST_ROWS}-entry orvik.pl", None),
            ("BM_WindowRemoveSelected/step:1", "remove 5000 rows, one range", 50),
            ("BM_WindowRemoveSelected/step:2", "remove 5000 rows, every other one", 50),
            ("BM_WindowImportM3u", f"import a {PLAYLIST_ROWS}-line M3U", 300)]:
        if name in bench:
            logic = name.replace("BM_Window", "BM_")
            base = f"model alone {bench[logic]:.1f} ms" if logic in bench else ""
            row(label + ", list window attached", f"{bench[name]:.1f} ms", base,
                f"<= {target} ms" if target else "(in start-up above)",
                bench[name] <= target if target else None)
    print(f"\n(track played: {track}; CPU is user + system time of the whole process from "
          f"/proc/PID/stat, 100 % = one core)")


if __name__ == "__main__":
    main()
