/*
 * Checks MidiChordImport's analysis of a list of notes (start beat, end beat, note number,
 * velocity), with four beats to a bar. The analysis turns the notes into a loop of 1, 2, 4 or 8
 * bars of chords that change on half-bar lines. Other tests cover chordForRange, which judges one
 * span, and the shape table from allShapes. Table-driven and random cases share expectWellFormed,
 * which holds the rules every result must keep. describe prints the chords in failure messages, so
 * a mismatch shows the whole progression.
 */
#include "recognition/MidiChordImport.h"
#include "support/MidiFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using MidiChordImport::Chord;
using MidiChordImport::Note;
using MidiChordImport::Result;
using MidiChordImport::analyseNotes;
using MidiFixtures::append;
using MidiFixtures::held;
using MidiFixtures::chord;

namespace
{

    // One line per chord, as a half-open beat range, the pitch classes and the root. For example,
    // "[0.000000, 4.000000) { 0 4 7 } root 0", with std::to_string's six decimals.
    std::string describe (const std::vector<Chord>& chords)
    {
        std::string text;
        for (const auto& c : chords)
        {
            text += "[" + std::to_string (c.startBeat) + ", " + std::to_string (c.endBeat) + ") {";
            for (const auto pc : c.notes)
                text += " " + std::to_string (pc);
            text += " } root " + std::to_string (c.root) + "\n";
        }
        return text;
    }

    /** What every successful result promises, whatever the music. */
    void expectWellFormed (const Result& result)
    {
        // A failed result is only ever the no-notes message with no chords; bars and truncated are
        // left unchecked here, since failures report different bar counts.
        if (! result.success)
        {
            EXPECT_EQ (result.message, juce::String (MidiChordImport::kNoNotesMessage));
            EXPECT_TRUE (result.chords.empty());
            return;
        }

        EXPECT_TRUE (result.message.isEmpty());
        // The loop length is a power of two no longer than eight bars.
        EXPECT_TRUE (result.bars == 1 || result.bars == 2 || result.bars == 4 || result.bars == 8) << result.bars;
        ASSERT_FALSE (result.chords.empty());
        EXPECT_LE (result.chords.size(), 8u);
        // Together with the "no gaps" check below, these two lines make the chords tile the whole
        // window, from beat 0 to bars times four beats.
        EXPECT_EQ (result.chords.front().startBeat, 0.0);
        EXPECT_EQ (result.chords.back().endBeat, result.bars * 4.0);

        for (size_t i = 0; i < result.chords.size(); ++i)
        {
            const auto& c = result.chords[i];
            EXPECT_LT (c.startBeat, c.endBeat);
            // An exact comparison: every start must be a whole multiple of two beats, such as 0,
            // 2, 4 or 6.
            EXPECT_EQ (std::fmod (c.startBeat, 2.0), 0.0) << "chords change on half-bar lines";
            EXPECT_FALSE (c.notes.empty());
            // Pitch classes are 1 to 6 distinct values from 0 to 11, kept in ascending order, and
            // the root is always one of them.
            EXPECT_LE (c.notes.size(), 6u);
            EXPECT_TRUE (std::is_sorted (c.notes.begin(), c.notes.end()));
            EXPECT_TRUE (std::adjacent_find (c.notes.begin(), c.notes.end()) == c.notes.end());
            EXPECT_TRUE (c.notes.front() >= 0 && c.notes.back() <= 11);
            EXPECT_NE (std::find (c.notes.begin(), c.notes.end(), c.root), c.notes.end()) << "root " << c.root;

            if (i > 0)
            {
                EXPECT_EQ (c.startBeat, result.chords[i - 1].endBeat) << "no gaps";
                // Neighbours must differ in pitch classes; a change of root alone does not keep
                // two chords apart.
                EXPECT_NE (c.notes, result.chords[i - 1].notes) << "repeats are merged";
            }
        }
    }
}

TEST (ChordRecognition, SingleHeldTriadIsOneBarOfOneChord)
{
    // C3, E3 and G3 for four beats give pitch classes 0, 4, 7 with root C and exactly one bar.
    const auto result = analyseNotes (held ({ 48, 52, 55 }, 0.0, 4.0));

    ASSERT_TRUE (result.success);
    EXPECT_TRUE (result.message.isEmpty());
    EXPECT_EQ (result.bars, 1);
    EXPECT_FALSE (result.truncated);
    EXPECT_EQ (result.chords, std::vector<Chord> { chord ({ 0, 4, 7 }, 0, 0.0, 4.0) }) << describe (result.chords);
}

TEST (ChordRecognition, WindowStartsOnTheBarLineAndLengthRoundsToALoop)
{
    // start and end are the triad's times in beats; bars and truncated are the expected window.
    // The cases show the rules: a start up to a quarter beat before a bar line snaps forward to
    // it, and anything earlier falls back to the previous bar line. Up to half a beat past a bar
    // line is forgiven, lengths round up to 1, 2, 4 or 8 bars, and more than eight bars is
    // truncated.
    struct Case { double start; double end; int bars; bool truncated; const char* why; };
    const std::vector<Case> cases {
        { 7.8, 15.8, 2, false, "a quarter beat early still starts at bar line 8" },
        { 7.7, 15.7, 4, false, "earlier than that starts at 4, making three bars" },
        { 7.75, 15.75, 2, false, "exactly a quarter beat early" },
        { 0.0, 8.4, 2, false, "half a beat of release is forgiven" },
        { 0.0, 8.5, 2, false, "exactly half a beat" },
        { 0.0, 8.6, 4, false, "three bars round up to four" },
        { 0.0, 0.3, 1, false, "a short note" },
        { 0.0, 16.6, 8, false, "five bars round up to eight" },
        { 0.0, 32.5, 8, false, "eight bars" },
        { 0.0, 32.6, 8, true, "past eight bars" },
        { 0.0, 40.0, 8, true, "ten bars" },
        { -0.3, 3.7, 2, false, "before zero the window starts a bar earlier" },
        { 1000.0, 1003.0, 1, false, "far from the start of the song" },
    };

    for (const auto& c : cases)
    {
        const auto result = analyseNotes (held ({ 48, 52, 55 }, c.start, c.end));
        SCOPED_TRACE (c.why);
        EXPECT_EQ (result.bars, c.bars);
        EXPECT_EQ (result.truncated, c.truncated);
        expectWellFormed (result);
    }
}

TEST (ChordRecognition, MusicAfterEightBarsIsIgnored)
{
    // Eight bars of C major struck every bar, then two bars of F# major that
    // must not leak into the chord; the last C is held over the cut.
    std::vector<Note> notes;
    // The last C is held to beat 38, past the eight-bar cut at beat 32, where the F# triad starts.
    for (int bar = 0; bar < 8; ++bar)
        append (notes, held ({ 48, 52, 55 }, bar * 4.0, bar * 4.0 + (bar == 7 ? 6.0 : 3.9)));
    append (notes, held ({ 42, 46, 49 }, 32.0, 40.0));

    const auto result = analyseNotes (notes);

    EXPECT_EQ (result.bars, 8);
    EXPECT_TRUE (result.truncated);
    // The C chord is cut at beat 32; nothing of F# (pitch classes 6, 10, 1) may appear.
    EXPECT_EQ (result.chords, std::vector<Chord> { chord ({ 0, 4, 7 }, 0, 0.0, 32.0) }) << describe (result.chords);
}

TEST (ChordRecognition, RepeatedChordBecomesOneChord)
{
    std::vector<Note> notes = held ({ 48, 52, 55 }, 0.0, 3.8);
    // E, G, C has the same pitch classes as C, E, G. The two bars merge into one chord, and the
    // 3.8 and 7.8 ends are carried to the bar lines.
    append (notes, held ({ 52, 55, 60 }, 4.0, 7.8));   // the same triad, voiced differently

    const auto result = analyseNotes (notes);

    EXPECT_EQ (result.bars, 2);
    EXPECT_EQ (result.chords, std::vector<Chord> { chord ({ 0, 4, 7 }, 0, 0.0, 8.0) }) << describe (result.chords);
}

TEST (ChordRecognition, MergedChordTakesTheRootOfTheLongerPart)
{
    // A bar leaning on C and bars leaning on G hold the same two pitch classes
    // but are different chords to the segmentation (each bar has one strong
    // note); the merged chord is rooted where more of it lies.
    const auto cBar = [] (double bar)
    {
        // A C bar holds C for the whole bar and touches G for a quarter beat; a G bar does the
        // reverse.
        auto notes = held ({ 48 }, bar * 4.0, bar * 4.0 + 4.0);
        append (notes, held ({ 55 }, bar * 4.0, bar * 4.0 + 0.25));
        return notes;
    };
    const auto gBar = [] (double bar)
    {
        auto notes = held ({ 43 }, bar * 4.0, bar * 4.0 + 4.0);
        append (notes, held ({ 48 }, bar * 4.0, bar * 4.0 + 0.25));
        return notes;
    };

    struct Case { int cBars; int expectedRoot; };
    // With one C bar of four, G (7) wins. With three, C (0) wins. With two of each, the expected
    // root is C.
    for (const auto& c : std::vector<Case> { { 1, 7 }, { 3, 0 }, { 2, 0 } })
    {
        std::vector<Note> notes;
        for (int bar = 0; bar < 4; ++bar)
            append (notes, bar < c.cBars ? cBar (bar) : gBar (bar));

        const auto result = analyseNotes (notes);
        EXPECT_EQ (result.chords, std::vector<Chord> { chord ({ 0, 7 }, c.expectedRoot, 0.0, 16.0) })
            << c.cBars << " bars leaning on C\n" << describe (result.chords);
    }
}

TEST (ChordRecognition, BarsOfDifferentSingleNotesAreSplit)
{
    // Without the single-note penalty these would read as one C-E dyad.
    std::vector<Note> notes = held ({ 36 }, 0.0, 4.0);
    append (notes, held ({ 40 }, 4.0, 8.0));

    const auto result = analyseNotes (notes);

    // Each bar keeps its own single pitch class and is its own root.
    EXPECT_EQ (result.chords, (std::vector<Chord> { chord ({ 0 }, 0, 0.0, 4.0), chord ({ 4 }, 4, 4.0, 8.0) }))
        << describe (result.chords);
}

TEST (ChordRecognition, SixteenDifferentHalfBarsGiveAtMostEightChords)
{
    std::vector<Note> notes;
    // Sixteen two-beat slots fill eight bars. Each major triad's root steps five semitones on, so
    // the roots run 0, 5, 10, 3 and so on, and no two neighbours match.
    for (int slot = 0; slot < 16; ++slot)
    {
        const auto root = 36 + (slot * 5) % 12;   // round the circle of fourths
        append (notes, held ({ root, root + 4, root + 7 }, slot * 2.0, slot * 2.0 + 2.0));
    }

    const auto result = analyseNotes (notes);

    EXPECT_EQ (result.bars, 8);
    // Sixteen distinct half-bars must still come out as exactly eight chords.
    EXPECT_EQ (result.chords.size(), 8u) << describe (result.chords);
    expectWellFormed (result);
}

TEST (ChordRecognition, UnusableNotesAreIgnored)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    const auto triad = held ({ 48, 52, 55 }, 0.0, 4.0);
    const auto expected = analyseNotes (triad);

    struct Case { Note extra; const char* why; };
    // Each bad note would change the result if it counted: note 50 is D, and the bad note numbers
    // lie outside 0 to 127.
    const std::vector<Case> cases {
        { { 0.0, 4.0, 128, 100 }, "note number 128" },
        { { 0.0, 4.0, -1, 100 }, "negative note number" },
        { { 2.0, 2.0, 50, 100 }, "no length" },
        { { 3.0, 1.0, 50, 100 }, "ends before it starts" },
        { { nan, 4.0, 50, 100 }, "NaN start" },
        { { 0.0, nan, 50, 100 }, "NaN end" },
        { { -inf, 4.0, 50, 100 }, "endless start" },
        { { 0.0, inf, 50, 100 }, "endless end" },
    };

    for (const auto& c : cases)
    {
        auto notes = triad;
        // Inserted between the triad's notes, so dropping it cannot depend on it being first or
        // last.
        notes.insert (notes.begin() + 1, c.extra);
        const auto result = analyseNotes (notes);
        EXPECT_EQ (result.chords, expected.chords) << c.why << "\n" << describe (result.chords);
        EXPECT_EQ (result.bars, expected.bars) << c.why;

        // On its own, the bad note leaves nothing usable, and the failure reports four bars.
        const auto alone = analyseNotes ({ c.extra });
        EXPECT_FALSE (alone.success) << c.why;
        EXPECT_EQ (alone.message, juce::String ("There are no notes to work with.")) << c.why;
        EXPECT_EQ (alone.bars, 4) << c.why;
    }
}

TEST (ChordRecognition, NothingAudibleInTheWindowIsNoNotes)
{
    // Starts a fifth of a beat before bar line 8, so the window starts at 8
    // and the note is over before it.
    const auto result = analyseNotes ({ { 7.8, 7.9, 60, 100 } });

    EXPECT_FALSE (result.success);
    EXPECT_EQ (result.message, juce::String ("There are no notes to work with."));
    EXPECT_TRUE (result.chords.empty());
    EXPECT_EQ (result.bars, 1);

    // An empty note list fails too.
    EXPECT_FALSE (analyseNotes ({}).success);
}

TEST (ChordRecognition, SeventhPitchClassIsCutButTheRootStays)
{
    // C is the root (the lowest note long enough to count) and the weakest
    // pitch class; B is the weakest of the others and the one to go.
    std::vector<Note> notes { { 0.0, 1.5, 36, 127 } };
    const std::vector<std::pair<int, double>> upper {
        { 50, 4.0 }, { 52, 3.5 }, { 53, 3.0 }, { 55, 2.5 }, { 57, 2.2 }, { 59, 2.0 } };
    for (const auto& [noteNumber, length] : upper)
        notes.push_back ({ 0.0, length, noteNumber, 127 });

    const auto c = MidiChordImport::chordForRange (notes, 0.0, 4.0);

    // B (11), the weakest besides the root, is the one dropped.
    EXPECT_EQ (c.notes, (std::vector<int> { 0, 2, 4, 5, 7, 9 }));
    EXPECT_EQ (c.root, 0);
    EXPECT_EQ (c.startBeat, 0.0);
    EXPECT_EQ (c.endBeat, 4.0);
}

TEST (ChordRecognition, ChordForRangeWeightsAndRoot)
{
    // Every case asks chordForRange about beats 0 to 4, so a fifth of the span is 0.8 beats.
    struct Case { std::vector<Note> notes; std::vector<int> chordNotes; int root; const char* why; };
    const std::vector<Case> cases {
        { {}, {}, -1, "silence has no notes" },
        { { { 0.0, 4.0, 40, 100 }, { 0.0, 4.0, 48, 100 }, { 0.0, 4.0, 55, 100 } }, { 0, 4, 7 }, 4,
          "the lowest note is the root even in an inversion" },
        { { { 0.0, 0.5, 40, 100 }, { 0.0, 4.0, 48, 100 }, { 0.0, 4.0, 52, 100 }, { 0.0, 4.0, 55, 100 } },
          { 0, 4, 7 }, 0, "a bass note shorter than a fifth of the span is not the root" },
        { { { 0.0, 4.0, 60, 100 }, { 0.0, 4.0, 64, 100 }, { 0.0, 4.0, 67, 100 }, { 0.0, 4.0, 98, 127 } },
          { 0, 4, 7 }, 0, "a very high note counts for little" },
        { { { 0.0, 4.0, 36, 100 }, { 0.0, 4.0, 48, 100 }, { 0.0, 4.0, 60, 100 }, { 0.0, 4.0, 52, 100 },
            { 0.0, 2.0, 55, 100 } }, { 0, 4, 7 }, 0,
          "a tripled root doesn't hide a shorter fifth: tones are measured against the second strongest" },
        { { { 6.0, 8.0, 48, 100 }, { 0.0, 1.0, 55, 100 } }, { 7 }, 7, "only the span counts" },
        { { { 0.0, 4.0, 48, 127 }, { 0.0, 4.0, 52, 127 }, { 0.0, 4.0, 55, 127 }, { 0.0, 2.0, 59, 1 } }, { 0, 4, 7 }, 0,
          "a soft, short seventh is left out" },
        { { { 0.0, 4.0, 48, 127 }, { 0.0, 4.0, 52, 127 }, { 0.0, 4.0, 55, 127 }, { 0.0, 2.0, 59, 127 } }, { 0, 4, 7, 11 }, 0,
          "the same seventh played loud is in" },
        { { { 0.0, 0.5, 62, 100 }, { 0.0, 0.7, 66, 100 }, { 0.0, 0.6, 69, 100 } },
          { 2, 6, 9 }, 6, "no note long enough to be the root: the strongest pitch class" },
    };

    for (const auto& c : cases)
    {
        const auto result = MidiChordImport::chordForRange (c.notes, 0.0, 4.0);
        EXPECT_EQ (result.notes, c.chordNotes) << c.why;
        EXPECT_EQ (result.root, c.root) << c.why;
    }
}

TEST (ChordRecognition, ShapeTableHasEveryTemplateOnEveryRoot)
{
    const auto& shapes = MidiChordImport::allShapes();
    // 324 shapes are 27 templates on each of 12 roots; the cases below show a shape's index is
    // template times 12 plus root.
    ASSERT_EQ (shapes.size(), 324u);

    // Sets bit pc for each pitch class, so { 2, 6, 9 } gives 4 + 64 + 512 = 580.
    const auto maskOf = [] (std::initializer_list<int> pcs)
    {
        std::uint32_t mask = 0;
        for (const auto pc : pcs)
            mask |= 1u << pc;
        return mask;
    };

    struct Case { size_t index; std::uint32_t mask; int size; const char* name; };
    const std::vector<Case> cases {
        { 0, maskOf ({ 0 }), 1, "C single note" },
        { 11, maskOf ({ 11 }), 1, "B single note" },
        { 4 * 12 + 2, maskOf ({ 2, 6, 9 }), 3, "D major" },
        { 5 * 12 + 9, maskOf ({ 9, 0, 4 }), 3, "A minor" },
        { 11 * 12 + 7, maskOf ({ 7, 11, 2, 5 }), 4, "G dominant seventh" },
        { 16 * 12 + 7, maskOf ({ 7, 0, 2, 5 }), 4, "G seventh, suspended fourth" },
        { 25 * 12 + 5, maskOf ({ 5, 7, 9, 0, 2, 3 }), 6, "F thirteenth" },
        { 26 * 12 + 11, maskOf ({ 11, 1, 3, 4, 6, 9 }), 6, "B eleventh" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (shapes[c.index].mask, c.mask) << c.name;
        EXPECT_EQ (shapes[c.index].size, c.size) << c.name;
    }

    // The stored size must always match the mask's bit count.
    for (size_t i = 0; i < shapes.size(); ++i)
        EXPECT_EQ (juce::countNumberOfBits (shapes[i].mask), shapes[i].size) << "shape " << i;

    // Two calls must return the same object, so the table is not rebuilt on each call.
    EXPECT_EQ (&shapes, &MidiChordImport::allShapes()) << "built once";
}

TEST (ChordRecognition, PopLoopInCWithMelody)
{
    // I - V - vi - IV, one bar each: bass in octaves, the right hand pulsing
    // close triads around middle C on every beat, a melody with passing tones
    // (D over C, D over Am) on top.
    struct Bar { std::vector<int> bass; std::vector<int> rightHand; std::vector<std::pair<int, double>> melody; };
    const std::vector<Bar> song {
        { { 36, 48 }, { 60, 64, 67 }, { { 76, 2.0 }, { 74, 1.0 }, { 72, 1.0 } } },   // C
        { { 31, 43 }, { 59, 62, 67 }, { { 74, 2.0 }, { 71, 2.0 } } },                // G
        { { 33, 45 }, { 60, 64, 69 }, { { 72, 2.0 }, { 76, 1.0 }, { 74, 1.0 } } },   // Am
        { { 29, 41 }, { 60, 65, 69 }, { { 72, 2.0 }, { 69, 2.0 } } },                // F
    };

    std::vector<Note> notes;
    for (size_t bar = 0; bar < song.size(); ++bar)
    {
        // The bass is held 3.9 beats, the triads are struck on each beat for 0.9, and the melody's
        // lengths add up to four beats.
        const auto barStart = (double) bar * 4.0;
        for (const auto n : song[bar].bass)
            notes.push_back ({ barStart, barStart + 3.9, n, 90 });
        for (int beat = 0; beat < 4; ++beat)
            for (const auto n : song[bar].rightHand)
                notes.push_back ({ barStart + beat, barStart + beat + 0.9, n, 75 });
        auto t = barStart;
        for (const auto& [n, length] : song[bar].melody)
        {
            notes.push_back ({ t, t + length, n, 85 });
            t += length;
        }
    }

    const auto result = analyseNotes (notes);

    EXPECT_EQ (result.bars, 4);
    // The melody's passing D must not change C or Am. Am is rooted on A (9) and F on F (5),
    // following the bass.
    EXPECT_EQ (result.chords, (std::vector<Chord> { chord ({ 0, 4, 7 }, 0, 0.0, 4.0),
                                                    chord ({ 2, 7, 11 }, 7, 4.0, 8.0),
                                                    chord ({ 0, 4, 9 }, 9, 8.0, 12.0),
                                                    chord ({ 0, 5, 9 }, 5, 12.0, 16.0) }))
        << describe (result.chords);
}

TEST (ChordRecognition, TwoChordVampOverWalkingBass)
{
    // Dm7 - G7 twice; the bass walks in quarter notes through passing tones
    // (E in the Dm7 bars, A and C# in the G7 bars) that are not chord tones.
    struct Bar { std::vector<int> chordTones; std::vector<int> walk; };
    const Bar dm7 { { 50, 53, 57, 60 }, { 38, 40, 41, 45 } };
    const Bar g7 { { 53, 55, 59, 62 }, { 43, 45, 47, 49 } };

    std::vector<Note> notes;
    for (int bar = 0; bar < 4; ++bar)
    {
        const auto& b = bar % 2 == 0 ? dm7 : g7;
        const auto barStart = bar * 4.0;
        for (const auto n : b.chordTones)
            notes.push_back ({ barStart, barStart + 3.8, n, 70 });
        // Walking notes are louder (95) than the chords (70), and the off-chord ones must still be
        // left out: E in Dm7, A and C# in G7.
        for (int beat = 0; beat < 4; ++beat)
            notes.push_back ({ barStart + beat, barStart + beat + 0.95, b.walk[(size_t) beat], 95 });
    }

    const auto result = analyseNotes (notes);

    const auto dMinor7 = std::vector<int> { 0, 2, 5, 9 };
    const auto gSeventh = std::vector<int> { 2, 5, 7, 11 };
    EXPECT_EQ (result.bars, 4);
    // Dm7 is D, F, A, C and G7 is G, B, D, F, each rooted on its bass.
    EXPECT_EQ (result.chords, (std::vector<Chord> { chord (dMinor7, 2, 0.0, 4.0), chord (gSeventh, 7, 4.0, 8.0),
                                                    chord (dMinor7, 2, 8.0, 12.0), chord (gSeventh, 7, 12.0, 16.0) }))
        << describe (result.chords);
}

TEST (ChordRecognition, ChordChangeOnTheHalfBar)
{
    std::vector<Note> notes = held ({ 48, 52, 55 }, 0.0, 2.0);    // C
    // F is voiced F2, A3, C4, so its bass sets root 5 at beat 2, the half-bar line.
    append (notes, held ({ 41, 57, 60 }, 2.0, 4.0));              // F
    append (notes, held ({ 43, 59, 62 }, 4.0, 8.0));              // G

    const auto result = analyseNotes (notes);

    EXPECT_EQ (result.chords, (std::vector<Chord> { chord ({ 0, 4, 7 }, 0, 0.0, 2.0),
                                                    chord ({ 0, 5, 9 }, 5, 2.0, 4.0),
                                                    chord ({ 2, 7, 11 }, 7, 4.0, 8.0) }))
        << describe (result.chords);
}

TEST (ChordRecognition, ChordBoundariesAroundRests)
{
    const auto cMajor = std::vector<int> { 0, 4, 7 };
    const auto gMajor = std::vector<int> { 2, 7, 11 };
    struct Case { double gStart; std::vector<Chord> expected; const char* why; };
    // C is held to 3.9 in both cases; only the start of the following two-beat G triad moves.
    const std::vector<Case> cases {
        { 6.0, { chord (cMajor, 0, 0.0, 4.0), chord (gMajor, 7, 4.0, 8.0) },
          "G on the third beat after a rest starts on the bar line, not mid-bar" },
        { 12.0, { chord (cMajor, 0, 0.0, 12.0), chord (gMajor, 7, 12.0, 16.0) },
          "C lasts through two silent bars until G is played" },
    };

    for (const auto& c : cases)
    {
        std::vector<Note> notes = held ({ 48, 52, 55 }, 0.0, 3.9);
        append (notes, held ({ 43, 47, 50 }, c.gStart, c.gStart + 2.0));

        const auto result = analyseNotes (notes);
        EXPECT_EQ (result.chords, c.expected) << c.why << "\n" << describe (result.chords);
    }
}

TEST (ChordRecognition, BassMovingUnderAHeldChordChangesTheChord)
{
    // The right hand holds C major for two bars; the bass moves from C to F.
    std::vector<Note> notes = held ({ 60, 64, 67 }, 0.0, 8.0);
    append (notes, held ({ 36 }, 0.0, 4.0));
    append (notes, held ({ 29 }, 4.0, 8.0));

    const auto result = analyseNotes (notes);

    // Over the F bass, the held C, E, G joins F to give { 0, 4, 5, 7 } rooted on F.
    EXPECT_EQ (result.chords, (std::vector<Chord> { chord ({ 0, 4, 7 }, 0, 0.0, 4.0),
                                                    chord ({ 0, 4, 5, 7 }, 5, 4.0, 8.0) }))
        << describe (result.chords);
}

TEST (ChordRecognition, ResultIsWellFormedForRandomMusic)
{
    // Fixed seed, so every failing round can be run again.
    juce::Random random (20240613);

    for (int round = 0; round < 300; ++round)
    {
        std::vector<Note> notes;
        // juce::Random::nextInt excludes the range's end, so rounds have 1 to 59 notes, note
        // numbers 15 to 114 and velocities -10 to 139, some outside MIDI's range. Starts may fall
        // up to two beats before zero.
        const auto count = random.nextInt ({ 1, 60 });
        const auto spread = random.nextDouble() * 48.0;

        for (int i = 0; i < count; ++i)
        {
            const auto start = random.nextDouble() * spread - 2.0;
            notes.push_back ({ start, start + 0.05 + random.nextDouble() * 6.0,
                               random.nextInt ({ 15, 115 }), random.nextInt ({ -10, 140 }) });
        }

        SCOPED_TRACE (round);
        // Only the shared rules are checked, since random notes have no known chords.
        expectWellFormed (analyseNotes (notes));
    }
}

TEST (ChordRecognition, ExtremeTimesNeverBreakTheResult)
{
    const auto big = std::numeric_limits<double>::max();
    // Cases: one note over the whole double range; two notes at opposite huge extremes; two notes
    // near 1e15, where doubles still step by an eighth of a beat; a note whose length is the
    // smallest denormal; and velocities at int's limits.
    const std::vector<std::vector<Note>> cases {
        { { -big, big, 60, 100 } },
        { { -big, -big / 2, 60, 100 }, { big / 2, big, 64, 100 } },
        { { 1.0e15, 1.0e15 + 4.0, 60, 100 }, { 1.0e15, 1.0e15 + 4.0, 64, 100 } },
        { { 0.0, std::numeric_limits<double>::denorm_min(), 60, 100 } },
        { { 0.0, 4.0, 60, std::numeric_limits<int>::max() }, { 0.0, 4.0, 64, std::numeric_limits<int>::min() } },
    };

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (i);
        // Success or failure are both allowed, but either must keep the rules.
        expectWellFormed (analyseNotes (cases[i]));
    }
}
