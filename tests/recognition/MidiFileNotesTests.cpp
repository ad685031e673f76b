/*
 * Checks how MidiFileNotes turns bytes or files into notes measured in beats, and when it refuses
 * them. Buffers built by hand or with the MidiFixtures helpers go through fromData, fromFile,
 * analyseData and analyseFile. Each refusal must leave wasRead false, no notes, an unsuccessful
 * failure result and an exact message. Note matching is compared with JUCE's own reading in
 * referenceNotes. The tests also pin down the event, note and size limits, the drum-channel
 * fallback, how damaged tracks are read, and one end-to-end chord result.
 */
#include "recognition/MidiFileNotes.h"
#include "support/MidiFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using MidiChordImport::Note;
using MidiFixtures::Bytes;
using MidiFixtures::TrackNote;
using MidiFixtures::chunk;
using MidiFixtures::concat;
using MidiFixtures::header;
using MidiFixtures::midiFile;
using MidiFixtures::singleTrackFile;
using MidiFixtures::trackOf;
using MidiFixtures::describe;
using MidiFixtures::sameNotes;

namespace
{
    // The exact refusal text expected whenever the header's division is not a positive tick count.
    const juce::String smpteMessage ("That MIDI file uses SMPTE timing, which Korvani can't read. "
                                     "Export it again with normal (bars and beats) timing.");

    // Two overloads let tests pass either raw Bytes or the MemoryBlock that midiFile returns. The
    // default name is the one that appears in messages such as "song.mid doesn't look like a MIDI
    // file."
    MidiFileNotes::Reading read (const Bytes& bytes, const juce::String& name = "song.mid")
    {
        return MidiFileNotes::fromData (bytes.data(), bytes.size(), name);
    }

    MidiFileNotes::Reading read (const juce::MemoryBlock& block, const juce::String& name = "song.mid")
    {
        return MidiFileNotes::fromData (block.getData(), block.getSize(), name);
    }



    Bytes firstBytes (const Bytes& bytes, size_t count)
    {
        // Clamps count, so asking for more bytes than exist returns the whole buffer.
        return Bytes (bytes.begin(), bytes.begin() + (std::ptrdiff_t) std::min (count, bytes.size()));
    }

    /** A track of one event repeated: the status byte once, then running status. */
    Bytes repeatedEventTrack (std::initializer_list<std::uint8_t> firstEvent, std::initializer_list<std::uint8_t> nextEvent,
                              int count)
    {
        // firstEvent holds a delta, a status and data; each nextEvent holds a delta and data only.
        // count is the total number of events, so count 3 adds two repeats.
        Bytes track (firstEvent);
        for (int i = 1; i < count; ++i)
            track.insert (track.end(), nextEvent);
        return track;
    }

    /** The notes as read by JUCE alone, straight from the reading steps: every
        track copied, updateMatchedPairs, drum notes as a fallback. */
    std::vector<Note> referenceNotes (const juce::MemoryBlock& block)
    {
        // With false the stream does not copy the block, which is fine because block outlives the
        // stream inside this function.
        juce::MemoryInputStream stream (block, false);
        juce::MidiFile file;
        if (! file.readFrom (stream))
            return {};

        // For the metrical files these tests build, the time format is ticks per quarter note, so
        // dividing tick stamps by it gives beats.
        const auto ticks = (double) file.getTimeFormat();
        std::vector<Note> notes, drums;

        for (int t = 0; t < file.getNumTracks(); ++t)
        {
            // Copied because getTrack returns a const sequence while updateMatchedPairs rewrites
            // the note-off links.
            auto track = *file.getTrack (t);
            track.updateMatchedPairs();

            for (int i = 0; i < track.getNumEvents(); ++i)
            {
                const auto* event = track.getEventPointer (i);
                if (! event->message.isNoteOn())
                    continue;

                const auto start = event->message.getTimeStamp() / ticks;
                // A note-on with no matched note-off is given one beat, the same rule the reader
                // is tested for below.
                const auto end = event->noteOffObject != nullptr ? event->noteOffObject->message.getTimeStamp() / ticks
                                                                 : start + 1.0;
                (event->message.getChannel() == 10 ? drums : notes)
                    .push_back ({ start, end, event->message.getNoteNumber(), event->message.getVelocity() });
            }
        }

        // Channel-10 notes are returned only when no other channel produced a note.
        return notes.empty() ? drums : notes;
    }
}

TEST (MidiFileNotes, RefusesWhatIsNotAReadableMidiFile)
{
    const auto notMidi = juce::String ("song.mid doesn't look like a MIDI file.");
    const auto tooLarge = juce::String ("song.mid is too large to import.");
    const auto goodTrack = chunk ("MTrk", { 0x00, 0x90, 0x3c, 0x64, 0x60, 0x80, 0x3c, 0x00, 0x00, 0xff, 0x2f, 0x00 });

    Bytes oversized = concat ({ header (1, 1, 480), goodTrack });
    // Zero padding after a valid file makes it one byte over kMaxFileBytes. The expected message
    // shows that the size check wins over the trailing-bytes refusal.
    oversized.resize (MidiFileNotes::kMaxFileBytes + 1, 0);

    struct Case { const char* why; Bytes bytes; juce::String message; };
    const std::vector<Case> cases {
        { "nothing at all", {}, notMidi },
        { "text", { 'h', 'e', 'l', 'l', 'o', ' ', 'm', 'i', 'd', 'i' }, notMidi },
        { "header cut short", firstBytes (header (1, 1, 480), 10), notMidi },
        { "header longer than the file", concat ({ { 'M', 'T', 'h', 'd', 0xff, 0xff, 0xff, 0xff, 0, 1, 0, 1, 1, 0xe0 } }), notMidi },
        { "chunk longer than the file", concat ({ header (1, 1, 480), chunk ("MTrk", { 0x00, 0x90, 0x3c, 0x64 }, 0xfffffff0) }), notMidi },
        { "fewer tracks than announced", concat ({ header (1, 2, 480), goodTrack }), notMidi },
        { "bytes after the last track", concat ({ header (1, 1, 480), goodTrack, { 0x00, 0x01 } }), notMidi },
        { "unknown file type", concat ({ header (3, 1, 480), goodTrack }), notMidi },
        { "single-track type with two tracks", concat ({ header (0, 2, 480), goodTrack, goodTrack }), notMidi },
        { "more events than any song has",
          singleTrackFile (repeatedEventTrack ({ 0x00, 0xc0, 0x05 }, { 0x00, 0x05 }, MidiFileNotes::kMaxEvents + 1)), tooLarge },
        { "larger than any MIDI file", oversized, tooLarge },
        { "SMPTE time, 25 frames of 40 subframes", concat ({ header (1, 1, 0xe728), goodTrack }), smpteMessage },
        { "SMPTE time, 30 frames of 80 subframes", concat ({ header (1, 1, 0xe250), goodTrack }), smpteMessage },
        { "negative division", concat ({ header (1, 1, 0x8000), goodTrack }), smpteMessage },
        { "zero division", concat ({ header (1, 1, 0), goodTrack }), smpteMessage },
    };

    for (const auto& c : cases)
    {
        // Every refusal must also leave the note list and the failure's chord list empty.
        const auto reading = read (c.bytes);
        EXPECT_FALSE (reading.wasRead) << c.why;
        EXPECT_TRUE (reading.notes.empty()) << c.why;
        EXPECT_FALSE (reading.failure.success) << c.why;
        EXPECT_EQ (reading.failure.message, c.message) << c.why;
        EXPECT_TRUE (reading.failure.chords.empty()) << c.why;
    }

    // Just under the limits is still a MIDI file.
    EXPECT_TRUE (read (singleTrackFile (repeatedEventTrack ({ 0x00, 0xc0, 0x05 }, { 0x00, 0x05 },
                                                            MidiFileNotes::kMaxEvents))).wasRead);
}

TEST (MidiFileNotes, FileMessagesNameTheFile)
{
    // A fresh, nonexistent folder under the temp directory keeps earlier runs from interfering; it
    // is deleted at the end.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("korvani-midi-read", "", false);
    ASSERT_TRUE (folder.createDirectory().wasOk());

    const auto garbage = folder.getChildFile ("broken take.midi");
    garbage.replaceWithText ("not a MIDI file");

    const auto good = folder.getChildFile ("chords.mid");
    // One channel-1 note on key 60 from tick 0 to 480. The expectation below reads it back as
    // beats 0 to 1 at velocity 100, the fixtures' defaults.
    const auto goodBytes = midiFile ({ trackOf ({ { 1, 60, 0.0, 480.0 } }) });
    good.replaceWithData (goodBytes.getData(), goodBytes.getSize());

    struct Case { juce::File file; juce::String message; };
    // Messages name only the file, not its path. A directory counts as a file that can't be
    // opened.
    const std::vector<Case> cases {
        { folder.getChildFile ("missing.mid"), "Couldn't open missing.mid." },
        { folder, "Couldn't open " + folder.getFileName() + "." },
        { garbage, "broken take.midi doesn't look like a MIDI file." },
        // A device reports no size; reading stops at the limit.
        { juce::File ("/dev/zero"), "zero is too large to import." },
    };

    for (const auto& c : cases)
    {
        const auto reading = MidiFileNotes::fromFile (c.file);
        EXPECT_FALSE (reading.wasRead) << c.file.getFullPathName();
        EXPECT_EQ (reading.failure.message, c.message);
        // analyseFile must report the same message as fromFile for each failure.
        EXPECT_EQ (MidiFileNotes::analyseFile (c.file).message, c.message);
    }

    const auto reading = MidiFileNotes::fromFile (good);
    EXPECT_TRUE (reading.wasRead);
    EXPECT_TRUE (sameNotes (reading.notes, { { 0.0, 1.0, 60, 100 } })) << describe (reading.notes);

    folder.deleteRecursively();
}

TEST (MidiFileNotes, NotesInBeatsFromEveryTrackInTrackOrder)
{
    juce::MidiMessageSequence conductor;
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (250000), 0.0);      // tempo does not change beats
    conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (3, 4), 0.0);

    // At 96 ticks per beat, ticks 192 and 480 give beats 2 and 5, and 48 and 1248 give 0.5 and 13.
    // Within a track notes come in time order, and tracks keep file order.
    const auto file = midiFile ({ conductor,
                                  trackOf ({ { 2, 64, 192.0, 480.0, 64 }, { 2, 67, 0.0, 96.0, 127 } }),
                                  trackOf ({ { 1, 48, 48.0, 1248.0, 1 } }) },
                                96);

    const auto reading = read (file);

    ASSERT_TRUE (reading.wasRead);
    EXPECT_TRUE (sameNotes (reading.notes, { { 0.0, 1.0, 67, 127 }, { 2.0, 5.0, 64, 64 }, { 0.5, 13.0, 48, 1 } }))
        << describe (reading.notes);
}

TEST (MidiFileNotes, NoteEndsAtTheNextNoteEventOfItsKeyOrLastsABeat)
{
    using juce::MidiMessage;
    // Events are placed at raw ticks. The expected beats show 480 ticks per beat, so tick 240
    // becomes beat 0.5.
    struct Event { double tick; MidiMessage message; };
    struct Case { const char* why; std::vector<Event> events; std::vector<Note> expected; };

    const std::vector<Case> cases {
        { "no note-off: one beat",
          { { 240.0, MidiMessage::noteOn (1, 60, (juce::uint8) 90) } },
          { { 0.5, 1.5, 60, 90 } } },
        { "a note-on of velocity 0 is a note-off",
          { { 0.0, MidiMessage::noteOn (1, 60, (juce::uint8) 90) }, { 240.0, MidiMessage::noteOn (1, 60, (juce::uint8) 0) } },
          { { 0.0, 0.5, 60, 90 } } },
        { "a key struck again ends the note before",
          { { 0.0, MidiMessage::noteOn (1, 60, (juce::uint8) 90) }, { 480.0, MidiMessage::noteOn (1, 60, (juce::uint8) 80) },
            { 960.0, MidiMessage::noteOff (1, 60) } },
          { { 0.0, 1.0, 60, 90 }, { 1.0, 2.0, 60, 80 } } },
        { "the same key on another channel is another note",
          { { 0.0, MidiMessage::noteOn (1, 60, (juce::uint8) 90) }, { 240.0, MidiMessage::noteOff (2, 60) },
            { 720.0, MidiMessage::noteOff (1, 60) } },
          { { 0.0, 1.5, 60, 90 } } },
        { "another key's note-off does not end it; controllers are ignored",
          { { 0.0, MidiMessage::noteOn (1, 60, (juce::uint8) 90) }, { 120.0, MidiMessage::controllerEvent (1, 60, 60) },
            { 240.0, MidiMessage::noteOff (1, 61) }, { 1440.0, MidiMessage::noteOff (1, 60) } },
          { { 0.0, 3.0, 60, 90 } } },
        { "two keys, the second never released",
          { { 0.0, MidiMessage::noteOn (3, 40, (juce::uint8) 127) }, { 0.0, MidiMessage::noteOn (3, 47, (juce::uint8) 1) },
            { 960.0, MidiMessage::noteOff (3, 40) } },
          { { 0.0, 2.0, 40, 127 }, { 0.0, 1.0, 47, 1 } } },
    };

    // Each case is written as its own one-track file.
    for (const auto& c : cases)
    {
        juce::MidiMessageSequence track;
        for (const auto& e : c.events)
            track.addEvent (e.message, e.tick);

        const auto reading = read (midiFile ({ track }));
        ASSERT_TRUE (reading.wasRead) << c.why;
        EXPECT_TRUE (sameNotes (reading.notes, c.expected)) << c.why << "\n" << describe (reading.notes);
    }
}

TEST (MidiFileNotes, DrumChannelIsUsedOnlyWhenNothingElsePlays)
{
    const auto drums = trackOf ({ { 10, 36, 0.0, 240.0 }, { 10, 42, 0.0, 120.0 } });
    const auto piano = trackOf ({ { 1, 60, 480.0, 960.0 } });
    auto mixed = drums;
    // addSequence merges the piano into the drum track, so the fallback depends on channels, not
    // on which track the notes sit in.
    mixed.addSequence (piano, 0.0);

    struct Case { const char* why; std::vector<juce::MidiMessageSequence> tracks; std::vector<Note> expected; };
    const std::vector<Case> cases {
        { "only drums", { drums }, { { 0.0, 0.5, 36, 100 }, { 0.0, 0.25, 42, 100 } } },
        { "drums before piano", { drums, piano }, { { 1.0, 2.0, 60, 100 } } },
        { "drums and piano in one track", { mixed }, { { 1.0, 2.0, 60, 100 } } },
        { "no notes at all", { juce::MidiMessageSequence() }, {} },
    };

    for (const auto& c : cases)
    {
        const auto reading = read (midiFile (c.tracks));
        ASSERT_TRUE (reading.wasRead) << c.why;
        EXPECT_TRUE (sameNotes (reading.notes, c.expected)) << c.why << "\n" << describe (reading.notes);
    }
}

TEST (MidiFileNotes, MatchesNotesLikeJuceUpdateMatchedPairs)
{
    // Random tracks crowded onto a few keys and ticks, full of re-struck keys,
    // velocity-0 note-ons, stray note-offs and controllers.
    juce::Random random (777);

    for (int round = 0; round < 200; ++round)
    {
        // One to three tracks of up to 79 events on keys 60 to 62 and channels 1, 2 and 10. Ticks
        // are multiples of 60, so many events collide at 240 ticks per beat.
        std::vector<juce::MidiMessageSequence> tracks ((size_t) random.nextInt ({ 1, 4 }));

        for (auto& track : tracks)
        {
            const auto numEvents = random.nextInt (80);
            for (int i = 0; i < numEvents; ++i)
            {
                const int channels[] = { 1, 2, 10 };
                const auto channel = channels[random.nextInt (3)];
                const auto key = 60 + random.nextInt (3);
                const auto tick = 60.0 * random.nextInt (40);

                // Cases 0 and 1 both add a sounding note-on, making it twice as likely as each
                // other event kind.
                switch (random.nextInt (5))
                {
                    case 0:
                    case 1:  track.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) random.nextInt ({ 1, 128 })), tick); break;
                    case 2:  track.addEvent (juce::MidiMessage::noteOff (channel, key), tick); break;
                    case 3:  track.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) 0), tick); break;
                    default: track.addEvent (juce::MidiMessage::controllerEvent (channel, key, 1), tick); break;
                }
            }
        }

        const auto file = midiFile (tracks, 240);
        const auto reading = read (file);
        ASSERT_TRUE (reading.wasRead) << round;

        // JUCE's matching serves as the reference; on any difference both note lists are printed.
        const auto expected = referenceNotes (file);
        EXPECT_TRUE (sameNotes (reading.notes, expected))
            << "round " << round << "\nread:\n" << describe (reading.notes) << "expected:\n" << describe (expected);
    }
}

TEST (MidiFileNotes, StopsAfterTheMostNotesItReads)
{
    // kMaxNotes + 50 note-ons on one key, one tick apart, never released. Each strike ends the one
    // before, so the first note lasts one tick, 1/480 beat. Reading stops at the limit instead of
    // refusing the file.
    const auto reading = read (singleTrackFile (repeatedEventTrack ({ 0x00, 0x90, 0x3c, 0x64 }, { 0x01, 0x3c, 0x64 },
                                                                    MidiFileNotes::kMaxNotes + 50)));

    ASSERT_TRUE (reading.wasRead);
    ASSERT_EQ ((int) reading.notes.size(), MidiFileNotes::kMaxNotes);
    EXPECT_EQ (reading.notes.front().startBeat, 0.0);
    EXPECT_EQ (reading.notes.front().endBeat, 1.0 / 480.0);
}

TEST (MidiFileNotes, TheNoteLimitKeepsTheEarliestSoundingNotesOfEveryTrack)
{
    // The second track holds a C major chord for the first bar.
    const Bytes chordTrack { 0x00, 0x90, 60, 100, 0x00, 64, 100, 0x00, 67, 100,
                             0x8f, 0x00, 0x80, 60, 0, 0x00, 64, 0, 0x00, 67, 0, 0x00, 0xff, 0x2f, 0x00 };

    // The first track holds more notes than are analysed: notes of one key
    // struck again at once (each ends where it starts), or short notes
    // after the eighth bar (from beat 40 on, a tick apart).
    const auto silentNotes = repeatedEventTrack ({ 0x00, 0x90, 100, 100 }, { 0x00, 100, 100 }, MidiFileNotes::kMaxNotes + 1);
    const auto lateNotes = repeatedEventTrack ({ 0x81, 0x96, 0x00, 0x90, 100, 100 }, { 0x01, 100, 100 }, MidiFileNotes::kMaxNotes + 1);

    // Only the three chord-track notes span beats 0 to 4 exactly, so this counts how many of them
    // survived the limit.
    const auto isChordNote = [] (const Note& note)
    {
        return note.startBeat == 0.0 && note.endBeat == 4.0 && (note.noteNumber == 60 || note.noteNumber == 64 || note.noteNumber == 67);
    };

    // Both variants of the first track are run against the same chord track, each traced by its
    // label.
    for (const auto& [why, firstTrack] : { std::pair { "silent notes", silentNotes }, std::pair { "late notes", lateNotes } })
    {
        SCOPED_TRACE (why);
        const auto bytes = concat ({ header (1, 2, 480), chunk ("MTrk", firstTrack), chunk ("MTrk", chordTrack) });

        const auto reading = read (bytes);
        ASSERT_TRUE (reading.wasRead);
        EXPECT_LE ((int) reading.notes.size(), MidiFileNotes::kMaxNotes);
        // All three chord notes must be kept even though the first track alone exceeds kMaxNotes.
        // The cap therefore cannot simply take notes in track order.
        EXPECT_EQ (std::count_if (reading.notes.begin(), reading.notes.end(), isChordNote), 3);

        const auto result = MidiFileNotes::analyseData (bytes.data(), bytes.size(), "song.mid");
        ASSERT_TRUE (result.success) << result.message;
        // The first chord's pitch classes must be those of the held C, E and G.
        EXPECT_EQ (result.chords.front().notes, (std::vector<int> { 0, 4, 7 }));
    }
}

TEST (MidiFileNotes, DamagedTracksAreReadAsFarAsTheyMakeSense)
{
    // Each case gives whether the file counts as read, how many notes come out, and whether
    // analysis of the same bytes succeeds.
    struct Case { const char* why; Bytes file; bool wasRead; size_t notes; bool hasChords; };
    const std::vector<Case> cases {
        { "running status with no status byte", singleTrackFile ({ 0x00, 0x3c, 0x40, 0x00, 0x90, 0x3c, 0x40 }), true, 0, false },
        { "sysex that never ends", singleTrackFile ({ 0x00, 0xf0, 0x05, 0x01, 0x02 }), true, 0, false },
        { "meta event longer than the track", singleTrackFile ({ 0x00, 0xff, 0x01, 0x8f, 0xff, 0xff, 0x7f, 'a' }), true, 0, false },
        { "meta event cut after its type", singleTrackFile ({ 0x00, 0xff }), true, 0, false },
        { "delta time that never ends", singleTrackFile ({ 0xff, 0xff, 0xff, 0xff, 0xff, 0x90, 0x3c, 0x40 }), true, 0, false },
        { "note-on cut short: velocity 0", singleTrackFile ({ 0x00, 0x90, 0x3c }), true, 0, false },
        { "note number above 127", singleTrackFile ({ 0x00, 0x90, 0xc0, 0x40 }), true, 1, false },
        { "largest delta times",
          singleTrackFile ({ 0x8f, 0xff, 0xff, 0x7f, 0x90, 0x3c, 0x40, 0x8f, 0xff, 0xff, 0x7f, 0x80, 0x3c, 0x00 }), true, 1, true },
        { "track count read as negative, no tracks", header (1, 0xffff, 480), true, 0, false },
        { "huge track count, no tracks", header (1, 0x7fff, 480), false, 0, false },
        { "unknown chunk counted as a track", concat ({ header (1, 2, 1), chunk ("XFIH", { 1, 2, 3 }),
                                                         chunk ("MTrk", { 0x00, 0x90, 0x3c, 0x40 }) }), true, 1, true },
        { "header wrapped in RIFF", concat ({ { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D' },
                                              header (0, 1, 96), chunk ("MTrk", { 0x00, 0x90, 0x3c, 0x40 }) }), true, 1, true },
    };

    for (const auto& c : cases)
    {
        const auto reading = read (c.file);
        EXPECT_EQ (reading.wasRead, c.wasRead) << c.why;
        EXPECT_EQ (reading.notes.size(), c.notes) << c.why << "\n" << describe (reading.notes);

        // analyseData must succeed exactly when the case expects chords. This is not the same as
        // having notes: the note above 127 is read but gives none.
        const auto result = MidiFileNotes::analyseData (c.file.data(), c.file.size(), "damaged.mid");
        EXPECT_EQ (result.success, c.hasChords) << c.why << " " << result.message;
    }
}

TEST (MidiFileNotes, AnalysesAFileEndToEnd)
{
    // Three notes held for 3840 ticks at 960 per beat last four beats, one bar. Keys 48, 52 and 55
    // reduce to pitch classes 0, 4 and 7 with root 0.
    const auto cMajor = midiFile ({ trackOf ({ { 1, 48, 0.0, 3840.0 }, { 1, 52, 0.0, 3840.0 }, { 1, 55, 0.0, 3840.0 } }) }, 960);
    const auto result = MidiFileNotes::analyseData (cMajor.getData(), cMajor.getSize(), "c.mid");

    ASSERT_TRUE (result.success);
    EXPECT_EQ (result.bars, 1);
    ASSERT_EQ (result.chords.size(), 1u);
    EXPECT_EQ (result.chords[0].notes, (std::vector<int> { 0, 4, 7 }));
    EXPECT_EQ (result.chords[0].root, 0);

    // A file with one empty track is read, but analysis fails with the no-notes message.
    const auto empty = midiFile ({ juce::MidiMessageSequence() });
    const auto nothing = MidiFileNotes::analyseData (empty.getData(), empty.getSize(), "empty.mid");
    EXPECT_FALSE (nothing.success);
    EXPECT_EQ (nothing.message, juce::String ("There are no notes to work with."));

    // The SMPTE refusal message passes unchanged through analyseData.
    const auto smpte = concat ({ header (1, 1, 0xe728), chunk ("MTrk", { 0x00, 0x90, 0x3c, 0x40 }) });
    EXPECT_EQ (MidiFileNotes::analyseData (smpte.data(), smpte.size(), "film.mid").message, smpteMessage);
}
