#!/usr/bin/env bash
# Starts the built Standalone app on a virtual display, takes pictures of its
# window at two sizes, then presses PREVIEW MAP, ROOT and 8 BARS with real
# (X server) mouse events and checks on the screen that each of them changed.
#
#   scripts/window-screenshots.sh [OUTPUT_FOLDER]     (default: docs/)
#
# Needs Xvfb, xdotool and xwd (scripts/setup.sh installs them) and a build
# (scripts/setup.sh build). The app runs with a temporary HOME, so the user's
# own settings, favourites and saved chords are never touched.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
APP="${KORVANI_STANDALONE:-$ROOT/build/Korvani_artefacts/Release/Standalone/Korvani}"
OUT="${1:-$ROOT/docs}"
XWD_IMAGE="$ROOT/scripts/window/xwd_image.py"

command -v xwd >/dev/null || { echo "missing: xwd (run scripts/setup.sh build)" >&2; exit 1; }
mkdir -p "$OUT"

WORK="$(mktemp -d)"
source "$ROOT/scripts/lib/standalone-on-xvfb.sh"
start_standalone_on_xvfb

# geometry -> WIDTH HEIGHT of the window
window_size() {
    xdotool getwindowgeometry --shell "$WINDOW" | awk -F= '/^WIDTH/ {w=$2} /^HEIGHT/ {h=$2} END {print w, h}'
}

# The editor fills the window's width at the bottom, under the app's title bar.
editor_geometry() {
    read -r width height < <(window_size)
    local editor_height
    editor_height=$(python3 -c "print(round($width / (940 / 880)))")
    echo "$width $height $((height - editor_height))"
}

snapshot() { # snapshot NAME.xwd
    xwd -silent -id "$WINDOW" >"$WORK/$1"
}

# canvas_point CX CY -> window coordinates of a point of the 940 x 880 canvas
canvas_point() {
    read -r width height top < <(editor_geometry)
    python3 -c "s = $width / 940; print(round($1 * s), round($top + $2 * s))"
}

pixel_at_canvas() { # pixel_at_canvas DUMP CX CY
    read -r x y < <(canvas_point "$2" "$3")
    python3 "$XWD_IMAGE" pixel "$WORK/$1" "$x" "$y"
}

for width in 640 933; do
    read -r _ current_height top < <(editor_geometry)
    xdotool windowsize --sync "$WINDOW" "$width" "$(python3 -c "print(round($width / (940 / 880)) + $top)")" || true
    sleep 1.5
    snapshot "window-$width.xwd"
    python3 "$XWD_IMAGE" png "$WORK/window-$width.xwd" "$OUT/window-$width.png"
    echo "wrote $OUT/window-$width.png ($(window_size | tr ' ' 'x'))"
done

# Real clicks, at a point just inside a button's left edge, where its fill shows.
click_canvas() { # click_canvas CX CY
    read -r x y < <(canvas_point "$1" "$2")
    xdotool mousemove --window "$WINDOW" "$x" "$y" click 1
    sleep 0.4
}

# near HEX1 HEX2: the two colours differ by at most 60 in every channel
near() {
    python3 -c "a, b = bytes.fromhex('$1'), bytes.fromhex('$2'); exit(0 if all(abs(x - y) <= 60 for x, y in zip(a, b)) else 1)"
}

# check_click NAME CX CY EXPECTED_BEFORE EXPECTED_AFTER: clicks the canvas
# point and checks the colour there before and after (hex RRGGBB, or - for any)
check_click() {
    local name="$1" cx="$2" cy="$3" want_before="$4" want_after="$5"
    snapshot before.xwd
    local before after
    before="$(pixel_at_canvas before.xwd "$cx" "$cy")"
    click_canvas "$cx" "$cy"
    xdotool mousemove --window "$WINDOW" 1 1   # off the button: no hover tint
    sleep 0.3
    snapshot after.xwd
    after="$(pixel_at_canvas after.xwd "$cx" "$cy")"
    if [ "$before" = "$after" ] || { [ "$want_before" != - ] && ! near "$before" "$want_before"; } \
        || { [ "$want_after" != - ] && ! near "$after" "$want_after"; }; then
        echo "FAIL: $name: $before -> $after (wanted $want_before -> $want_after)" >&2
        return 1
    fi
    echo "ok: $name $before -> $after"
}

ACCENT=4ab3fd
ORANGE=f97316
failures=0
# A new instance previews from the start: PREVIEW MAP goes from orange to unlit.
check_click "PREVIEW MAP" 797 205 "$ORANGE" - || failures=$((failures + 1))
check_click "ROOT" 114 309 - "$ACCENT" || failures=$((failures + 1))
check_click "8 BARS" 205 215 - "$ACCENT" || failures=$((failures + 1))

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "the window answered real mouse clicks"
