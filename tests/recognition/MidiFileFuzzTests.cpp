/*
 * Stress-tests the MIDI reader and the chord analysis with damaged and extreme input. The long
 * fuzz test starts each case from one of two well-formed songs or from random track bodies behind
 * valid chunk headers. It applies one to four random mutations, then reads the bytes. Each file
 * must either be refused with a message, or give at most kMaxNotes notes whose analysis passes
 * expectSane. Every case also runs under a per-case and an overall time budget. Two timed tests
 * follow: one feeds the reader the densest track the event limit allows, the other feeds the
 * analyser the largest note list it accepts.
 */
#include "recognition/MidiFileNotes.h"
#include "support/MidiFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using MidiFixtures::Bytes;

namespace
{
    using Clock = std::chrono::steady_clock;

    // Uses the steady clock so the budgets measure elapsed time even if the system clock is
    // adjusted mid-run.
    double secondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double> (Clock::now() - start).count();
    }

    /** A multi-track song with everything a real file carries: tempo, time
        signature, names, controllers, pitch bend, sysex and notes. */
    Bytes richSong()
    {
        // This track holds only meta events, so the reader must step over tempo, time signature
        // and text without producing any note.
        juce::MidiMessageSequence conductor;
        conductor.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
        conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
        conductor.addEvent (juce::MidiMessage::textMetaEvent (3, "Song"), 0.0);

        juce::MidiMessageSequence keys;
        // Each row is one bar's three-note chord. It is struck at bar * 1920 ticks and released
        // 1800 ticks later, 120 ticks before the next bar starts.
        const int chords[4][3] = { { 60, 64, 67 }, { 55, 59, 62 }, { 57, 60, 64 }, { 53, 57, 60 } };
        for (int bar = 0; bar < 4; ++bar)
        {
            for (const auto n : chords[bar])
            {
                keys.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 90), bar * 1920.0);
                keys.addEvent (juce::MidiMessage::noteOff (1, n), bar * 1920.0 + 1800.0);
            }
            // A controller and a pitch-wheel event fall between each bar's note-on and note-off,
            // so the reader must skip them without ending any note.
            keys.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), bar * 1920.0 + 10.0);
            keys.addEvent (juce::MidiMessage::pitchWheel (1, 9000), bar * 1920.0 + 500.0);
        }

        const juce::uint8 sysex[] = { 0x43, 0x10, 0x4c, 0x00, 0x00, 0x7e, 0x00 };
        // A sysex at tick 5 puts a length-prefixed event in the middle of the note track.
        keys.addEvent (juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex)), 5.0);

        // Sixteen channel-10 note-ons, 480 ticks apart, alternating between two keys and never
        // released.
        juce::MidiMessageSequence drums;
        for (int beat = 0; beat < 16; ++beat)
            drums.addEvent (juce::MidiMessage::noteOn (10, beat % 2 == 0 ? 36 : 38, (juce::uint8) 100), beat * 480.0);

        return MidiFixtures::toBytes (MidiFixtures::midiFile ({ conductor, keys, drums }));
    }

    /** A single-track file written by hand, with running status. */
    Bytes runningStatusSong()
    {
        // The header arguments are format 0, one track and 96 ticks per quarter note; the track
        // body is written byte by byte rather than through JUCE.
        return MidiFixtures::concat ({ MidiFixtures::header (0, 1, 96),
                                       MidiFixtures::chunk ("MTrk", { 0x00, 0x90, 0x30, 0x50, 0x00, 0x34, 0x50, 0x00, 0x37, 0x50,
                                                                      0x83, 0x00, 0x30, 0x00, 0x00, 0x34, 0x00, 0x00, 0x37, 0x00,
                                                                      0x00, 0xff, 0x2f, 0x00 }) });
    }

    /** A file whose tracks are random bytes behind valid chunk headers. */
    Bytes randomTracks (juce::Random& random)
    {
        // nextInt with a range excludes its end, so this gives one to three tracks and a division
        // from 1 to 0x7ffe. The division therefore always stays a positive tick count.
        const auto numTracks = random.nextInt ({ 1, 4 });
        auto bytes = MidiFixtures::header (1, (std::uint32_t) numTracks, (std::uint32_t) random.nextInt ({ 1, 0x7fff }));

        for (int t = 0; t < numTracks; ++t)
        {
            // Bodies run from 0 to 299 random bytes; only the chunk framing around them is valid.
            Bytes body ((size_t) random.nextInt (300));
            for (auto& b : body)
                b = (std::uint8_t) random.nextInt (256);

            const auto track = MidiFixtures::chunk ("MTrk", body);
            bytes.insert (bytes.end(), track.begin(), track.end());
        }

        return bytes;
    }

    size_t randomPosition (juce::Random& random, const Bytes& bytes)
    {
        // Returns an index in [0, size), or 0 for an empty buffer. A cut through this position
        // therefore always shortens a non-empty buffer.
        return bytes.empty() ? 0 : (size_t) random.nextInt ((int) bytes.size());
    }

    void writeBigEndian (Bytes& bytes, size_t position, std::uint32_t value)
    {
        // Writes most significant byte first and stops at the end of the buffer, so a value placed
        // near the end is truncated rather than growing it. For example, 0x0fffffff written two
        // bytes before the end stores only 0x0f, 0xff.
        for (size_t i = 0; i < 4 && position + i < bytes.size(); ++i)
            bytes[position + i] = (std::uint8_t) (value >> (24 - 8 * i));
    }

    /** Positions of the length fields that follow chunk ids. */
    std::vector<size_t> lengthFields (const Bytes& bytes)
    {
        std::vector<size_t> positions;
        // The check i + 8 <= size ensures both the 4-byte id and the 4-byte length fit. Matches
        // are found anywhere, including inside track data, and i + 4 is where the length field
        // starts.
        for (size_t i = 0; i + 8 <= bytes.size(); ++i)
            if (bytes[i] == 'M' && bytes[i + 1] == 'T' && (bytes[i + 2] == 'r' || bytes[i + 2] == 'h'))
                positions.push_back (i + 4);
        return positions;
    }

    void mutate (Bytes& bytes, juce::Random& random)
    {
        // Six values covering the unsigned and signed 32-bit extremes and zero; every use picks
        // one with nextInt (6).
        static const std::uint32_t hugeValues[] = { 0xffffffffu, 0x7fffffffu, 0x80000000u, 0x0fffffffu, 0x00ffffffu, 0 };

        // Nine outcomes, 0 to 8, so 8 falls through to the default case.
        switch (random.nextInt (9))
        {
            case 0:   // flip a bit
                if (! bytes.empty())
                    bytes[randomPosition (random, bytes)] ^= (std::uint8_t) (1u << random.nextInt (8));
                break;

            case 1:   // cut short
                bytes.resize (randomPosition (random, bytes));
                break;

            case 2:   // insert random bytes
            {
                Bytes inserted ((size_t) random.nextInt ({ 1, 17 }));
                for (auto& b : inserted)
                    b = (std::uint8_t) random.nextInt (256);
                bytes.insert (bytes.begin() + (std::ptrdiff_t) randomPosition (random, bytes), inserted.begin(), inserted.end());
                break;
            }

            case 3:   // an absurd chunk length
            {
                const auto fields = lengthFields (bytes);
                // Half the time one of the extreme values is used, otherwise any int from
                // nextInt() reinterpreted as unsigned.
                const auto value = random.nextBool() ? hugeValues[random.nextInt (6)] : (std::uint32_t) random.nextInt();
                if (! fields.empty())
                    writeBigEndian (bytes, fields[(size_t) random.nextInt ((int) fields.size())], value);
                break;
            }

            case 4:   // absurd track count or time division
                // In a standard header the big-endian 16-bit track count sits at offset 10 and the
                // division at offset 12, so 14 bytes must exist. Only the low 16 bits of the value
                // are stored: 0x80000000 writes 0x00 0x00.
                if (bytes.size() >= 14)
                {
                    const auto field = random.nextBool() ? 10u : 12u;
                    const auto value = (std::uint32_t) (random.nextBool() ? hugeValues[random.nextInt (6)] : (std::uint32_t) random.nextInt (0x10000));
                    bytes[field] = (std::uint8_t) (value >> 8);
                    bytes[field + 1] = (std::uint8_t) value;
                }
                break;

            case 5:   // a status, sysex, meta or end-of-exclusive byte somewhere
            {
                // Each element is one byte, so sizeof gives the count of choices.
                const std::uint8_t statuses[] = { 0x80, 0x90, 0xa0, 0xb0, 0xc0, 0xe0, 0xf0, 0xf7, 0xff, 0x7f };
                if (! bytes.empty())
                    bytes[randomPosition (random, bytes)] = statuses[random.nextInt ((int) sizeof (statuses))];
                break;
            }

            case 6:   // repeat a slice
            {
                if (bytes.size() < 2)
                    break;
                const auto start = randomPosition (random, bytes);
                // The length is 1 to 63, clipped to what remains after start. The slice is copied
                // out before inserting because insertion may reallocate and invalidate iterators
                // into bytes.
                const auto length = std::min (bytes.size() - start, (size_t) random.nextInt ({ 1, 64 }));
                const Bytes slice (bytes.begin() + (std::ptrdiff_t) start, bytes.begin() + (std::ptrdiff_t) (start + length));
                bytes.insert (bytes.begin() + (std::ptrdiff_t) randomPosition (random, bytes), slice.begin(), slice.end());
                break;
            }

            case 7:   // overwrite four bytes with a huge number (variable-length or otherwise)
                writeBigEndian (bytes, randomPosition (random, bytes), hugeValues[random.nextInt (6)]);
                break;

            default:  // random bytes after a valid header
                // Keeps the first 22 bytes, a 14-byte header plus an 8-byte track chunk header,
                // and replaces about one later byte in four. Files of 15 to 22 bytes pass through
                // unchanged.
                if (bytes.size() > 14)
                    for (auto i = (size_t) 22; i < bytes.size(); ++i)
                        if (random.nextInt (4) == 0)
                            bytes[i] = (std::uint8_t) random.nextInt (256);
                break;
        }
    }

    // A refusal must carry a message. A success must give one to eight chords of one to six notes
    // each, with the last chord ending exactly at bars * 4 beats.
    void expectSane (const MidiChordImport::Result& result)
    {
        if (! result.success)
        {
            EXPECT_FALSE (result.message.isEmpty());
            return;
        }

        // ASSERT rather than EXPECT, so back() below is never reached on an empty list.
        ASSERT_FALSE (result.chords.empty());
        EXPECT_LE (result.chords.size(), 8u);
        EXPECT_EQ (result.chords.back().endBeat, result.bars * 4.0);
        for (const auto& chord : result.chords)
        {
            EXPECT_FALSE (chord.notes.empty());
            EXPECT_LE (chord.notes.size(), 6u);
        }
    }
}

TEST (MidiFileNotesSlow, MutatedFilesAreRefusedOrReadNeverCrashingOrHanging)
{
    // A fixed seed replays the same cases on every run, so a reported case number reproduces the
    // failure.
    juce::Random random (0x6b6f7276);
    const std::vector<Bytes> seeds { richSong(), runningStatusSong() };

    const auto started = Clock::now();
    const auto timeBudgetSeconds = 20.0;
    auto slowestCase = 0.0;
    auto cases = 0, read = 0;

    // Stops at 200000 cases or after 20 seconds, whichever comes first.
    for (; cases < 200000 && secondsSince (started) < timeBudgetSeconds; ++cases)
    {
        // One case in eight starts from random tracks; the rest start from a copy of a seed song.
        auto bytes = random.nextInt (8) == 0 ? randomTracks (random) : seeds[(size_t) random.nextInt ((int) seeds.size())];
        // m starts at 1 to 4 and the post-decrement test runs the body exactly m times.
        for (int m = random.nextInt ({ 1, 5 }); --m >= 0;)
            mutate (bytes, random);

        // The per-case time covers reading, analysis and the checks, since it is measured only
        // after expectSane.
        const auto caseStarted = Clock::now();
        const auto reading = MidiFileNotes::fromData (bytes.data(), bytes.size(), "fuzz.mid");

        if (reading.wasRead)
        {
            ++read;
            EXPECT_LE ((int) reading.notes.size(), MidiFileNotes::kMaxNotes);
            expectSane (MidiChordImport::analyseNotes (reading.notes));
        }
        else
        {
            EXPECT_FALSE (reading.failure.success);
            EXPECT_FALSE (reading.failure.message.isEmpty());
        }

        slowestCase = std::max (slowestCase, secondsSince (caseStarted));

        // HasFailure stays true for the rest of the test, so the first failing case ends the loop
        // and reports its number and size.
        if (testing::Test::HasFailure())
            FAIL() << "case " << cases << " (" << bytes.size() << " bytes)";
    }

    // These floors make sure the fuzzing meant something: enough cases fit the budget, and more
    // than one in twenty files survived to be analysed.
    EXPECT_GT (cases, 2000) << "too slow to fuzz";
    EXPECT_GT (read, cases / 20) << "the mutations should leave some files readable";
    EXPECT_LT (slowestCase, 1.0) << "one file took too long";
}

TEST (MidiFileNotesSlow, DensestFilesStayWithinBounds)
{
    // The most notes a file may give, on one key without a note-off: the
    // case that makes naive note-off matching quadratic.
    Bytes track { 0x00, 0x90, 0x3c, 0x64 };
    // Only the first event carries a status byte. Each later one adds a one-tick delta and reuses
    // it through running status, giving exactly kMaxEvents events and no end-of-track event.
    for (int i = 1; i < MidiFileNotes::kMaxEvents; ++i)
        track.insert (track.end(), { 0x01, 0x3c, 0x64 });

    const auto file = MidiFixtures::singleTrackFile (track);
    const auto started = Clock::now();
    // analyseData reads and analyses in one call, so the five-second limit covers both stages.
    const auto result = MidiFileNotes::analyseData (file.data(), file.size(), "dense.mid");

    expectSane (result);
    EXPECT_LT (secondsSince (started), 5.0);
}

TEST (ChordRecognitionSlow, HundredThousandNotesAnalyseQuickly)
{
    juce::Random random (99);
    std::vector<MidiChordImport::Note> notes;

    // kMaxNotes notes starting anywhere in the first 32 beats, each lasting under a beat, with
    // note numbers 24 to 99 and velocities 0 to 127.
    for (int i = 0; i < MidiFileNotes::kMaxNotes; ++i)
    {
        const auto start = random.nextDouble() * 32.0;
        notes.push_back ({ start, start + random.nextDouble(), random.nextInt ({ 24, 100 }), random.nextInt (128) });
    }

    const auto started = Clock::now();
    expectSane (MidiChordImport::analyseNotes (notes));
    EXPECT_LT (secondsSince (started), 2.0);
}
