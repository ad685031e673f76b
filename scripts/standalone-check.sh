#!/usr/bin/env bash
# Plays the Standalone app as a musician would, on a virtual display with a
# JACK server on a dummy sound card, and checks that its own transport moves
# the progression on:
#   1. starts the app (240 BPM from a fresh settings file: a bar a second) and
#      takes a screenshot of its window (to the file given as first argument,
#      if any; a second file argument gets one taken while it plays);
#   2. presses the space bar to play, then plays A4, C#4, A4, C#4 on the
#      computer keys (H and W), one every half second;
#   3. records the app's audio output and measures the pitch the built-in piano
#      sounded for each. A new instance plays the default progression in C
#      minor over two bars (Cm7 for bar 1, Abmaj7 and Bb7 for half of bar 2
#      each), so the notes must come out as A#4 and C4 (Cm7), G#4 (Abmaj7)
#      and D4 (Bb7); without a moving transport all four would take Cm7.
# Needs the built Standalone app, Xvfb, xdotool, jackd, xwd and netpbm (all in
# scripts/setup.sh). Leaves the user's own settings and files alone: the app
# runs with a temporary home folder.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
APP="${KORVANI_STANDALONE:-$ROOT/build/Korvani_artefacts/Release/Standalone/Korvani}"
SHOT="${1:-}"
PLAYING_SHOT="${2:-}"   # a second screenshot, taken while it plays
WORK="$(mktemp -d)"
PIDS=()

cleanup() {
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PIDS[i]}" 2>/dev/null || true
        wait "${PIDS[i]}" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "standalone-check: $*" >&2
    for log in "$WORK"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -20 "$log" >&2; }
    done
    exit 1
}

[ -x "$APP" ] || fail "no Standalone app at $APP (build it first: ./scripts/setup.sh build)"

# A home of its own: a fresh settings file that asks for 240 BPM and the JACK server.
export HOME="$WORK/home"
mkdir -p "$HOME/.config"
cat > "$HOME/.config/Korvani.settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="practiceTempo" val="240.0"/>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000.0" audioDeviceBufSize="256"/>
  </VALUE>
</PROPERTIES>
XML

export JACK_DEFAULT_SERVER="korvani-check-$$"
export JACK_NO_AUDIO_RESERVATION=1
jackd --no-realtime -d dummy -r 48000 -p 256 > "$WORK/jackd.log" 2>&1 &
PIDS+=($!)
jack_wait -w -t 10 > /dev/null || fail "the JACK server did not start"

exec 3> "$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$WORK/display")"

"$APP" > "$WORK/app.log" 2>&1 &
PIDS+=($!)
WINDOW="$(timeout 30 xdotool search --sync --onlyvisible --name '^Korvani$' | head -1)" || fail "no Korvani window appeared"

# The app's output ports, once it has joined the server.
PORTS=()
for _ in $(seq 100); do
    mapfile -t PORTS < <(jack_lsp | grep -E '^[^:]*:out_[0-9]+$' | grep -v '^system:' || true)
    [ ${#PORTS[@]} -gt 0 ] && break
    sleep 0.1
done
[ ${#PORTS[@]} -gt 0 ] || fail "the app opened no JACK output"

sleep 1   # let the window paint
if [ -n "$SHOT" ]; then
    xwd -silent -id "$WINDOW" | xwdtopnm 2> /dev/null | pnmtopng > "$SHOT"
    echo "screenshot: $SHOT"
fi

timeout -s INT 10 jack_rec -f "$WORK/take.wav" -d 4 -b 16 "${PORTS[0]}" > "$WORK/rec.log" 2>&1 &
PIDS+=($!)
sleep 0.5

# No window manager runs: a click on the strip's position text gives the
# window the keyboard focus.
xdotool mousemove --window "$WINDOW" 300 18 click 1
xdotool windowfocus "$WINDOW"
sleep 0.3
# Space plays; then a note every half second, a tenth of a second after the
# transport has reached it.
xdotool key space sleep 0.1 \
    keydown h sleep 0.3 keyup h sleep 0.2 \
    keydown w sleep 0.3 keyup w sleep 0.2 \
    keydown h sleep 0.3 keyup h sleep 0.2 \
    keydown w sleep 0.3 keyup w
if [ -n "$PLAYING_SHOT" ]; then
    xwd -silent -id "$WINDOW" | xwdtopnm 2> /dev/null | pnmtopng > "$PLAYING_SHOT"
fi
wait "${PIDS[-1]}" || true

python3 - "$WORK/take.wav" "$WORK" <<'PY' || fail "could not cut the recording into notes"
import array, sys, wave
take, work = sys.argv[1], sys.argv[2]
with wave.open(take) as w:
    rate, width, channels = w.getframerate(), w.getsampwidth(), w.getnchannels()
    data = array.array("h", w.readframes(w.getnframes()))[::channels]
frame = rate // 100
levels = [max(abs(x) for x in data[i:i + frame]) for i in range(0, len(data) - frame, frame)]
first = next((i for i, l in enumerate(levels) if l > 1000), None)
if first is None:
    sys.exit("silence: no note sounded")
for n in range(4):
    start = (first + n * 50) * frame
    with wave.open("%s/note%d.wav" % (work, n + 1), "wb") as out:
        out.setnchannels(1); out.setsampwidth(2); out.setframerate(rate)
        out.writeframes(data[start:start + rate * 3 // 10].tobytes())
PY

GOT=()
for n in 1 2 3 4; do
    line="$(python3 "$ROOT/scripts/measure-pitch.py" --start 0.04 --length 0.25 "$WORK/note$n.wav")"
    GOT+=("$(awk '{ print $4 }' <<< "$line")")
done
echo "the four notes sounded as: ${GOT[*]}"
[ "${GOT[*]}" = "A#4 C4 G#4 D4" ] || fail "expected A#4 C4 G#4 D4 (A4 and C#4 over Cm7, A4 over Abmaj7, C#4 over Bb7)"
echo "standalone-check: the progression follows the practice transport"
