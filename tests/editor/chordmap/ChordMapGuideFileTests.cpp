/*
 * Checks the guide MIDI file the chord map exports: how many loops of the progression it holds,
 * which notes each chord becomes, and how writing replaces or refuses files. Progressions built
 * with chord and oneChord go through ChordMapGuideFile::buildTrack, are written into a
 * TemporaryFolder by ChordMapGuideFile::write, and are parsed again with juce::MidiFile through
 * readBack. Tick positions are compared against beats times 960, the ticks per quarter note the
 * written file reports. Each test makes its own folder, so no state passes between tests.
 */
#include "editor/chordmap/ChordMapGuideFile.h"
#include "processor/PluginProcessor.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    // Builds one chord segment running from start to end beats, with the given pitch classes and
    // root.
    ChordSegment chord (double start, double end, std::vector<int> pcs, int root)
    {
        ChordSegment s;
        s.startBeat = start;
        s.endBeat = end;
        s.pitchClasses = std::move (pcs);
        s.root = root;
        return s;
    }

    // A single chord filling the whole loop, C E G on C by default; loopBeats also becomes
    // totalBeats, so refused loop lengths reach buildTrack unchanged.
    ChordProgression oneChord (double loopBeats, std::vector<int> pcs = { 0, 4, 7 }, int root = 0)
    {
        ChordProgression p;
        p.segments = { chord (0.0, loopBeats, std::move (pcs), root) };
        p.totalBeats = loopBeats;
        return p;
    }

    /** The guide as a host reads it back. */
    struct ReadBack
    {
        // When the file cannot be opened or parsed these defaults stay, so a failed read shows up
        // as mismatches in every expectation rather than as a crash.
        short format = -1;
        int tracks = 0;
        short ticksPerQuarter = 0;
        juce::MidiMessageSequence track;
    };

    // Passing true to readFrom asks JUCE to pair each note-off with its note-on, which the
    // noteOffObject check below relies on; only the first track is copied out.
    ReadBack readBack (const juce::File& file)
    {
        ReadBack r;
        juce::FileInputStream in (file);
        juce::MidiFile midi;
        int format = -1;
        if (! in.openedOk() || ! midi.readFrom (in, true, &format))
            return r;
        r.format = (short) format;
        r.tracks = midi.getNumTracks();
        r.ticksPerQuarter = midi.getTimeFormat();
        if (r.tracks > 0)
            r.track = *midi.getTrack (0);
        return r;
    }

    // Note numbers of the note-ons at exactly this tick, in track order; the comparison is exact,
    // so callers pass the tick a chord starts on.
    std::vector<int> noteOnsAt (const juce::MidiMessageSequence& track, double tick)
    {
        std::vector<int> notes;
        for (const auto* e : track)
            if (e->message.isNoteOn() && e->message.getTimeStamp() == tick)
                notes.push_back (e->message.getNoteNumber());
        return notes;
    }

    // The C major scale's pitch classes, given as the key to every buildTrack call.
    const KeyScaleInfo cMajorKey { { 0, 2, 4, 5, 7, 9, 11 }, 0 };
}

// Each count is the fewest loops reaching 16 beats: 16 / 4 = 4, 16 / 6 rounds up to 3, 16 / 0.5 =
// 32. A 0.49-beat loop would need 33, past the cap of 32, so it gets 0, as do non-positive,
// infinite, NaN and huge loops.
TEST (ChordMapGuideFile, RepetitionsCoverAtLeastFourBars)
{
    struct Case { double loopBeats; int repetitions; };
    const Case cases[] {
        { 4.0, 4 }, { 8.0, 2 }, { 16.0, 1 }, { 32.0, 1 }, { 6.0, 3 }, { 0.5, 32 },
        // A loop that short would need more than 32 loops: no guide.
        { 0.49, 0 }, { 1.0e-9, 0 },
        { 0.0, 0 }, { -4.0, 0 }, { std::numeric_limits<double>::infinity(), 0 }, { std::nan (""), 0 },
        { 1.0e12, 0 },  // ticks beyond what a file can hold
    };
    for (const auto& c : cases)
        EXPECT_EQ (ChordMapGuideFile::repetitionsFor (c.loopBeats), c.repetitions) << c.loopBeats;
}

// Each case is a two-chord loop whose second chord starts halfway. Read back it must be one format
// 1 track at 960 ticks per quarter, ending after all repetitions: one bar is 4 beats, times 4
// repetitions, times 960, giving 15360 ticks.
TEST (ChordMapGuideFile, WrittenFileHoldsTheLoopsAsAHostReadsThem)
{
    struct Case { int bars; int repetitions; };
    for (const auto& c : { Case { 1, 4 }, Case { 2, 2 }, Case { 4, 1 }, Case { 8, 1 } })
    {
        SCOPED_TRACE (juce::String (c.bars) + " bars");
        const auto loopBeats = 4.0 * c.bars;
        ChordProgression p;
        p.segments = { chord (0.0, loopBeats / 2, { 0, 4, 7 }, 0), chord (loopBeats / 2, loopBeats, { 7, 11, 2 }, 7) };
        p.totalBeats = loopBeats;

        TemporaryFolder folder;
        const auto file = ChordMapGuideFile::write (ChordMapGuideFile::buildTrack (p, KorvaniMidiFxProcessor::Chord, cMajorKey),
                                                    folder.getFile());
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (file.getFileName(), "Korvani Chord Map Guide.mid");

        const auto r = readBack (file);
        EXPECT_EQ (r.format, 1);
        EXPECT_EQ (r.tracks, 1);
        EXPECT_EQ (r.ticksPerQuarter, 960);

        const auto& track = r.track;
        const auto lastTick = c.repetitions * loopBeats * 960;
        EXPECT_DOUBLE_EQ (track.getEndTime(), lastTick);
        for (int k = 0; k < c.repetitions; ++k)
        {
            // Both chords must sound in every repetition: at the loop's start and k + 0.5 loops
            // in.
            EXPECT_FALSE (noteOnsAt (track, k * loopBeats * 960).empty()) << "loop " << k;
            EXPECT_FALSE (noteOnsAt (track, (k + 0.5) * loopBeats * 960).empty()) << "loop " << k;
        }

        int ons = 0, offs = 0;
        for (const auto* e : track)
        {
            const auto& m = e->message;
            if (m.isNoteOn())
            {
                ++ons;
                EXPECT_EQ (m.getChannel(), 1);
                EXPECT_EQ (m.getVelocity(), 100);
                // Every note-on must have found a matching note-off, so no note is left hanging in
                // a host.
                ASSERT_NE (e->noteOffObject, nullptr);
            }
            else if (m.isNoteOff())
            {
                ++offs;
                // Note-offs must be true note-off messages on channel 1 (status 0x80) with release
                // velocity 0, not note-ons of zero velocity.
                EXPECT_EQ (m.getRawData()[0], 0x80);
                EXPECT_EQ (m.getRawData()[2], 0);
            }
            else
            {
                // Besides notes, only the end-of-track marker of the written file may appear.
                EXPECT_TRUE (m.isEndOfTrackMetaEvent()) << "unexpected event";
            }
        }
        EXPECT_EQ (ons, offs);
        EXPECT_GT (ons, 0);
    }
}

// C E G from 24 to 119 gives eight each of C, E and G, 24 notes; with bass E the lowest C (24) is
// dropped, 23; A C E from 21 gives nine As, 25; Root mode keeps only the eight Cs.
TEST (ChordMapGuideFile, ChordNotesRunFromTheBassToNote119)
{
    struct Case { std::vector<int> pcs; int root; int mode; int lowest; int count; };
    const Case cases[] {
        { { 0, 4, 7 }, 0, KorvaniMidiFxProcessor::Chord, 24, 24 },  // C E G from 24 to 115
        { { 0, 4, 7 }, 4, KorvaniMidiFxProcessor::Chord, 28, 23 },  // bass E: from 28
        { { 0, 4, 7 }, -1, KorvaniMidiFxProcessor::Chord, 24, 24 }, // no bass: from 21 upwards
        { { 9, 0, 4 }, 9, KorvaniMidiFxProcessor::Chord, 21, 25 },
        { { 0, 4, 7 }, 0, KorvaniMidiFxProcessor::Root, 24, 8 },    // root snap: every C
    };
    for (const auto& c : cases)
    {
        const auto track = ChordMapGuideFile::buildTrack (oneChord (16.0, c.pcs, c.root), c.mode, cMajorKey);
        const auto notes = noteOnsAt (track, 0.0);
        ASSERT_FALSE (notes.empty());
        EXPECT_EQ (notes.front(), c.lowest);
        EXPECT_EQ ((int) notes.size(), c.count);
        EXPECT_LE (notes.back(), 119);
        for (const auto n : notes)
            EXPECT_NE (std::find (c.pcs.begin(), c.pcs.end(), n % 12), c.pcs.end()) << n;
        EXPECT_TRUE (std::is_sorted (notes.begin(), notes.end()));
    }
}

// The old chord's note-offs and the new chord's note-ons share tick 8 * 960; every note-off there
// must come first, so a pitch held into the next chord is not ended just after it restarts.
TEST (ChordMapGuideFile, AtAChordChangeTheOldNotesEndBeforeTheNewOnesStart)
{
    ChordProgression p;
    p.segments = { chord (0, 8, { 0, 4, 7 }, 0), chord (8, 16, { 0, 5, 9 }, 5) };
    p.totalBeats = 16;
    TemporaryFolder folder;
    const auto file = ChordMapGuideFile::write (ChordMapGuideFile::buildTrack (p, 0, cMajorKey), folder.getFile());
    const auto r = readBack (file);

    auto seenOnAtChange = false;
    for (const auto* e : r.track)
    {
        if (e->message.getTimeStamp() != 8 * 960)
            continue;
        if (e->message.isNoteOn())
            seenOnAtChange = true;
        else if (e->message.isNoteOff())
        {
            EXPECT_FALSE (seenOnAtChange) << "a note-off after a note-on at the change";
        }
    }
    EXPECT_TRUE (seenOnAtChange);
}

// A 100000-byte file already holds the guide's name; afterwards its size must equal the same track
// serialised fresh into memory, so none of the old bytes survive past the new content.
TEST (ChordMapGuideFile, AnEarlierLargerFileIsReplacedNotAppendedTo)
{
    TemporaryFolder folder;
    const auto target = folder.getChildFile (ChordMapGuideFile::kFileName);
    juce::MemoryBlock junk (100000, true);
    ASSERT_TRUE (target.replaceWithData (junk.getData(), junk.getSize()));

    const auto track = ChordMapGuideFile::buildTrack (oneChord (16.0), 0, cMajorKey);
    const auto file = ChordMapGuideFile::write (track, folder.getFile());
    ASSERT_EQ (file, target);

    juce::MidiFile expected;
    expected.setTicksPerQuarterNote (960);
    expected.addTrack (track);
    juce::MemoryOutputStream bytes;
    expected.writeTo (bytes, 1);
    EXPECT_EQ ((size_t) file.getSize(), bytes.getDataSize());
    EXPECT_EQ (readBack (file).track.getNumEvents(), track.getNumEvents() + 1); // with the end of the track
}

// write answers with an empty File when the folder is a plain file, when a folder takes the
// guide's name, or when the folder is itself the empty File.
TEST (ChordMapGuideFile, AFailedWriteGivesNoFile)
{
    TemporaryFolder folder;
    const auto track = ChordMapGuideFile::buildTrack (oneChord (16.0), 0, cMajorKey);

    // The folder is a file: nothing can be written under it.
    const auto notAFolder = folder.getChildFile ("plain-file");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));
    EXPECT_EQ (ChordMapGuideFile::write (track, notAFolder), juce::File());

    // The guide's name is taken by a folder.
    ASSERT_TRUE (folder.getChildFile (ChordMapGuideFile::kFileName).createDirectory().wasOk());
    EXPECT_EQ (ChordMapGuideFile::write (track, folder.getFile()), juce::File());

    EXPECT_EQ (ChordMapGuideFile::write (track, juce::File()), juce::File());
}

// Loops that repetitionsFor refuses, such as 0.25 beats needing 64 loops, yield a track with no
// events at all.
TEST (ChordMapGuideFile, RefusedLoopsGiveAnEmptyTrack)
{
    for (const auto loop : { 0.25, 0.0, std::numeric_limits<double>::infinity(), std::nan ("") })
        EXPECT_EQ (ChordMapGuideFile::buildTrack (oneChord (loop), 0, cMajorKey).getNumEvents(), 0) << loop;
}
