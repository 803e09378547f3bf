#!/usr/bin/env python3
"""Soak: the real program plays its playlist over and over, the title ticker running, for ten
minutes under Xvfb, and its resident memory is sampled throughout.

An every-day alarm for the next minute starts a repeating playlist of one short track with a
long name, so a new player opens every second and a half while the title scrolls. The figure
is the growth of VmRSS from the end of a one-minute warm-up to the end of the run; above 1 MB
the soak fails. Not part of CTest: run it by hand.

    TIVORA_BIN=build/tivora bench/soak_rss.py [--seconds 600] [--warmup 60]
"""

import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def open_fds(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def next_minute_alarm():
    """The alarm line for the next minute of local time, leaving the program time to start."""
    t = time.time()
    if time.localtime(t).tm_sec >= 50:
        t += 60
    at = time.localtime(t + 60)
    hour = at.tm_hour % 12 or 12
    return f"TIME={hour}:{at.tm_min:02d} {'AM' if at.tm_hour < 12 else 'PM'};FREQ=Every Day\r\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=int, default=600)
    parser.add_argument("--warmup", type=int, default=60)
    parser.add_argument("--limit-kib", type=int, default=1024)
    args = parser.parse_args()
    if not harness.BIN:
        sys.exit("set TIVORA_BIN to the program")

    display = harness.Display(sound=True)
    try:
        data = os.path.join(display.tmp, "data")
        os.makedirs(data)
        track = os.path.join(data, "A long track title that scrolls along the ticker band.wav")
        shutil.copy(os.path.join(harness.SOURCE, "tests", "data", "audio", "tone.wav"), track)
        with open(os.path.join(data, "orvik.pl"), "wb") as f:
            f.write(f"FILE={track}\r\n".encode())
        with open(os.path.join(data, "orvik.con"), "wb") as f:
            f.write(b"LOOP=1\r\n")
        with open(os.path.join(data, "orvik.al"), "wb") as f:
            f.write(next_minute_alarm().encode())

        app = harness.Tivora(display, data)
        app.window("Tivora")
        harness.wait_for(display.sink_inputs, timeout=150, what="the alarm to start playing")
        started = time.monotonic()
        print(f"playing; warm-up {args.warmup} s, then {args.seconds} s of samples", flush=True)
        time.sleep(args.warmup)
        baseline, fds = rss_kib(app.proc.pid), open_fds(app.proc.pid)
        samples = [(0, baseline)]
        end = time.monotonic() + args.seconds
        while time.monotonic() < end:
            time.sleep(min(30, max(0.0, end - time.monotonic())))
            if app.proc.poll() is not None:
                sys.exit(f"the program ended with {app.proc.returncode}")
            samples.append((round(time.monotonic() - started - args.warmup), rss_kib(app.proc.pid)))
            print(f"{samples[-1][0]:5d} s  VmRSS {samples[-1][1]} KiB", flush=True)
        playing = bool(display.sink_inputs())
        growth = samples[-1][1] - baseline
        peak = max(kib for _, kib in samples) - baseline
        print(f"RSS after warm-up {baseline} KiB, at the end {samples[-1][1]} KiB: "
              f"growth {growth} KiB (peak {peak} KiB); open files {fds} -> "
              f"{open_fds(app.proc.pid)}; still playing: {playing}")
        app.stop()
        return 0 if growth < args.limit_kib and playing else 1
    finally:
        display.close()


if __name__ == "__main__":
    sys.exit(main())
