#!/usr/bin/env python3
"""Estimate the fundamental frequency of a recorded note.

Usage: scripts/measure-pitch.py [--start S] [--length L] [--near NOTE] FILE ...
       scripts/measure-pitch.py --self-test

Reads WAV files directly and anything else (FLAC, Ogg, ...) through sox.
The channels are mixed to mono. The analysis window starts S seconds after
the note's onset (default 0.1 s, past the hammer noise) and lasts L seconds
(default 1.0 s, shortened when the recording is shorter).

Without --near the estimate is blind (25 Hz to 5 kHz). The very lowest
piano notes are so inharmonic that a blind period search can land on a
wrong period; --near NOTE (e.g. A0, D#1, Fs1) then limits the search to two
semitones either side of that note, which still shows a note that is a
semitone out.

Two stages:
  1. A coarse period from the YIN difference function, computed on a
     high-passed copy so that low room rumble does not mask quiet treble
     notes; bass notes keep their period through their harmonics.
  2. The exact frequency from a Hann-windowed, zero-padded FFT with
     interpolation of the log magnitude: the strongest of the first four
     partials near their expected places (h times the coarse value), divided
     by h. Bass notes often have a weak fundamental, so h may be 2 to 4
     (marked "fft/h2" and so on); piano inharmonicity makes such values a
     cent or two sharp. When no partial shows a clear peak the YIN value is
     kept (marked "yin").

Prints one line per file: frequency in Hz, nearest equal-tempered note
(A4 = 440 Hz), deviation in cents, the method used and the onset time.
Only the Python standard library is used (plus the sox command for non-WAV
input).
"""

import argparse
import array
import cmath
import math
import os
import subprocess
import sys
import wave

NOTE_NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
MIN_HZ = 25.0
MAX_HZ = 5000.0


def read_mono(path):
    """Return (samples as a list of floats in -1..1, sample rate)."""
    if path.lower().endswith(".wav"):
        try:
            return _read_wav(path)
        except (wave.Error, ValueError):
            pass  # not plain PCM: let sox decode it
    return _read_with_sox(path)


def _read_wav(path):
    with wave.open(path, "rb") as w:
        channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        raw = w.readframes(w.getnframes())
    if width == 2:
        data, scale = array.array("h"), 32768.0
    elif width == 4:
        data, scale = array.array("i"), 2147483648.0
    else:
        raise ValueError("unsupported sample width %d" % width)
    data.frombytes(raw)
    if sys.byteorder == "big":
        data.byteswap()
    return _mix(data, channels, scale), rate


def _read_with_sox(path):
    rate = int(float(subprocess.check_output(["soxi", "-r", path], text=True).strip()))
    channels = int(subprocess.check_output(["soxi", "-c", path], text=True).strip())
    raw = subprocess.check_output(
        ["sox", "-D", path, "-t", "raw", "-e", "signed-integer", "-b", "32",
         "-L", "-"])
    data = array.array("i")
    data.frombytes(raw)
    if sys.byteorder == "big":
        data.byteswap()
    return _mix(data, channels, 2147483648.0), rate


def _mix(data, channels, scale):
    if channels == 1:
        return [v / scale for v in data]
    k = 1.0 / (scale * channels)
    return [sum(data[i:i + channels]) * k for i in range(0, len(data) - channels + 1, channels)]


def fft(values, size):
    """Iterative radix-2 FFT of `values` zero-padded to `size` (a power of two)."""
    a = [complex(v) for v in values] + [0j] * (size - len(values))
    j = 0
    for i in range(1, size):
        bit = size >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            a[i], a[j] = a[j], a[i]
    length = 2
    while length <= size:
        half = length >> 1
        step = cmath.exp(-2j * math.pi / length)
        twiddles = [1 + 0j] * half
        for k in range(1, half):
            twiddles[k] = twiddles[k - 1] * step
        for start in range(0, size, length):
            for k in range(half):
                u = a[start + k]
                v = a[start + k + half] * twiddles[k]
                a[start + k] = u + v
                a[start + k + half] = u - v
        length <<= 1
    return a


def next_pow2(n):
    p = 1
    while p < n:
        p <<= 1
    return p


def onset_index(x):
    peak = max(abs(v) for v in x) if x else 0.0
    if peak == 0.0:
        return 0
    threshold = 0.1 * peak
    for i, v in enumerate(x):
        if abs(v) >= threshold:
            return i
    return 0


def yin_period(seg, rate, lo_hz=MIN_HZ, hi_hz=MAX_HZ, threshold=0.15):
    """Coarse period in samples (float) or None, via YIN's normalised difference.

    Takes the first dip under `threshold` in lo_hz..hi_hz, else the deepest dip.
    """
    tau_min = max(2, int(rate / hi_hz))
    tau_max = int(rate / lo_hz) + 2
    if len(seg) < 2 * tau_max:
        tau_max = len(seg) // 2
    w = len(seg) - tau_max
    if tau_max <= tau_min + 2 or w <= 0:
        return None
    # Cross term r(tau) = sum_{j<w} x[j] x[j+tau] through one FFT correlation.
    size = next_pow2(len(seg) + w)
    fa = fft(seg[:w], size)
    fb = fft(seg, size)
    prod = [b * a.conjugate() for a, b in zip(fa, fb)]
    # Inverse FFT by conjugation.
    inv = fft([p.conjugate() for p in prod], size)
    r = [v.real / size for v in inv[:tau_max + 1]]
    sq = [0.0]
    for v in seg:
        sq.append(sq[-1] + v * v)
    e0 = sq[w]
    d = [0.0] * (tau_max + 1)
    for tau in range(1, tau_max + 1):
        d[tau] = e0 + (sq[tau + w] - sq[tau]) - 2.0 * r[tau]
    cmnd = [1.0] * (tau_max + 1)
    running = 0.0
    for tau in range(1, tau_max + 1):
        running += d[tau]
        cmnd[tau] = d[tau] * tau / running if running > 0 else 1.0
    best = None
    tau = tau_min
    while tau < tau_max:
        if cmnd[tau] < threshold:
            while tau + 1 < tau_max and cmnd[tau + 1] < cmnd[tau]:
                tau += 1
            best = tau
            break
        tau += 1
    if best is None:
        best = min(range(tau_min, tau_max), key=lambda t: cmnd[t])
    if 0 < best < tau_max:
        a, b, c = cmnd[best - 1], cmnd[best], cmnd[best + 1]
        den = a - 2 * b + c
        if den != 0:
            return best + 0.5 * (a - c) / den
    return float(best)


def refine(seg, rate, coarse_hz):
    """(frequency, partial number) from the spectrum, or (None, 0)."""
    n = len(seg)
    win = [v * (0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1))) for i, v in enumerate(seg)]
    size = next_pow2(max(4 * n, 65536))
    spectrum = fft(win, size)
    mags = [abs(c) for c in spectrum[:size // 2]]
    bin_hz = rate / size
    top = max(mags[int(MIN_HZ / bin_hz):])
    best = None
    for h in range(1, 5):
        centre = h * coarse_hz
        lo = max(1, int(centre * 0.97 / bin_hz))
        hi = min(len(mags) - 2, int(centre * 1.03 / bin_hz) + 1)
        if hi <= lo:
            break
        k = max(range(lo, hi + 1), key=lambda i: mags[i])
        if k in (lo, hi) or mags[k] < 0.01 * top:
            continue  # an edge of something else, or too weak to trust
        if best is None or mags[k] > mags[best[0]]:
            best = (k, h)
    if best is None:
        return None, 0
    k, h = best
    a, b, c = (math.log(max(mags[i], 1e-30)) for i in (k - 1, k, k + 1))
    den = a - 2 * b + c
    offset = 0.5 * (a - c) / den if den != 0 else 0.0
    return (k + offset) * bin_hz / h, h


def highpass(x, rate, cutoff=150.0, passes=2):
    """Butterworth-style biquad high-pass, applied `passes` times."""
    w0 = 2 * math.pi * cutoff / rate
    alpha = math.sin(w0) / (2 * math.sqrt(0.5))
    cw = math.cos(w0)
    a0 = 1 + alpha
    b0, b1, b2 = (1 + cw) / 2 / a0, -(1 + cw) / a0, (1 + cw) / 2 / a0
    a1, a2 = -2 * cw / a0, (1 - alpha) / a0
    for _ in range(passes):
        y = []
        x1 = x2 = y1 = y2 = 0.0
        for v in x:
            out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, v, y1, out
            y.append(out)
        x = y
    return x


def describe(hz):
    midi = 69 + 12 * math.log2(hz / 440.0)
    nearest = int(round(midi))
    cents = (midi - nearest) * 100
    return "%s%d" % (NOTE_NAMES[nearest % 12], nearest // 12 - 1), cents


def parse_note(text):
    """MIDI note number of a name like A4, C#1, Ds1 or Fs7 (s = sharp)."""
    t = text.strip().replace("s", "#", 1) if len(text) > 1 and text[1] == "s" else text.strip()
    name = t[:2] if len(t) > 1 and t[1] == "#" else t[:1]
    if name.upper() not in NOTE_NAMES:
        raise ValueError("not a note name: %s" % text)
    return NOTE_NAMES.index(name.upper()) + 12 * (int(t[len(name):]) + 1)


def measure(path, start, length, near=None):
    x, rate = read_mono(path)
    return measure_samples(x, rate, start, length, near)


def measure_samples(x, rate, start=0.1, length=1.0, near=None):
    """(frequency or None, method, onset in seconds) of mono samples x."""
    on = onset_index(x)
    a = min(on + int(start * rate), max(0, len(x) - int(0.2 * rate)))
    seg = x[a:a + int(length * rate)]
    # The YIN stage only needs a short piece; a long one would make the FFT slow.
    lo_hz, hi_hz = MIN_HZ, MAX_HZ
    if near is not None:
        centre = 440.0 * 2 ** ((near - 69) / 12.0)
        lo_hz, hi_hz = centre * 2 ** (-2 / 12.0), centre * 2 ** (2 / 12.0)
    period = yin_period(highpass(seg[:int(0.2 * rate)], rate), rate, lo_hz, hi_hz)
    if period is None or period <= 0:
        return None, "none", on / rate
    coarse = rate / period
    fine, h = refine(seg, rate, coarse)
    if fine is None:
        return coarse, "yin", on / rate
    return fine, "fft" if h == 1 else "fft/h%d" % h, on / rate


def _tone(rate, seconds, partials, rumble=0.0, seed=1):
    """Decaying test tone: partials = [(hz, amplitude)], plus optional low rumble."""
    import random
    rnd = random.Random(seed)
    out = []
    lp1 = lp2 = 0.0
    for i in range(int(rate * seconds)):
        t = i / rate
        env = math.exp(-3.0 * t)
        v = env * sum(a * math.sin(2 * math.pi * f * t) for f, a in partials)
        # Noise through two one-pole low-passes at ~40 Hz: room rumble.
        lp1 += 0.005 * (rnd.uniform(-1.0, 1.0) - lp1)
        lp2 += 0.005 * (lp1 - lp2)
        out.append(v + rumble * lp2 * 100.0)
    return out


def self_test():
    """Checks the estimator on synthetic notes that imitate the hard cases."""
    rate = 48000
    cases = [
        # name, partials, rumble, --near, expected Hz
        ("pure A4", [(440.0, 0.5)], 0.0, None, 440.0),
        ("C8 a semitone sharp", [(4434.92, 0.2)], 0.0, None, 4434.92),
        # The rumble peaks near full scale, far above the note: without the
        # high-pass the period search locks onto the wrong period.
        ("quiet treble over rumble", [(3001.0, 0.05)], 0.2, None, 3001.0),
        ("bass, weak fundamental", [(55.0, 0.01), (110.0, 0.4), (165.0, 0.3),
                                    (220.0, 0.2)], 0.0, None, 55.0),
        ("A0 with stretched partials",
         [(27.1 * n * math.sqrt(1 + 0.0003 * n * n), 0.3 if n > 1 else 0.003)
          for n in range(1, 12)], 0.0, parse_note("A0"), 27.1),
    ]
    failed = 0
    for name, partials, rumble, near, want in cases:
        x = _tone(rate, 1.4, partials, rumble)
        got, method, _ = measure_samples(x, rate, near=near)
        cents = 1200 * math.log2(got / want) if got else float("inf")
        # Partials above the first are stretched, so h > 1 may read a little sharp.
        ok = abs(cents) < (0.5 if method == "fft" else 5.0)
        failed += not ok
        print("%-28s want %8.2f Hz  got %8.2f Hz  %+6.2f cents  %s  %s"
              % (name, want, got or 0.0, cents, method, "ok" if ok else "FAIL"))
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--start", type=float, default=0.1,
                    help="seconds after the onset where the analysis starts")
    ap.add_argument("--length", type=float, default=1.0,
                    help="seconds analysed")
    ap.add_argument("--near", type=parse_note, default=None, metavar="NOTE",
                    help="search only two semitones either side of NOTE")
    ap.add_argument("files", nargs="+")
    args = ap.parse_args()
    status = 0
    for path in args.files:
        hz, method, onset = measure(path, args.start, args.length, args.near)
        name = os.path.basename(path)
        if hz is None:
            print("%-24s no pitch found" % name)
            status = 1
            continue
        note, cents = describe(hz)
        print("%-24s %10.2f Hz  %-4s %+6.1f cents  (%s, onset %.3f s)"
              % (name, hz, note, cents, method, onset))
    return status


if __name__ == "__main__":
    sys.exit(main())
