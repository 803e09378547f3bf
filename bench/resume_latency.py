#!/usr/bin/env python3
"""How soon an alarm slept through sounds on resume: runs the real program several times
on a virtual screen with a null-sink sound server and a mock logind on a private system
bus; moves the program's clock three minutes past an alarm between PrepareForSleep(true)
and PrepareForSleep(false), and measures from PrepareForSleep(false) to the first sound.

The clock is moved just after the program's once-a-second tick, so the sound comes from the
resume signal and not from the tick that would notice the move up to a second later.

    TIVORA_BIN=build/tivora python3 bench/resume_latency.py [runs]
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402
import sleepmock  # noqa: E402

GIVE_UP_S = 5  # a sound this late counts as none
GOAL_MS = 500


def one_run(display, logind, data_dir, sound_path):
    with open(os.path.join(data_dir, "orvik.al"), "w") as f:
        f.write("TIME=7:05 AM;FREQ=Every Day\r\n")
    with open(os.path.join(data_dir, "orvik.pl"), "w") as f:
        f.write(f"FILE={sound_path}\r\n")
    stamp = os.path.join(data_dir, "clock")
    sleepmock.set_clock(stamp, "2026-12-11 07:00:55")
    clients = logind.clients()
    app = harness.Tivora(display, data_dir, extra_env=dict(
        sleepmock.clock_env(stamp), DBUS_SYSTEM_BUS_ADDRESS=logind.address))
    recorder = display.record()
    try:
        harness.wait_for(lambda: logind.clients() > clients, what="the program on the bus")
        sleepmock.wait_face_change(display, app)  # its first minute has turned
        logind.prepare_for_sleep(True)
        # The program ticks a few milliseconds after each whole second of its clock, whose
        # offset from the real one is whole seconds: move it 0.1 s after a tick.
        time.sleep(1.1 - time.time() % 1.0)
        sleepmock.set_clock(stamp, "2026-12-11 07:08:00")
        resumed = time.time()
        logind.prepare_for_sleep(False)
        try:
            index = recorder.wait_sound(recorder.index_at(resumed - 0.2), timeout=GIVE_UP_S)
        except AssertionError:
            return None
        return (recorder.time_of(index) - resumed) * 1000
    finally:
        app.stop()
        recorder.close()


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    if not harness.BIN:
        sys.exit("set TIVORA_BIN to the program")
    missing = sleepmock.missing_tools()
    if missing:
        sys.exit(missing)
    display = harness.Display(sound=True)
    try:
        logind = sleepmock.MockLogind(display)
        sound_path = os.path.join(display.tmp, "tone.wav")
        harness.write_tone_wav(sound_path, 2.0)
        delays = []
        for run in range(runs):
            data_dir = os.path.join(display.tmp, f"data{run}")
            os.makedirs(data_dir)
            delay = one_run(display, logind, data_dir, sound_path)
            print(f"run {run + 1}: " + (f"{delay:.0f} ms" if delay is not None else "no sound"),
                  file=sys.stderr, flush=True)
            if delay is not None:
                delays.append(delay)
    finally:
        display.close()
    if not delays:
        sys.exit("no run made a sound")
    median = statistics.median(delays)
    print(f"An alarm slept through is heard {median:.0f} ms after PrepareForSleep(false), "
          f"median of {len(delays)} runs (goal: {GOAL_MS} ms).")
    print("delays ms: " + " ".join(f"{d:.0f}" for d in delays))
    print(f"median ms: {median:.0f}")


if __name__ == "__main__":
    main()
