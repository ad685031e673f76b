#!/usr/bin/env python3
"""Time korvani-render as whole processes, the way a user runs it.

Usage: scripts/render-benchmark.py [--program PATH] [--runs N] [single|batch|all]

  single  one 64-bar melody, MIDI only: one process, start to exit
  batch   a folder of 100 melodies of 64 bars, MIDI only, with --jobs 1
          and --jobs 2: one process for the whole folder
  all     both (the default)

The melodies are made here (eighth notes over a held two-note chord every
bar, 120 bpm: 128 s of music each, every file transposed differently) in a
fresh temporary folder that is removed afterwards. Each measurement is run
--runs times (default 5) and the median and the fastest are printed, with
how many times faster than the music plays the work is ("x realtime") and
the process's peak memory.

The machine may be shared: run it while no build runs, e.g. under the build
lock: flock /tmp/korvani-build.lock scripts/render-benchmark.py
"""

import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

BARS = 64
TEMPO = 120.0
TICKS_PER_BEAT = 480
FILES = 100
PATTERN = "1564_major_Uplifting-Emotional"
MUSIC_SECONDS = BARS * 4 * 60.0 / TEMPO


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def melody_bytes(transpose):
    """A format 0 MIDI file: the tempo, then the melody."""
    events = []  # (tick, order, bytes); note-offs first at one tick
    scale = [60, 62, 64, 65, 67, 69, 71, 72]
    for bar in range(BARS):
        bar_tick = bar * 4 * TICKS_PER_BEAT
        for eighth in range(8):
            tick = bar_tick + eighth * TICKS_PER_BEAT // 2
            note = scale[(bar + eighth * 3) % 8] + 1 + transpose
            events.append((tick, 1, bytes([0x90, note, 96])))
            events.append((tick + TICKS_PER_BEAT // 2 - 10, 0, bytes([0x80, note, 0])))
        for note in (48 + transpose, 55 + transpose):
            events.append((bar_tick, 1, bytes([0x90, note, 80])))
            events.append((bar_tick + 4 * TICKS_PER_BEAT - 20, 0, bytes([0x80, note, 0])))
    events.sort(key=lambda e: (e[0], e[1]))

    microseconds = round(60_000_000 / TEMPO)
    track = bytearray(b"\x00\xFF\x51\x03" + microseconds.to_bytes(3, "big"))
    last = 0
    for tick, _, message in events:
        track += variable_length(tick - last) + message
        last = tick
    track += b"\x00\xFF\x2F\x00"

    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS_PER_BEAT)
    return header + b"MTrk" + struct.pack(">I", len(track)) + bytes(track)


def timed(command, runs, before=None):
    """Median and fastest wall time of a command over runs, and its peak
    memory in MB; before() runs untimed first."""
    times, peak = [], 0
    for _ in range(runs):
        if before:
            before()
        start = time.perf_counter()
        child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        elapsed = time.perf_counter() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            sys.exit(f"failed ({child.returncode}): {' '.join(command)}")
        times.append(elapsed)
        peak = max(peak, usage.ru_maxrss)
    return statistics.median(times), min(times), peak / 1024


def report(label, measured, music_seconds):
    median, fastest, megabytes = measured
    print(f"{label:<40} median {median:6.3f} s  fastest {fastest:6.3f} s  "
          f"{music_seconds / median:7.0f} x realtime  {megabytes:4.0f} MB")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=os.path.join(here, "..", "build", "tools", "korvani-render"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("what", nargs="?", default="all", choices=["single", "batch", "all"])
    args = parser.parse_args()

    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        sys.exit(f"no program at {program}: build the korvani-render target first")

    folder = tempfile.mkdtemp(prefix="korvani-render-benchmark-")
    try:
        melodies = os.path.join(folder, "melodies")
        snapped = os.path.join(folder, "snapped")
        os.mkdir(melodies)
        for i in range(FILES):
            with open(os.path.join(melodies, f"melody-{i:03}.mid"), "wb") as out:
                out.write(melody_bytes(i % 12 - 6))

        print(f"{program}, {os.cpu_count()} cores, {args.runs} runs each")

        if args.what in ("single", "all"):
            single = os.path.join(melodies, "melody-000.mid")
            measured = timed([program, single, "--pattern", PATTERN, "--loop-bars", "4",
                              "-o", os.path.join(folder, "single.mid")], args.runs)
            report("one melody, MIDI only", measured, MUSIC_SECONDS)

        if args.what in ("batch", "all"):
            def empty_output():
                shutil.rmtree(snapped, ignore_errors=True)

            for jobs in (1, 2):
                measured = timed([program, melodies, "--pattern", PATTERN, "--loop-bars", "4",
                                  "-o", snapped, "--jobs", str(jobs)], args.runs, empty_output)
                report(f"{FILES} melodies, MIDI only, --jobs {jobs}", measured, FILES * MUSIC_SECONDS)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
