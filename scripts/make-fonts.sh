#!/usr/bin/env bash
# Copies the six Montserrat weights the window uses into resources/fonts/,
# with the font's licence (SIL Open Font License 1.1, see NOTICE), from the npm
# package @expo-google-fonts/montserrat, which ships each weight as a static
# TrueType file.
#
# Not part of the build: the fonts are committed, so building needs no network.
# Run this only to refresh them; it needs the network for `npm pack` alone and
# writes the same bytes on every run (the files are copied unchanged).
#
#   scripts/make-fonts.sh
#   FONT_TARBALL=/path/to/expo-google-fonts-montserrat-0.4.2.tgz scripts/make-fonts.sh
#
# The second form uses an already downloaded package (no network); its
# checksum is checked all the same.
set -euo pipefail
export LC_ALL=C

PKG="@expo-google-fonts/montserrat"
VERSION="0.4.2"
SHA1="2fa3a12ac0c79bf51ff48b5ed7fa71db26057fda"

# <folder in the package>/<file>: the weights the window draws with.
FONTS=(
    400Regular/Montserrat_400Regular.ttf
    500Medium/Montserrat_500Medium.ttf
    600SemiBold/Montserrat_600SemiBold.ttf
    700Bold/Montserrat_700Bold.ttf
    800ExtraBold/Montserrat_800ExtraBold.ttf
    900Black/Montserrat_900Black.ttf
)

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT_DIR="$ROOT/resources/fonts"

die() { echo "make-fonts: $*" >&2; exit 1; }

command -v sha1sum >/dev/null || die "sha1sum not found"
command -v tar >/dev/null || die "tar not found"

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# 1. The package, checked against the registry's checksum.
# shellcheck source=lib/npm-package.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/npm-package.sh"
unpack_checked_npm_package "$PKG" "$VERSION" "$SHA1" "$WORK" "${FONT_TARBALL:-}"
PACKAGE="$WORK/src/package"

for font in "${FONTS[@]}"; do
    [[ -f "$PACKAGE/$font" ]] || die "missing in package: $font"
    # A TrueType file starts with the version 1.0 tag 00 01 00 00.
    [[ "$(head -c 4 "$PACKAGE/$font" | od -An -tx1 | tr -d ' \n')" == "00010000" ]] \
        || die "not a TrueType file: $font"
done
[[ -f "$PACKAGE/LICENSE_FONT" ]] || die "missing in package: LICENSE_FONT"

# 2. Replace the resources only once everything has been checked. cp writes the
#    bytes only (no timestamps or owners travel into the repository).
mkdir -p "$OUT_DIR"
for font in "${FONTS[@]}"; do
    cp "$PACKAGE/$font" "$OUT_DIR/$(basename "$font")"
done
cp "$PACKAGE/LICENSE_FONT" "$OUT_DIR/OFL.txt"

for f in "$OUT_DIR"/*.ttf; do
    base="$(basename "$f")"
    [[ " ${FONTS[*]} " == *"/$base "* ]] \
        || echo "make-fonts: note: $f is not one of the six weights (the build embeds every .ttf here)" >&2
done

total=$(for font in "${FONTS[@]}"; do cat "$OUT_DIR/$(basename "$font")"; done | wc -c)
echo "make-fonts: wrote ${#FONTS[@]} fonts and OFL.txt to resources/fonts ($total bytes)"
