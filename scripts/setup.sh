#!/usr/bin/env bash
# Sets up a Debian 12 machine for Korvani, configures and builds it, then does
# what the first argument asks:
#   build     (default) install what is missing, configure and build everything
#   test      ... then run the whole test suite (fast and slow tests)
#   run       ... then start the Standalone app (needs an X display)
#   install   ... then copy the VST3 and LV2 bundles into ~/.vst3 and ~/.lv2
# Safe to run again: it installs only missing packages and rebuilds only what changed.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${KORVANI_BUILD_DIR:-$ROOT/build}"
BUILD_TYPE="${KORVANI_BUILD_TYPE:-Release}"
ACTION="${1:-build}"

PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache python3
    juce-modules-source juce-tools
    libflac-dev zlib1g-dev libcurl4-gnutls-dev libasound2-dev libjack-jackd2-dev
    libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxinerama-dev
    libxrandr-dev libxcursor-dev libgl-dev lv2-dev
    googletest libgtest-dev libbenchmark-dev
    xvfb xauth
)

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

configure_and_build() {
    # JUCE's core uses __DATE__; without this sloppiness ccache never hits.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}"
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" ${KORVANI_CMAKE_ARGS:-}
    cmake --build "$BUILD_DIR" --parallel "${KORVANI_JOBS:-2}"
}

install_missing_packages
configure_and_build

ARTEFACTS="$BUILD_DIR/Korvani_artefacts/$BUILD_TYPE"

case "$ACTION" in
    build)
        ;;
    test)
        ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "${KORVANI_JOBS:-2}" --timeout 900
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
        ;;
    *)
        echo "usage: $0 [build|test|run|install]" >&2
        exit 2
        ;;
esac
