#!/usr/bin/env python3
"""How late an alarm sounds: runs the real program several times on a virtual screen with a
null-sink sound server, its clock shifted to a few seconds before the minute of a "Once"
alarm, and measures from the turn of that minute to the first sound on the sink.

    TIVORA_BIN=build/tivora python3 bench/alarm_latency.py [runs]
"""

import calendar
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402

LEAD_S = 3  # the program starts 3 to 4 s before the minute: time to settle, not to idle
ALARM = "TIME=7:30 AM;FREQ=Once\r\n"
ALARM_AT = calendar.timegm((2026, 12, 11, 7, 30, 0))  # in the program's (UTC) clock
GIVE_UP_S = 5  # a sound this late counts as none


def one_run(display, data_dir, sound_path):
    with open(os.path.join(data_dir, "orvik.al"), "w") as f:
        f.write(ALARM)
    with open(os.path.join(data_dir, "orvik.pl"), "w") as f:
        f.write(f"FILE={sound_path}\r\n")
    recorder = display.record()
    try:
        # A whole-second shift keeps the mapping exact: the minute turns in the program
        # at the real moment ALARM_AT - offset.
        offset = ALARM_AT - int(time.time() + LEAD_S + 1)
        boundary = ALARM_AT - offset
        app = harness.Tivora(display, data_dir, extra_env=harness.faketime_env(offset=offset))
        try:
            app.window("Tivora")
            start = recorder.index_at(boundary - 0.5)
            wait = boundary + GIVE_UP_S - time.time()
            index = recorder.wait_sound(start, timeout=max(wait, 0.1))
        except AssertionError:
            return None
        finally:
            app.stop()
        return (recorder.time_of(index) - boundary) * 1000
    finally:
        recorder.close()


def percentile(values, p):
    """Nearest-rank percentile."""
    ordered = sorted(values)
    return ordered[max(0, min(len(ordered) - 1, -(-len(ordered) * p // 100) - 1))]


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 8
    if not harness.BIN:
        sys.exit("set TIVORA_BIN to the program")
    display = harness.Display(sound=True)
    try:
        sound_path = os.path.join(display.tmp, "tone.wav")
        harness.write_tone_wav(sound_path, 2.0)
        delays = []
        cold = None
        # The first run meets a sound server and a GStreamer plugin registry that no
        # program has used yet, as after an install or an upgrade; it is shown apart.
        for run in range(runs + 1):
            data_dir = os.path.join(display.tmp, f"data{run}")
            os.makedirs(data_dir)
            delay = one_run(display, data_dir, sound_path)
            name = "cold run" if run == 0 else f"run {run}"
            # Progress on stderr, so the answer opens what is printed on stdout.
            print(f"{name}: " + (f"{delay:.0f} ms" if delay is not None else "no sound"),
                  file=sys.stderr, flush=True)
            if run == 0:
                cold = delay
            elif delay is not None:
                delays.append(delay)
    finally:
        display.close()
    if not delays:
        sys.exit("no run made a sound")
    median = statistics.median(delays)
    p95 = percentile(delays, 95)
    print(f"An alarm is heard {p95:.0f} ms after its minute begins, or sooner, in 95% of "
          f"runs ({len(delays)} of {runs} runs made a sound).")
    print("delays ms: " + " ".join(f"{d:.0f}" for d in delays))
    print(f"median ms: {median:.0f}")
    print(f"95th percentile ms: {p95:.0f}")
    print("first run, fresh GStreamer registry, ms: " +
          (f"{cold:.0f}" if cold is not None else "no sound"))


if __name__ == "__main__":
    main()
