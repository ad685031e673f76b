#!/usr/bin/env python3
"""Generates Korvani's chord progression pattern library.

Writes, relative to the repository root (two folders above this script):

  resources/patterns.json        the library document
  resources/vessa_favorites.txt  the curated favourites list (55 ids)

Usage:
  generate_patterns.py           write both files
  generate_patterns.py --check   regenerate in memory; exit 1 with a one-line
                                 message if a committed file differs, else 0

Python 3 standard library only. The output is a pure function of the tables
below (no clock, no randomness, no dictionary-order dependence), so two runs
give byte-identical files.

Musical rules
=============

Every pattern is written in C and names its chords as scale degrees (1..7) of
one of eight modes. A chord's "intervals" are semitones above the chord's own
degree, computed from the mode's scale (the table of Theory::scaleFor), so
every tone is diatonic to the mode and lies in 0..11.

Chords are stacked in thirds from their degree, using only scale tones:

  quality "triad"       root, third, fifth                  (steps 0, 2, 4)
  quality "extended"    root, third, fifth, seventh         (steps 0, 2, 4, 6)
  quality "five_notes"  root, third, fifth, seventh, ninth  (steps 0, 2, 4, 6, 8)

A step of 8 (the ninth) is the scale's second above the root, written as its
pitch class below 12: 2 for a major ninth, 1 for a minor ninth (e.g. v9 in
natural minor), 3 for the augmented ninth of bVI in harmonic minor.

Every pattern without a variant letter uses exactly these stacked chords. A
variant letter ("A".."D") marks another voicing of the same degrees in the
same mode. A variant either renders the progression in another quality
(e.g. "167A" is i7 - bVImaj7 - bVII7 where "167" is i - bVI - bVII), or
alters ONE chord with a colour that musicians use, and only where the scale
makes that colour diatonic and consonant:

  triad:      sus4 (1 4 5; needs a perfect 4th and perfect 5th)
              sus2 (1 2 5; needs a major 2nd and perfect 5th)
              add9 (1 3 5 9; needs a major 9th and perfect 5th)
              6    (1 3 5 6; needs a major 6th and perfect 5th)
  extended:   7sus4, 7sus2 (same conditions), 6 in place of the 7th
  five_notes: 9sus4 (also needs a major 9th), 6/9 (major 6th and 9th),
              m7(11) on a minor seventh chord (in place of the 9th)

Alterations are tried in a fixed order that puts the musically strongest
first: a suspension of the last chord (the one before the loop returns to its
first chord, i.e. a cadential suspension), then an open sus2/add9 colour on
the first (tonic) chord, then colours spread over the inner chords. Every
pattern of the same mode and degrees has a different list of interval sets,
so variants always sound different. Inversions are not used: a chord is a
set of pitch classes over its root.

Progressions are hand-picked loops that musicians use, per mode:
  * every progression of two or more chords contains the tonic (degree 1);
    two- and three-chord patterns start on it (the three-chord layout holds
    the first chord for two bars: 768 + 384 + 384 ticks);
  * the lists favour cadential motion (IV-V-I, iv-v-i, ii-V-I, the
    Andalusian i-bVII-bVI-v), the pop loops (I-V-vi-IV and its rotations),
    and the characteristic chord of each mode: dorian's major IV, lydian's
    major II, mixolydian's bVII and minor v, phrygian's bII, locrian's bII
    and bV, harmonic minor's major V;
  * no chord follows itself inside a progression.
Lengths: four chords of 384 ticks, three of 768/384/384, two
of 768, one of 1536; always 1536 ticks (four bars).

One-chord patterns are "melodic clusters": their "degrees" list three to five
scale degrees, of which the first is the chord's degree (the only one the
plug-in uses). The chord's interval set is exactly the pitch classes of the
listed degrees above the first. 32 clusters are melodic cells (pentatonic
fragments, neighbour-note groups) and have no quality class (JSON null); six
natural-minor clusters spell a stacked chord (i and bVI as triad, seventh
and ninth chord) and carry that chord's quality class.

Ids: digits of the degrees, the variant letter, "_" mode "_" Primary "-"
Secondary. A five-note pattern that is the ninth-chord form of another
pattern with the same degrees, letter and descriptors carries the mark "_5n"
to keep the ids apart: at the end of the id in natural minor (nine ids), right
after the variant letter in harmonic minor (three ids). Ids are unique.

Mood words: the nine below. Major, dorian, lydian, mixolydian and
locrian use one descriptor pair each; natural minor, harmonic minor and
phrygian use several, one per progression family (phrygian always with
"Dark").
"""

import json
import os
import sys

# ---------------------------------------------------------------------------
# Theory

SCALES = {
    "natural_minor": (0, 2, 3, 5, 7, 8, 10),
    "harmonic_minor": (0, 2, 3, 5, 7, 8, 11),
    "phrygian": (0, 1, 3, 5, 7, 8, 10),
    "major": (0, 2, 4, 5, 7, 9, 11),
    "dorian": (0, 2, 3, 5, 7, 9, 10),
    "lydian": (0, 2, 4, 6, 7, 9, 11),
    "mixolydian": (0, 2, 4, 5, 7, 9, 10),
    "locrian": (0, 1, 3, 5, 6, 8, 10),
}

# Output order of the modes (the browser's order).
MODE_ORDER = ["natural_minor", "major", "dorian", "phrygian", "lydian",
              "mixolydian", "locrian", "harmonic_minor"]

QUALITIES = ["triad", "extended", "five_notes"]
QUALITY_STEPS = {
    "triad": (0, 2, 4),
    "extended": (0, 2, 4, 6),
    "five_notes": (0, 2, 4, 6, 8),
}

# alteration name -> (scale steps of the chord, conditions). A condition
# (step, semitones) requires the scale tone that many steps above the root to
# lie exactly that many semitones above it (e.g. (4, 7): a perfect fifth).
ALTERATIONS = {
    "triad": [
        ("sus4", (0, 3, 4), ((3, 5), (4, 7))),
        ("sus2", (0, 1, 4), ((1, 2), (4, 7))),
        ("add9", (0, 2, 4, 8), ((8, 2), (4, 7))),
        ("six", (0, 2, 4, 5), ((5, 9), (4, 7))),
    ],
    "extended": [
        ("sus4", (0, 3, 4, 6), ((3, 5), (4, 7))),
        ("sus2", (0, 1, 4, 6), ((1, 2), (4, 7))),
        ("six", (0, 2, 4, 5), ((5, 9), (4, 7))),
    ],
    "five_notes": [
        ("sus4", (0, 3, 4, 6, 8), ((3, 5), (4, 7), (8, 2))),
        ("sixnine", (0, 2, 4, 5, 8), ((5, 9), (4, 7), (8, 2))),
        ("eleven", (0, 2, 4, 6, 3), ((2, 3), (3, 5), (4, 7), (6, 10))),
    ],
}

DURATIONS = {1: [1536], 2: [768, 768], 3: [768, 384, 384], 4: [384, 384, 384, 384]}
LETTERS = ["", "A", "B", "C", "D"]
MOODS = ["Uplifting", "Dark", "Moody", "Dreamy", "Emotional", "Melancholic",
         "Mysterious", "Cinematic", "Sinister"]


def step_interval(mode, degree, step):
    """Semitones from the chord's degree up to the scale tone `step` steps above it."""
    scale = SCALES[mode]
    root = degree - 1
    return (scale[(root + step) % 7] - scale[root]) % 12


def build_chord(mode, degree, quality, alteration=None):
    """Interval set of a chord, or None when the alteration is not diatonic/consonant here."""
    if alteration is None:
        steps = QUALITY_STEPS[quality]
    else:
        matches = [a for a in ALTERATIONS[quality] if a[0] == alteration]
        if not matches:
            return None
        _, steps, conditions = matches[0]
        for step, semitones in conditions:
            if step_interval(mode, degree, step) != semitones:
                return None
    return [step_interval(mode, degree, s) for s in steps]


# Where each colour is tried first. A suspension is strongest on the last
# chord, the one that leads back to the loop's first chord (a cadential
# suspension), then on the chords before it; sus2 and add9 open up the first
# (tonic) chord; an added sixth softens the last chord.
POSITION_PREFERENCE = {
    "sus4": "last-inner-first",
    "sus2": "first-last-inner",
    "add9": "first-inner-last",
    "six": "last-inner-first",
    "sixnine": "first-inner-last",
    "eleven": "inner-first-last",
}


def position_order(n, preference):
    """Chord positions 0..n-1 in the order a colour prefers them."""
    inner = list(range(n - 2, 0, -1)) if preference.startswith("last") else list(range(1, n - 1))
    parts = {"first": [0], "last": [n - 1] if n > 1 else [], "inner": inner}
    order = []
    for part in preference.split("-"):
        order.extend(p for p in parts[part] if p not in order)
    return order


def voicing(mode, degrees, quality, recipe):
    """Interval lists of a whole progression. recipe is None (all chords
    stacked) or (alteration, position)."""
    chords = []
    for i, d in enumerate(degrees):
        alt = None
        if recipe is not None and (recipe[1] % len(degrees)) == i:
            alt = recipe[0]
        c = build_chord(mode, d, quality, alt)
        if c is None:
            return None
        chords.append(c)
    return chords


def candidate_recipes(mode, degrees, quality):
    """All valid voicings of a progression in one quality, best first: the
    plain stacked chords, then single-chord colours taken round by round, one
    of each kind per round (each at its next preferred valid position), so
    that the first variants of a progression use different colours."""
    n = len(degrees)
    per_kind = []
    for name, _, _ in ALTERATIONS[quality]:
        options = []
        for pos in position_order(n, POSITION_PREFERENCE[name]):
            v = voicing(mode, degrees, quality, (name, pos))
            if v is not None:
                options.append(((name, pos), v))
        per_kind.append(options)
    result = [(None, voicing(mode, degrees, quality, None))]
    for round_index in range(max(len(o) for o in per_kind)):
        for options in per_kind:
            if round_index < len(options):
                result.append(options[round_index])
    return result


# ---------------------------------------------------------------------------
# The library's content

# Modes whose every pattern carries one descriptor pair.
FIXED_MOODS = {
    "major": "Uplifting-Emotional",
    "dorian": "Moody-Dreamy",
    "lydian": "Dreamy-Uplifting",
    "mixolydian": "Uplifting-Cinematic",
    "locrian": "Sinister-Dark",
}

# Target distribution: mode -> chord count -> quality -> count.
TARGETS = {
    "natural_minor": {1: {"triad": 2, "extended": 2, "five_notes": 2, None: 28},
                      2: {"triad": 14, "extended": 8, "five_notes": 5},
                      3: {"triad": 27, "extended": 14, "five_notes": 8},
                      4: {"triad": 67, "extended": 32, "five_notes": 15}},
    "major": {2: {"triad": 6}, 3: {"triad": 36}, 4: {"triad": 167}},
    "dorian": {2: {"triad": 3}, 3: {"triad": 27}, 4: {"triad": 152}},
    "phrygian": {1: {None: 4},
                 2: {"triad": 8, "extended": 3},
                 3: {"triad": 13, "extended": 4},
                 4: {"triad": 15, "extended": 2}},
    "lydian": {2: {"triad": 3}, 3: {"triad": 27}, 4: {"triad": 153}},
    "mixolydian": {2: {"triad": 3}, 3: {"triad": 27}, 4: {"triad": 154}},
    "locrian": {2: {"triad": 6}, 3: {"triad": 36}, 4: {"triad": 167}},
    "harmonic_minor": {2: {"triad": 4, "extended": 3, "five_notes": 1},
                       3: {"triad": 8, "extended": 5, "five_notes": 2},
                       4: {"triad": 9, "extended": 6, "five_notes": 3}},
}

# Progression families: mode -> chord count -> [(degrees, mood of the family)].
# In the fixed-mood modes the mood is the mode's pair. Order = priority: the
# first families get the most variants.
FAMILIES = {
    "major": {
        # I-V, I-IV, I-vi, I-ii
        2: "15 14 16 12",
        3: "145 154 165 164 146 156 125 143 162 124 163 134",
        # pop loops and their rotations, cadential I-IV-V-I, ii-V-I turnarounds,
        # the royal road IV-V-iii-vi resolved to I, Pachelbel's I-V-vi-iii...
        4: ("1564 1645 6415 1465 1451 1454 1545 2516 1625 1345 "
            "1415 1245 1425 1364 4156 1563 1536 1524 4531 1634 "
            "1251 1541 6451 2415 4561 1436 1234 1565 1654 1462 "
            "1642 1365 6251 4516 1514 1456 2451 1463"),
    },
    "dorian": {
        # i-IV (the dorian vamp), i-bVII, i-ii
        2: "14 17 12",
        3: "147 174 145 134 124 143 137 154 127",
        4: ("1474 1437 1473 1347 1374 1745 1754 1247 1274 1427 "
            "1472 1454 1545 1457 1475 1547 1574 1734 1743 1234 "
            "1243 1324 1342 1714 1417 1412 1214 1314 1415 1724 "
            "1742 1345 1354 1425 1245 1524"),
    },
    "lydian": {
        # I-II (the lydian vamp), I-vii, I-V
        2: "12 17 15",
        3: "125 127 152 126 162 132 172 123 176",
        4: ("1253 1275 1256 1265 1625 1562 1526 1235 1273 1276 "
            "1267 1725 1752 1762 1726 1632 1623 1325 1352 1572 "
            "1527 1216 1215 1217 1512 1612 1712 1263 1236 1237 "
            "1532 1652 1672 1372 6125 2516"),
    },
    "mixolydian": {
        # I-bVII, I-v, I-IV
        2: "17 15 14",
        3: "174 147 175 157 145 154 176 167 127",
        4: ("1741 1714 1474 1745 1754 1457 1475 1547 1574 1764 "
            "1746 1674 1647 1467 1476 1275 1257 1527 1572 1725 "
            "1752 1417 1575 1247 1274 1427 1472 1756 1765 1657 "
            "1675 1567 1576 1715 1517"),
    },
    "locrian": {
        # i°-bII, i°-bvii, i°-bV ...
        2: "12 17 15 16 14 13",
        3: "127 125 152 172 126 162 132 176 154 145 167 157",
        4: ("1725 1752 1527 1572 1267 1276 1627 1672 1762 1726 "
            "1256 1265 1526 1562 1625 1652 1257 1275 1243 1324 "
            "1342 1432 1423 1465 1546 1564 1645 1654 1742 1724 "
            "1472 1427 1215 1217 1512 1712 1272 1252"),
    },
    "natural_minor": {
        2: [("14", "Moody-Melancholic"), ("16", "Emotional-Dark"),
            ("17", "Moody-Uplifting"), ("15", "Dark-Melancholic"),
            ("13", "Emotional-Uplifting"), ("12", "Dark-Mysterious")],
        3: [("145", "Moody-Melancholic"), ("147", "Moody-Uplifting"),
            ("165", "Emotional-Melancholic"), ("167", "Emotional-Uplifting"),
            ("134", "Dreamy-Moody"), ("176", "Dark-Emotional"),
            ("164", "Melancholic-Moody"), ("137", "Dreamy-Uplifting"),
            ("143", "Moody-Dreamy"), ("173", "Uplifting-Emotional"),
            ("163", "Emotional-Dreamy"), ("146", "Melancholic-Dark"),
            ("175", "Dark-Moody")],
        4: [("1645", "Emotional-Melancholic"), ("1451", "Moody-Melancholic"),
            ("1471", "Moody-Melancholic"), ("1651", "Emotional-Melancholic"),
            ("1671", "Emotional-Uplifting"), ("1341", "Dreamy-Moody"),
            ("1637", "Emotional-Uplifting"), ("1765", "Dark-Cinematic"),
            ("1767", "Cinematic-Uplifting"), ("1473", "Moody-Dreamy"),
            ("1674", "Emotional-Moody"), ("1467", "Moody-Cinematic"),
            ("1647", "Melancholic-Emotional"), ("1374", "Dreamy-Melancholic"),
            ("1564", "Melancholic-Moody"), ("1346", "Dreamy-Emotional"),
            ("1415", "Dark-Moody"), ("1436", "Moody-Emotional"),
            ("1376", "Dreamy-Dark"), ("1763", "Dark-Dreamy"),
            ("1734", "Uplifting-Moody"), ("1541", "Dark-Melancholic"),
            ("1475", "Moody-Dark"), ("1537", "Melancholic-Uplifting"),
            ("1675", "Cinematic-Dark"), ("1746", "Mysterious-Dark"),
            ("1251", "Dark-Mysterious")],
    },
    "harmonic_minor": {
        2: [("15", "Dark-Cinematic"), ("16", "Emotional-Mysterious"),
            ("14", "Melancholic-Cinematic"), ("17", "Mysterious-Dark")],
        3: [("125", "Dark-Cinematic"), ("145", "Emotional-Cinematic"),
            ("165", "Cinematic-Mysterious"), ("147", "Mysterious-Dark"),
            ("135", "Cinematic-Dark")],
        4: [("1451", "Emotional-Cinematic"), ("1465", "Melancholic-Cinematic"),
            ("1645", "Emotional-Mysterious"), ("1651", "Emotional-Cinematic"),
            ("1625", "Dark-Cinematic"), ("1365", "Mysterious-Cinematic")],
    },
    "phrygian": {
        2: [("12", "Dark-Mysterious"), ("17", "Dark-Sinister"),
            ("14", "Dark-Moody"), ("16", "Dark-Cinematic")],
        3: [("123", "Dark-Mysterious"), ("132", "Dark-Mysterious"),
            ("127", "Dark-Sinister"), ("172", "Sinister-Dark"),
            ("162", "Dark-Cinematic"), ("142", "Dark-Moody"),
            ("126", "Mysterious-Dark")],
        4: [("1762", "Dark-Cinematic"), ("1232", "Dark-Mysterious"),
            ("1672", "Cinematic-Dark"), ("1427", "Dark-Moody"),
            ("1272", "Sinister-Dark"), ("1262", "Dark-Emotional"),
            ("1342", "Mysterious-Dark"), ("1724", "Dark-Sinister")],
    },
}

# Patterns that are named explicitly (the curated favourites, the default
# pattern and the "_5n" pairs): (degrees, letter, quality, recipe, mood, mark).
# recipe: None for stacked chords, or (alteration, chord position; -1 = last).
# mark: None, "end" ("..._5n") or "letter" ("<degrees><letter>_5n_...").
EXPLICIT = {
    "natural_minor": [
        ("14", "", "triad", None, "Moody-Melancholic", None),
        ("14", "A", "extended", None, "Moody-Melancholic", None),
        ("14", "C", "triad", ("sus4", -1), "Dark-Moody", None),
        ("14", "C", "five_notes", ("sus4", -1), "Dark-Moody", "end"),
        ("16", "", "triad", None, "Emotional-Dark", None),
        ("16", "A", "extended", None, "Emotional-Dark", None),
        ("16", "A", "five_notes", None, "Emotional-Dark", "end"),
        ("16", "B", "triad", ("sus2", 0), "Emotional-Dark", None),
        ("16", "B", "extended", ("sus2", 0), "Dark-Emotional", None),
        ("134", "", "triad", None, "Dreamy-Moody", None),
        ("145", "", "triad", None, "Moody-Melancholic", None),
        ("145", "A", "triad", ("sus4", -1), "Dark-Melancholic", None),
        ("145", "B", "extended", None, "Moody-Dark", None),
        ("145", "C", "triad", ("add9", 0), "Melancholic-Dreamy", None),
        ("147", "", "triad", None, "Moody-Uplifting", None),
        ("147", "A", "extended", None, "Moody-Uplifting", None),
        ("147", "A", "five_notes", None, "Moody-Uplifting", "end"),
        ("165", "", "triad", None, "Emotional-Melancholic", None),
        ("165", "A", "extended", None, "Emotional-Melancholic", None),
        ("165", "A", "five_notes", None, "Emotional-Melancholic", "end"),
        ("165", "C", "triad", ("sus2", 0), "Dreamy-Melancholic", None),
        ("167", "", "triad", None, "Emotional-Uplifting", None),
        ("167", "A", "extended", None, "Emotional-Uplifting", None),  # the default
        ("167", "A", "five_notes", None, "Emotional-Uplifting", "end"),
        ("167", "B", "triad", ("sus4", -1), "Dark-Uplifting", None),
        ("1341", "", "triad", None, "Dreamy-Moody", None),
        ("1451", "", "triad", None, "Moody-Melancholic", None),
        ("1451", "A", "extended", None, "Moody-Melancholic", None),
        ("1451", "A", "five_notes", None, "Moody-Melancholic", "end"),
        ("1471", "", "triad", None, "Moody-Melancholic", None),
        ("1645", "", "triad", None, "Emotional-Melancholic", None),
        ("1645", "A", "extended", None, "Emotional-Melancholic", None),
        ("1645", "A", "five_notes", None, "Emotional-Melancholic", "end"),
        ("1645", "C", "triad", ("sus4", -1), "Dreamy-Melancholic", None),
        ("1651", "", "triad", None, "Emotional-Melancholic", None),
        ("1671", "", "triad", None, "Emotional-Uplifting", None),
        ("1671", "A", "extended", None, "Emotional-Uplifting", None),
        ("1671", "A", "five_notes", None, "Emotional-Uplifting", "end"),
        ("1637", "A", "extended", None, "Emotional-Uplifting", None),
        ("1637", "A", "five_notes", None, "Emotional-Uplifting", "end"),
    ],
    "harmonic_minor": [
        ("125", "", "triad", None, "Dark-Cinematic", None),
        ("145", "", "triad", None, "Emotional-Cinematic", None),
        ("145", "A", "extended", None, "Dark-Moody", None),
        ("145", "A", "five_notes", None, "Dark-Moody", "letter"),
        ("165", "", "triad", None, "Cinematic-Mysterious", None),
        ("165", "A", "extended", None, "Emotional-Dark", None),
        ("165", "A", "five_notes", None, "Emotional-Dark", "letter"),
        ("1451", "", "triad", None, "Emotional-Cinematic", None),
        ("1465", "", "triad", None, "Melancholic-Cinematic", None),
        ("1645", "", "triad", None, "Emotional-Mysterious", None),
        ("1645", "A", "extended", None, "Emotional-Mysterious", None),
        ("1645", "A", "five_notes", None, "Emotional-Mysterious", "letter"),
        ("1651", "", "triad", None, "Emotional-Cinematic", None),
    ],
    "phrygian": [
        ("12", "", "triad", None, "Dark-Mysterious", None),
        ("12", "A", "extended", None, "Dark-Mysterious", None),
        ("12", "C", "triad", ("sus2", -1), "Dark-Mysterious", None),
        ("123", "", "triad", None, "Dark-Mysterious", None),
        ("123", "A", "triad", ("sus4", -1), "Dark-Mysterious", None),
        ("123", "B", "triad", ("sus2", 1), "Dark-Dreamy", None),
        ("132", "", "triad", None, "Dark-Mysterious", None),
    ],
}

# One-chord melodic clusters: mode -> [(degrees, quality or None, mood)].
CLUSTERS = {
    "natural_minor": [
        ("12356", None, "Dark-Emotional"),
        ("1256", None, "Dark-Mysterious"),
        ("12456", None, "Dark-Moody"),
        ("123", None, "Moody-Melancholic"),
        ("125", None, "Dreamy-Moody"),
        ("1567", None, "Moody-Dark"),
        ("1235", None, "Emotional-Melancholic"),
        ("1245", None, "Dreamy-Melancholic"),
        ("12345", None, "Melancholic-Emotional"),
        ("1345", None, "Moody-Emotional"),
        ("13457", None, "Moody-Uplifting"),      # minor pentatonic
        ("1257", None, "Dreamy-Dark"),
        ("12357", None, "Emotional-Dreamy"),
        ("1457", None, "Mysterious-Moody"),
        ("156", None, "Melancholic-Dark"),
        ("1356", None, "Emotional-Dark"),
        ("13567", None, "Cinematic-Emotional"),
        ("1247", None, "Mysterious-Dreamy"),
        ("12567", None, "Dark-Cinematic"),
        ("1347", None, "Mysterious-Dark"),
        ("1456", None, "Melancholic-Moody"),
        ("3567", None, "Uplifting-Dreamy"),      # on bIII
        ("4561", None, "Melancholic-Dreamy"),    # on iv
        ("5712", None, "Moody-Mysterious"),      # on v
        ("6125", None, "Dreamy-Cinematic"),      # on bVI (lydian colour)
        ("7245", None, "Uplifting-Emotional"),   # on bVII (a 6 chord)
        ("1234", None, "Melancholic-Mysterious"),
        ("3457", None, "Dreamy-Uplifting"),      # on bIII (add9)
        # clusters that spell a stacked chord carry its quality class
        ("135", "triad", "Dark-Moody"),
        ("613", "triad", "Emotional-Dreamy"),
        ("1357", "extended", "Moody-Dreamy"),
        ("6135", "extended", "Dreamy-Emotional"),
        ("13572", "five_notes", "Dreamy-Moody"),
        ("61357", "five_notes", "Dreamy-Uplifting"),
    ],
    "phrygian": [
        ("12356", None, "Dark-Mysterious"),
        ("12456", None, "Dark-Mysterious"),
        ("1256", None, "Dark-Sinister"),
        ("12357", None, "Mysterious-Dark"),
    ],
}

CURATED = """\
125_harmonic_minor_Dark-Cinematic
12356_natural_minor_Dark-Emotional
1256_natural_minor_Dark-Mysterious
12456_natural_minor_Dark-Moody
14_natural_minor_Moody-Melancholic
14A_natural_minor_Moody-Melancholic
14C_natural_minor_Dark-Moody
14C_natural_minor_Dark-Moody_5n
16_natural_minor_Emotional-Dark
16A_natural_minor_Emotional-Dark
16B_natural_minor_Emotional-Dark
16B_natural_minor_Dark-Emotional
134_natural_minor_Dreamy-Moody
145_natural_minor_Moody-Melancholic
147_natural_minor_Moody-Uplifting
165_natural_minor_Emotional-Melancholic
167_natural_minor_Emotional-Uplifting
145B_natural_minor_Moody-Dark
147A_natural_minor_Moody-Uplifting
147A_natural_minor_Moody-Uplifting_5n
167A_natural_minor_Emotional-Uplifting
167A_natural_minor_Emotional-Uplifting_5n
145A_natural_minor_Dark-Melancholic
145C_natural_minor_Melancholic-Dreamy
165A_natural_minor_Emotional-Melancholic
165C_natural_minor_Dreamy-Melancholic
167B_natural_minor_Dark-Uplifting
1341_natural_minor_Dreamy-Moody
1451_natural_minor_Moody-Melancholic
1471_natural_minor_Moody-Melancholic
1645_natural_minor_Emotional-Melancholic
1651_natural_minor_Emotional-Melancholic
1671_natural_minor_Emotional-Uplifting
1451A_natural_minor_Moody-Melancholic
1645A_natural_minor_Emotional-Melancholic
1645A_natural_minor_Emotional-Melancholic_5n
1645C_natural_minor_Dreamy-Melancholic
145_harmonic_minor_Emotional-Cinematic
145A_harmonic_minor_Dark-Moody
165_harmonic_minor_Cinematic-Mysterious
165A_harmonic_minor_Emotional-Dark
1451_harmonic_minor_Emotional-Cinematic
1465_harmonic_minor_Melancholic-Cinematic
1645_harmonic_minor_Emotional-Mysterious
1651_harmonic_minor_Emotional-Cinematic
12356_phrygian_Dark-Mysterious
12456_phrygian_Dark-Mysterious
1256_phrygian_Dark-Sinister
12_phrygian_Dark-Mysterious
12A_phrygian_Dark-Mysterious
12C_phrygian_Dark-Mysterious
123_phrygian_Dark-Mysterious
123A_phrygian_Dark-Mysterious
123B_phrygian_Dark-Dreamy
132_phrygian_Dark-Mysterious
"""

DEFAULT_ID = "167A_natural_minor_Emotional-Uplifting"

# ---------------------------------------------------------------------------
# Building


class GenerationError(Exception):
    pass


def require(condition, message):
    if not condition:
        raise GenerationError(message)


def make_id(degrees, letter, mode, mood, mark):
    return (degrees + letter + ("_5n" if mark == "letter" else "") + "_" + mode
            + "_" + mood + ("_5n" if mark == "end" else ""))


def families_of(mode, count):
    table = FAMILIES[mode].get(count, [])
    if isinstance(table, str):
        return [(d, FIXED_MOODS[mode]) for d in table.split()]
    return list(table)


def build_mode(mode):
    """All patterns of one mode, as dicts, in output order."""
    entries = []

    # One-chord melodic clusters.
    for order, (digits, quality, mood) in enumerate(CLUSTERS.get(mode, [])):
        degrees = [int(c) for c in digits]
        root = degrees[0]
        intervals = [step_interval(mode, root, (d - root) % 7) for d in degrees]
        if quality is not None:
            require(intervals == build_chord(mode, root, quality),
                    "cluster %s %s does not spell a %s chord" % (digits, mode, quality))
        entries.append(dict(mode=mode, digits=digits, count=1, letter="", quality=quality,
                            mood=mood, mark=None, intervals=[intervals], family=order,
                            degrees=degrees))

    for count in (2, 3, 4):
        families = families_of(mode, count)
        if not families:
            continue
        family_index = {d: i for i, (d, _) in enumerate(families)}
        require(len(family_index) == len(families), "repeated family in %s" % mode)
        group = {d: [] for d, _ in families}

        def add(digits, letter, quality, intervals, mood, mark):
            degrees = [int(c) for c in digits]
            e = dict(mode=mode, digits=digits, count=count, letter=letter, quality=quality,
                     mood=mood, mark=mark, intervals=intervals,
                     family=family_index[digits], degrees=degrees)
            group[digits].append(e)

        for digits, letter, quality, recipe, mood, mark in EXPLICIT.get(mode, []):
            if len(digits) != count:
                continue
            require(digits in group, "explicit %s %s has no family" % (digits, mode))
            degrees = [int(c) for c in digits]
            intervals = voicing(mode, degrees, quality, recipe)
            require(intervals is not None,
                    "recipe %r is not valid for %s %s" % (recipe, digits, mode))
            require(letter != "" or recipe is None,
                    "unlettered %s %s must use stacked chords" % (digits, mode))
            add(digits, letter, quality, intervals, mood, mark)

        need = dict(TARGETS[mode][count])
        for es in group.values():
            for e in es:
                need[e["quality"]] -= 1
        for q, n in need.items():
            require(n >= 0, "too many explicit %s %d-chord %s patterns" % (mode, count, q))

        # Fill round by round: in each round every family gets at most one new
        # pattern of each quality still wanted: its next free variant letter
        # and its next voicing not yet used by the family.
        while any(n > 0 for n in need.values()):
            added = False
            for digits, mood in families:
                for quality in QUALITIES:
                    if need.get(quality, 0) <= 0:
                        continue
                    used_letters = {e["letter"] for e in group[digits]}
                    used_voicings = [e["intervals"] for e in group[digits]]
                    for recipe, intervals in candidate_recipes(mode, [int(c) for c in digits], quality):
                        if intervals in used_voicings:
                            continue
                        if recipe is None and "" not in used_letters:
                            letter = ""
                        else:
                            free = [l for l in LETTERS[1:] if l not in used_letters]
                            if not free:
                                break
                            letter = free[0]
                        add(digits, letter, quality, intervals, mood, None)
                        need[quality] -= 1
                        added = True
                        break
            require(added, "not enough variants for %s %d-chord patterns" % (mode, count))

        for digits, _ in families:
            entries.extend(sorted(group[digits], key=lambda e: (
                LETTERS.index(e["letter"]), QUALITIES.index(e["quality"]),
                e["mark"] or "", e["mood"])))

    for e in entries:
        e["id"] = make_id(e["digits"], e["letter"], mode, e["mood"], e["mark"])
    return entries


def to_document_object(e):
    primary, secondary = e["mood"].split("-")
    return {
        "id": e["id"],
        "key": "C",
        "mode": e["mode"],
        "filenameDegrees": e["digits"],
        "variantLetter": e["letter"] if e["letter"] else None,
        "primaryDescriptor": primary,
        "secondaryDescriptor": secondary,
        "qualityFolder": e["quality"],
        "chordCount": e["count"],
        "degrees": e["degrees"],
        "chordIntervals": e["intervals"],
        "chordDurationsTicks": DURATIONS[e["count"]],
    }


def validate(entries):
    """Checks the whole library against the target distribution and rules; raises GenerationError."""
    require(len(entries) == 1281, "library has %d patterns, not 1281" % len(entries))
    ids = [e["id"] for e in entries]
    require(len(set(ids)) == len(ids), "duplicate ids")

    for mode, per_count in TARGETS.items():
        for count in (1, 2, 3, 4):
            for quality in (None,) + tuple(QUALITIES):
                want = per_count.get(count, {}).get(quality, 0)
                got = sum(1 for e in entries if e["mode"] == mode and e["count"] == count
                          and e["quality"] == quality)
                require(got == want, "%s %d-chord %s: %d, want %d" % (mode, count, quality, got, want))

    totals = {q: sum(1 for e in entries if e["quality"] == q) for q in (None,) + tuple(QUALITIES)}
    require(totals == {"triad": 1134, "extended": 79, "five_notes": 36, None: 32},
            "quality totals %r" % totals)

    require(sum(1 for e in entries if e["mark"] == "end") == 9, "need nine ids ending in _5n")
    require(sum(1 for e in entries if e["mark"] == "letter") == 3, "need three _5n after the letter")

    moods_primary, moods_secondary = set(), set()
    for e in entries:
        mode, degrees, count = e["mode"], e["degrees"], e["count"]
        primary, secondary = e["mood"].split("-")
        require(primary in MOODS and secondary in MOODS and primary != secondary,
                "bad mood " + e["id"])
        moods_primary.add(primary)
        moods_secondary.add(secondary)
        if mode in FIXED_MOODS:
            require(e["mood"] == FIXED_MOODS[mode], "mood of " + e["id"])
        if mode == "phrygian":
            require("Dark" in (primary, secondary), "phrygian without Dark: " + e["id"])
        require(all(1 <= d <= 7 for d in degrees), "degree range " + e["id"])
        require(e["digits"] == "".join(str(d) for d in degrees), "digits " + e["id"])
        require(len(e["intervals"]) == (1 if count == 1 else count), "chords " + e["id"])
        require(sum(DURATIONS[count]) == 1536, "length")
        if count == 1:
            require(3 <= len(degrees) <= 5, "cluster size " + e["id"])
        else:
            require(len(degrees) == count, "degree count " + e["id"])
            require(1 in degrees, "progression without tonic: " + e["id"])
            require(all(degrees[i] != degrees[i + 1] for i in range(count - 1)),
                    "repeated chord in " + e["id"])
            if count <= 3:
                require(degrees[0] == 1, "two/three-chord patterns start on the tonic: " + e["id"])
        scale = SCALES[mode]
        for d, chord in zip(degrees, e["intervals"]):
            require(chord[0] == 0 and len(set(chord)) == len(chord), "chord shape " + e["id"])
            require(all(0 <= x <= 11 and (scale[d - 1] + x) % 12 in scale for x in chord),
                    "non-diatonic chord in " + e["id"])
            if e["letter"] == "" and e["quality"] is not None:
                require(chord == build_chord(mode, d, e["quality"]), "unlettered must be stacked: " + e["id"])
        if e["mark"]:
            require(e["quality"] == "five_notes", "_5n on a non-five-note pattern " + e["id"])

    require(moods_primary == set(MOODS) and moods_secondary == set(MOODS), "mood coverage")

    # Variants of the same mode and degrees sound different.
    seen = {}
    for e in entries:
        key = (e["mode"], e["digits"], e["count"], json.dumps(e["intervals"]))
        require(key not in seen, "same voicing twice: %s and %s" % (seen.get(key), e["id"]))
        seen[key] = e["id"]
    # Clusters and progressions of one mode never share a digit string.
    for mode in SCALES:
        one = {e["digits"] for e in entries if e["mode"] == mode and e["count"] == 1}
        more = {e["digits"] for e in entries if e["mode"] == mode and e["count"] > 1}
        require(not (one & more), "cluster digits reused in %s: %r" % (mode, one & more))

    id_set = set(ids)
    curated = CURATED.split()
    require(len(curated) == 55, "curated list size")
    for cid in curated:
        require(cid in id_set, "curated id missing: " + cid)
    default = [e for e in entries if e["id"] == DEFAULT_ID]
    require(len(default) == 1 and default[0]["quality"] == "extended", "default pattern")


def generate():
    """Returns (patterns.json bytes, vessa_favorites.txt bytes)."""
    entries = []
    for mode in MODE_ORDER:
        entries.extend(build_mode(mode))
    validate(entries)
    lines = [json.dumps(to_document_object(e), separators=(", ", ": "), ensure_ascii=True)
             for e in entries]
    document = "[\n" + ",\n".join(lines) + "\n]\n"
    favourites = "".join(cid + "\n" for cid in CURATED.split())
    return document.encode("utf-8"), favourites.encode("utf-8")


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    targets = [os.path.join(root, "resources", "patterns.json"),
               os.path.join(root, "resources", "vessa_favorites.txt")]
    check = False
    for arg in argv[1:]:
        if arg == "--check":
            check = True
        else:
            print("usage: generate_patterns.py [--check]", file=sys.stderr)
            return 2
    try:
        outputs = generate()
    except GenerationError as error:
        print("pattern library generation failed: %s" % error, file=sys.stderr)
        return 1

    if check:
        stale = []
        for path, data in zip(targets, outputs):
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(os.path.relpath(path, root))
            except OSError:
                stale.append(os.path.relpath(path, root))
        if stale:
            print("out of date: %s (run tools/pattern-library/generate_patterns.py)"
                  % ", ".join(stale), file=sys.stderr)
            return 1
        return 0

    os.makedirs(os.path.join(root, "resources"), exist_ok=True)
    for path, data in zip(targets, outputs):
        with open(path, "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
