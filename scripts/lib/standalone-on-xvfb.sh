# Sourced by the scripts that drive the built Standalone app on a virtual
# display. The caller sets WORK (a scratch folder, removed by the cleanup)
# and APP (the app's path).
#
#   start_standalone_on_xvfb [SCREEN]   starts Xvfb (default 1920x1080x24) on a
#       free display and exports DISPLAY, then starts the app with a home folder
#       of its own under WORK (the user's settings and files are never touched)
#       and waits for its window: sets APP_PID and WINDOW. The window insists on
#       its size for its first 3 seconds, so it also waits for that.
#   The cleanup (an EXIT trap it installs) stops both and removes WORK.

XVFB_PID=""
APP_PID=""
WINDOW=""

stop_standalone_on_xvfb() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}

start_standalone_on_xvfb() {
    local screen="${1:-1920x1080x24}"
    for tool in Xvfb xdotool; do
        command -v "$tool" >/dev/null || { echo "missing: $tool (run scripts/setup.sh build)" >&2; exit 1; }
    done
    [ -x "$APP" ] || { echo "no Standalone app at $APP (run scripts/setup.sh build)" >&2; exit 1; }
    trap stop_standalone_on_xvfb EXIT

    exec 3>"$WORK/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec 3>&-
    for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
    [ -s "$WORK/display" ] || { echo "Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$WORK/display")"

    mkdir -p "$WORK/home"
    HOME="$WORK/home" "$APP" >"$WORK/app.log" 2>&1 &
    APP_PID=$!

    WINDOW="$(timeout 30 xdotool search --sync --onlyvisible --name '^Korvani$' 2>/dev/null | head -n 1 || true)"
    [ -n "$WINDOW" ] || { echo "the Korvani window did not appear" >&2; cat "$WORK/app.log" >&2; exit 1; }
    sleep 4
}
