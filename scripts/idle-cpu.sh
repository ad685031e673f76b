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

WORK="$(mktemp -d)"
source "$ROOT/scripts/lib/standalone-on-xvfb.sh"
start_standalone_on_xvfb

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
