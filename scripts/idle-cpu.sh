#!/usr/bin/env bash
# Measures what the Standalone app costs while it sits idle with its window
# open: it starts the app on a virtual display, lets the window settle, then
# reads each thread's processor time over a span of seconds, once with the
# mouse resting over the window and once with it elsewhere on the screen.
#
#   scripts/idle-cpu.sh [SECONDS]      (default: 30 each)
#
# Needs Xvfb and xdotool (scripts/setup.sh installs them) and a build. The app
# runs with a temporary HOME, so the user's own files are never touched.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
APP="${KORVANI_STANDALONE:-$ROOT/build/Korvani_artefacts/Release/Standalone/Korvani}"
SECONDS_EACH="${1:-30}"

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (run scripts/setup.sh build)" >&2; exit 1; }
done
[ -x "$APP" ] || { echo "no Standalone app at $APP (run scripts/setup.sh build)" >&2; exit 1; }

WORK="$(mktemp -d)"
XVFB_PID=""
APP_PID=""
cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

NUMBER=90
while [ -e "/tmp/.X11-unix/X$NUMBER" ] || [ -e "/tmp/.X$NUMBER-lock" ]; do
    NUMBER=$((NUMBER + 1))
done
export DISPLAY=":$NUMBER"
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break || sleep 0.1
done

mkdir -p "$WORK/home"
HOME="$WORK/home" "$APP" >"$WORK/app.log" 2>&1 &
APP_PID=$!

WINDOW=""
for _ in $(seq 100); do
    WINDOW="$(xdotool search --onlyvisible --name '^Korvani$' 2>/dev/null | head -n 1 || true)"
    [ -n "$WINDOW" ] && break
    sleep 0.2
done
[ -n "$WINDOW" ] || { echo "the Korvani window did not appear" >&2; cat "$WORK/app.log" >&2; exit 1; }
sleep 5 # the window insists on its size for its first 3 seconds

TICKS="$(getconf CLK_TCK)"
# thread id, name and processor ticks (user + system) of every thread
thread_times() {
    for task in /proc/"$APP_PID"/task/*; do
        printf '%s %s %s\n' "${task##*/}" "$(tr ' ' _ <"$task/comm")" \
            "$(awk '{ print $14 + $15 }' "$task/stat")"
    done | sort
}

measure() {
    local where="$1"
    thread_times >"$WORK/before"
    sleep "$SECONDS_EACH"
    thread_times >"$WORK/after"
    echo "Mouse $where, idle for $SECONDS_EACH s:"
    join "$WORK/before" "$WORK/after" | awk -v s="$SECONDS_EACH" -v t="$TICKS" '
        { d = $5 - $3; total += d; if (d > 0) printf "  %-16s %5.2f %% of a core\n", $2, 100 * d / t / s }
        END { printf "  %-16s %5.2f %% of a core\n", "whole app", 100 * total / t / s }'
}

xdotool mousemove --window "$WINDOW" 300 200
measure "over the window"
xdotool mousemove 1919 1079
sleep 1
measure "elsewhere"
