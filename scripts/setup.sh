#!/usr/bin/env bash
# Sets up a Debian 12 machine for Korvani, configures and builds it, then does
# what the first argument asks:
#   build     (default) install what is missing, configure and build everything
#   test      ... then run the whole test suite (fast and slow tests)
#   run       ... then start the Standalone app (needs an X display)
#   install   ... then copy the VST3 and LV2 bundles into ~/.vst3 and ~/.lv2, and
#             Korvani.clap into ~/.clap
#   sanitize  instead of the normal build: build the library and the tests with the
#             address and undefined-behaviour sanitizers into build-asan (no plug-in
#             formats) and run the whole test suite there; any report fails the run
#   sanitize-thread  the same with the thread sanitizer into build-tsan, running the
#             tests that run threads against each other (not part of CI)
#   sanitize-realtime  build the library and the block-loop tests with clang-22 and the
#             real-time sanitizer into build-rtsan and run them: any allocation, lock
#             or blocking call inside processBlock fails the run
# Safe to run again: it installs only missing packages and rebuilds only what changed.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${KORVANI_BUILD_DIR:-$ROOT/build}"
BUILD_TYPE="${KORVANI_BUILD_TYPE:-Release}"
SANITIZE_BUILD_DIR="${KORVANI_SANITIZE_BUILD_DIR:-$ROOT/build-asan}"
THREAD_SANITIZE_BUILD_DIR="${KORVANI_THREAD_SANITIZE_BUILD_DIR:-$ROOT/build-tsan}"
REALTIME_SANITIZE_BUILD_DIR="${KORVANI_REALTIME_SANITIZE_BUILD_DIR:-$ROOT/build-rtsan}"
ACTION="${1:-build}"

PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache python3
    juce-modules-source juce-tools
    libflac-dev zlib1g-dev libcurl4-gnutls-dev libasound2-dev libjack-jackd2-dev
    libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxinerama-dev
    libxrandr-dev libxcursor-dev libgl-dev lv2-dev
    liblilv-dev sordi
    googletest libgtest-dev libbenchmark-dev
    xvfb xauth xdotool x11-apps
    jackd2 netpbm
)

# Only for sanitize-realtime: the real-time sanitizer needs clang 20 or newer,
# which Debian 12 has from its security archive; llvm-22 brings the symbolizer
# that names the functions in a report (and that the suppressions match).
REALTIME_SANITIZER_PACKAGES=(clang-22 libclang-rt-22-dev llvm-22)
if [ "$ACTION" = sanitize-realtime ]; then
    PACKAGES+=("${REALTIME_SANITIZER_PACKAGES[@]}")
fi

install_missing_packages() {
    local missing=()
    for package in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# configure_and_build DIR BUILD_TYPE [CMAKE_ARGS...]
# Builds every target, or only those in BUILD_TARGETS (an array) when set.
configure_and_build() {
    local dir="$1" type="$2"
    shift 2
    # JUCE's core uses __DATE__; without this sloppiness ccache never hits.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}"
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" ${KORVANI_CMAKE_ARGS:-}
    local targets=()
    if [ -n "${BUILD_TARGETS+set}" ]; then
        for target in "${BUILD_TARGETS[@]}"; do
            targets+=(--target "$target")
        done
    fi
    cmake --build "$dir" --parallel "${KORVANI_JOBS:-2}" "${targets[@]}"
}

# run_tests DIR [CTEST_ARGS...]
# Without an X display (a server, CI) the tests get a virtual one, for tests
# that put a window on the screen; those that paint off screen need none.
run_tests() {
    local dir="$1"
    shift
    local display=()
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
        display=(xvfb-run -a)
    fi
    "${display[@]}" ctest --test-dir "$dir" --output-on-failure --parallel "${KORVANI_JOBS:-2}" --timeout 900 "$@"
}

sanitize() {
    # Optimised with debug information: reports name files and lines, and the
    # suite runs at a usable speed. No benchmarks and no plug-in wrappers.
    # With debug information ccache keys on the build directory unless told
    # otherwise, and a fresh clone would never hit.
    export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
    configure_and_build "$SANITIZE_BUILD_DIR" RelWithDebInfo \
        -DKORVANI_SANITIZE=ON -DKORVANI_BUILD_PLUGIN_FORMATS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON

    # Every report fails the test that caused it. Leaks are checked at exit;
    # the suppressions cover only what the framework keeps on purpose.
    # Options already set in the environment come last and win.
    local suppressions="$ROOT/scripts/sanitizers"
    export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    export LSAN_OPTIONS="suppressions='$suppressions/lsan.supp':print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions='$suppressions/ubsan.supp'${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
    run_tests "$SANITIZE_BUILD_DIR"
}

sanitize_thread() {
    export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
    configure_and_build "$THREAD_SANITIZE_BUILD_DIR" RelWithDebInfo \
        -DKORVANI_SANITIZE_THREAD=ON -DKORVANI_BUILD_PLUGIN_FORMATS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
    run_tests "$THREAD_SANITIZE_BUILD_DIR" -R 'Threads|RealtimeStress|UpdateCheck|AudioThreadAllocations'
}

sanitize_realtime() {
    # Clang 22 with the real-time sanitizer; only the library and the
    # block-loop tests (tests/CMakeLists.txt keeps the others out of this
    # build), so a cold build stays short.
    export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
    local BUILD_TARGETS=(korvani_tests)
    configure_and_build "$REALTIME_SANITIZE_BUILD_DIR" RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang-22 -DCMAKE_CXX_COMPILER=clang++-22 \
        -DKORVANI_SANITIZE_REALTIME=ON -DKORVANI_BUILD_PLUGIN_FORMATS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON

    # Any report stops the test that caused it. The suppressions cover only
    # the framework's own internals, each with the reason it is safe.
    local suppressions="$ROOT/scripts/sanitizers"
    export RTSAN_OPTIONS="halt_on_error=1:print_stats_on_exit=0:suppressions='$suppressions/rtsan.supp':external_symbolizer_path=/usr/lib/llvm-22/bin/llvm-symbolizer${RTSAN_OPTIONS:+:$RTSAN_OPTIONS}"
    # Every test of tests/realtime (the allocation scenarios, the hand-over's
    # threads, the stress run, the random sessions, the million events), fast
    # and slow; the build has no others but the pattern library's check.
    run_tests "$REALTIME_SANITIZE_BUILD_DIR" -E '^PatternLibrary\.'
}

install_missing_packages

case "$ACTION" in
    sanitize)
        sanitize
        exit 0
        ;;
    sanitize-thread)
        sanitize_thread
        exit 0
        ;;
    sanitize-realtime)
        sanitize_realtime
        exit 0
        ;;
esac

configure_and_build "$BUILD_DIR" "$BUILD_TYPE"

ARTEFACTS="$BUILD_DIR/Korvani_artefacts/$BUILD_TYPE"

case "$ACTION" in
    build)
        ;;
    test)
        run_tests "$BUILD_DIR"
        ;;
    run)
        if [ -z "${DISPLAY:-}" ]; then
            echo "Korvani's Standalone app needs an X display, and DISPLAY is not set." >&2
            echo "Run it from a desktop session, or under a virtual display: xvfb-run -a $ARTEFACTS/Standalone/Korvani" >&2
            exit 1
        fi
        exec "$ARTEFACTS/Standalone/Korvani"
        ;;
    install)
        mkdir -p "$HOME/.vst3" "$HOME/.lv2"
        rm -rf "$HOME/.vst3/Korvani.vst3" "$HOME/.lv2/Korvani.lv2"
        cp -r "$ARTEFACTS/VST3/Korvani.vst3" "$HOME/.vst3/"
        cp -r "$ARTEFACTS/LV2/Korvani.lv2" "$HOME/.lv2/"
        echo "Installed Korvani.vst3 into $HOME/.vst3 and Korvani.lv2 into $HOME/.lv2"
        mkdir -p "$HOME/.clap"
        cp "$ARTEFACTS/CLAP/Korvani.clap" "$HOME/.clap/"
        echo "Installed Korvani.clap into $HOME/.clap"
        ;;
    *)
        echo "usage: $0 [build|test|run|install|sanitize|sanitize-thread|sanitize-realtime]" >&2
        exit 2
        ;;
esac
