// The built korvani-render, run on small files the tests write.
#include "render/RenderFixtures.h"

#include "processor/PluginProcessor.h"
#include "support/ProcessorHarness.h"

#include "model/PatternLibrary.h"
#include "untrusted/AttackDocuments.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <sys/stat.h>
#include <thread>

using namespace RenderFixtures;

namespace
{
    /** C, G, Am, F in C major; at four bars each chord lasts four beats. */
    constexpr const char* kPopPattern = "1564_major_Uplifting-Emotional";

    /** Five short notes at 480 ticks a beat, none overlapping. The second
        starts 0.01 beat before the chord change at beat 4. */
    std::vector<TrackNote> fiveNoteMelody()
    {
        // Each entry is channel, note, start tick and end tick at 480 ticks a beat.
        return {
            { 1, 61, 0, 720 },       // beat 0
            { 1, 60, 1915, 2040 },   // beat 3.99
            { 1, 66, 2400, 2880 },   // beat 5
            { 1, 62, 4560, 4800 },   // beat 9.5
            { 1, 70, 6360, 7200 },   // beat 13.25
        };
    }

    // The melody's note-on ticks doubled, as the output uses 960 ticks a beat: 1915 becomes 3830
    // and 6360 becomes 12720. notes must hold at most five entries.
    std::vector<std::pair<int, int>> withTicks (const std::vector<int>& notes)
    {
        // The melody's starts at 960 ticks a beat.
        const int ticks[] = { 0, 3830, 4800, 9120, 12720 };
        std::vector<std::pair<int, int>> ons;
        for (size_t i = 0; i < notes.size(); ++i)
            ons.emplace_back (ticks[i], notes[i]);
        return ons;
    }

    bool containsText (const std::string& text, const juce::String& part)
    {
        return juce::String (text).contains (part);
    }

    bool isPipe (const juce::File& file)
    {
        struct stat info {};
        // lstat does not follow links, so a link to a pipe is not reported as a pipe here.
        return lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        // A file that cannot be read gives an empty block, which then fails to match in the byte
        // comparisons that use it.
        file.loadFileAsData (data);
        return data;
    }

    /** A note on every beat of four bars. */
    std::vector<TrackNote> noteOnEveryBeat()
    {
        std::vector<TrackNote> notes;
        for (int beat = 0; beat < 16; ++beat)
            notes.push_back ({ 1, 60 + beat % 5, beat * 480.0, beat * 480.0 + 240.0 });
        return notes;
    }
}

TEST (RenderProgram, SnapsAMelodyToTheChosenProgressionKeepingItsTiming)
{
    struct Case
    {
        const char* name;
        juce::StringArray options;
        std::vector<int> expectedNotes;
    };

    const std::vector<Case> cases {
        // C at beat 0, G from beat 4 (taken early by the look-ahead), Am at 9.5, F at 13.25.
        { "chord tones", {}, { 60, 59, 67, 60, 69 } },
        { "roots only", { "--snap", "root" }, { 60, 55, 67, 57, 65 } },
        // One bar: every beat a new chord, so beat 5, 9.5 and 13.25 all fall on G.
        { "one-bar loop", { "--loop-bars", "1" }, { 60, 60, 67, 62, 71 } },
        // In G: G, D, Em, C.
        { "key of G", { "--key", "G" }, { 62, 62, 66, 64, 72 } },
        { "bypassed", { "--bypass" }, { 61, 60, 66, 62, 70 } },
        { "shifted up a chord tone", { "--shift", "1" }, { 64, 62, 71, 64, 72 } },
    };

    TemporaryFolder folder;
    writeMelody (folder.getChildFile ("melody.mid"), fiveNoteMelody());

    // All cases share one input melody and write the same out.mid; each run replaces the previous
    // output before it is read.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto arguments = juce::StringArray { "melody.mid", "--pattern", kPopPattern, "--loop-bars", "4", "-o", "out.mid" };
        // The case's options come after the base ones, so for the one-bar case --loop-bars 1
        // follows the base 4 and the expected notes are those of the one-bar loop.
        arguments.addArray (c.options);

        const auto run = runRenderer (folder.getFile(), arguments);
        ASSERT_EQ (run.exitStatus, 0) << run.err;

        const auto midi = readMidi (folder.getChildFile ("out.mid"));
        ASSERT_TRUE (midi.readable);
        EXPECT_EQ (midi.format, 1);
        // The program writes at 960 ticks a beat, twice the input's 480, so every tick doubles.
        EXPECT_EQ (midi.ticksPerQuarterNote, 960);
        EXPECT_EQ (noteOnsOf (midi), withTicks (c.expectedNotes));

        // Every note-off follows its note at the melody's own tick.
        std::vector<int> offTicks;
        for (const auto& e : midi.events)
            if ((e.status & 0xF0) == 0x80)
                offTicks.push_back (e.tick);
        // The input's note ends doubled: 720, 2040, 2880, 4800 and 7200 become 1440, 4080, 5760,
        // 9600 and 14400, whatever the snap changed about the pitches.
        EXPECT_EQ (offTicks, (std::vector<int> { 1440, 4080, 5760, 9600, 14400 }));
    }
}

TEST (RenderProgram, SameInputGivesByteIdenticalFiles)
{
    TemporaryFolder folder;
    writeMelody (folder.getChildFile ("melody.mid"), fiveNoteMelody(), 480, 100.0);

    // One slot per run; the two runs must give byte-for-byte the same MIDI and WAV files.
    juce::MemoryBlock midi[2], wav[2];
    for (int i = 0; i < 2; ++i)
    {
        const auto run = runRenderer (folder.getFile(), { "melody.mid", "--mode", "phrygian", "--index", "4",
                                                          "-o", "out.mid", "--wav", "out.wav" });
        ASSERT_EQ (run.exitStatus, 0) << run.err;
        ASSERT_TRUE (folder.getChildFile ("out.mid").loadFileAsData (midi[i]));
        ASSERT_TRUE (folder.getChildFile ("out.wav").loadFileAsData (wav[i]));
    }

    EXPECT_EQ (midi[0], midi[1]);
    EXPECT_EQ (wav[0], wav[1]);

    // The WAV is the piano at 24 bits, as long as the melody (15 beats at the
    // file's 100 bpm, 9 s) and its 2 s tail, and it sounds.
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::MemoryInputStream (wav[0], false), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    // The last note ends at tick 7200, 15 beats at 480 a beat; at 100 bpm that is 9 seconds, and
    // the 2 second tail makes 11.
    EXPECT_NEAR ((double) reader->lengthInSamples / reader->sampleRate, 11.0, 0.05);

    juce::Range<float> levels[2];
    reader->readMaxLevels (0, reader->lengthInSamples, levels, 2);
    // Only the first channel's peak is checked, as a sign that something audible was rendered.
    EXPECT_GT (levels[0].getEnd(), 0.01f);
    EXPECT_EQ (readMidi (folder.getChildFile ("out.mid")).tempo, 100.0);
}

TEST (RenderProgram, TempoComesFromTheFileUnlessGiven)
{
    struct Case
    {
        double fileTempo;
        juce::StringArray options;
        double expectedTempo;
    };

    const std::vector<Case> cases {
        { 0.0, {}, 120.0 },
        { 90.0, {}, 90.0 },
        { 90.0, { "--tempo", "140" }, 140.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileTempo);
        TemporaryFolder folder;
        writeMelody (folder.getChildFile ("melody.mid"), fiveNoteMelody(), 480, c.fileTempo);

        auto arguments = juce::StringArray { "melody.mid", "-o", "out.mid" };
        arguments.addArray (c.options);
        const auto run = runRenderer (folder.getFile(), arguments);
        ASSERT_EQ (run.exitStatus, 0) << run.err;

        const auto midi = readMidi (folder.getChildFile ("out.mid"));
        EXPECT_NEAR (midi.tempo, c.expectedTempo, 0.01);
        // The beats stay where they were whatever the tempo.
        EXPECT_EQ (noteOnsOf (midi).back().first, 12720);
    }
}

TEST (RenderProgram, NoteHeldAtTheEndIsReleasedWhereTheTransportStops)
{
    TemporaryFolder folder;
    // An end of -1 writes no note-off, so the second note is still sounding when the melody's
    // events run out.
    writeMelody (folder.getChildFile ("melody.mid"), { { 1, 61, 0, 480 }, { 1, 64, 960, -1 } });

    // 375 samples a block at 48 kHz and 120 bpm: blocks start every 15 ticks.
    const auto run = runRenderer (folder.getFile(), { "melody.mid", "--pattern", kPopPattern, "--block-size", "375",
                                                      "-o", "out.mid" });
    ASSERT_EQ (run.exitStatus, 0) << run.err;

    const auto midi = readMidi (folder.getChildFile ("out.mid"));
    // Two events for each note: the second note's off comes from the transport stopping, not from
    // the file.
    ASSERT_EQ (midi.events.size(), 4u);
    // At two bars G starts on beat 2, so 64 is played as 62.
    EXPECT_EQ (midi.events[2], (FileEvent { 1920, 0x90, 62, 100 }));
    // 375 samples at 48 kHz is 1/64 of a 120 bpm beat, 15 ticks at 960, so the off comes one block
    // after the note-on at tick 1920.
    EXPECT_EQ (midi.events[3], (FileEvent { 1935, 0x80, 62, 0 }));
}

TEST (RenderProgram, PreviewStrumsEachChordAndHoldsItToItsEnd)
{
    struct Case
    {
        const char* snap;
        std::vector<FileEvent> firstEvents;
    };

    const std::vector<Case> cases {
        // Close position from C4, an eighth of a beat apart; the offs at beat 4 come before G's first note.
        { "chords", { { 0, 0x90, 60, 102 }, { 120, 0x90, 64, 102 }, { 240, 0x90, 67, 102 },
                      { 3840, 0x80, 60, 0 }, { 3840, 0x80, 64, 0 }, { 3840, 0x80, 67, 0 }, { 3840, 0x90, 67, 102 } } },
        // Each chord's root alone from C5.
        { "root", { { 0, 0x90, 72, 102 }, { 3840, 0x80, 72, 0 }, { 3840, 0x90, 79, 102 } } },
        // One seven-note strum of the scale held for the whole loop.
        { "key", { { 0, 0x90, 60, 102 }, { 120, 0x90, 62, 102 }, { 240, 0x90, 64, 102 }, { 360, 0x90, 65, 102 },
                   { 480, 0x90, 67, 102 }, { 600, 0x90, 69, 102 }, { 720, 0x90, 71, 102 }, { 15360, 0x80, 60, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.snap);
        TemporaryFolder folder;

        // Blocks of 375 samples start every 1/64 beat, so the strum lands on its beats exactly.
        const auto run = runRenderer (folder.getFile(), { "--preview", "--pattern", kPopPattern, "--loop-bars", "4",
                                                          "--snap", c.snap, "--block-size", "375", "-o", "preview.mid" });
        ASSERT_EQ (run.exitStatus, 0) << run.err;

        const auto midi = readMidi (folder.getChildFile ("preview.mid"));
        // Only the first events are checked exactly; the rest of the preview is covered by the
        // bound on the last tick below.
        ASSERT_GE (midi.events.size(), c.firstEvents.size());
        // The iterator is offset by a signed count, which is why the size is cast to long.
        EXPECT_EQ (std::vector<FileEvent> (midi.events.begin(), midi.events.begin() + (long) c.firstEvents.size()),
                   c.firstEvents);

        // One loop by default: everything has ended by beat 16.
        EXPECT_LE (midi.events.back().tick, 15360);
    }
}

TEST (RenderProgram, PreviewPlaysTheBarsAskedFor)
{
    TemporaryFolder folder;
    const auto run = runRenderer (folder.getFile(), { "--preview", "--pattern", kPopPattern, "--loop-bars", "1",
                                                      "--bars", "3", "--block-size", "375", "-o", "preview.mid" });
    ASSERT_EQ (run.exitStatus, 0) << run.err;

    // Four chords a bar for three bars, the last released where the transport stops.
    const auto ons = noteOnsOf (readMidi (folder.getChildFile ("preview.mid")));
    // With a one-bar loop each of the four chords lasts one beat; three bars give 12 chords of
    // three notes each, 36 note-ons.
    EXPECT_EQ (ons.size(), 36u);
    // The last event is the release at the end of bar 3: 3 bars times 4 beats times 960 ticks
    // gives 11520.
    EXPECT_EQ (readMidi (folder.getChildFile ("preview.mid")).events.back().tick, 3 * 4 * 960);
}

TEST (RenderProgram, ReportsTheLengthAskedForInBars)
{
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        const char* report;
    };

    const std::vector<Case> cases {
        // 4096-sample blocks stop the transport at 1.02 bars.
        { "one bar", { "--preview", "--bars", "1", "--block-size", "4096" }, "over 1 bar at 120 bpm" },
        { "three bars", { "--preview", "--bars", "3", "--block-size", "4096" }, "over 3 bars at 120 bpm" },
        // The melody's last note ends a sixteenth short of the bar line: 0.9375 bars.
        { "a melody that ends inside its bar", { "short.mid", "--block-size", "4096" }, "over 0.94 bars at 120 bpm" },
        // ... and one that ends 0.01 beats short of it rounds to one bar.
        { "a melody that ends just short of its bar line", { "nearly.mid" }, "over 1 bar at 120 bpm" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryFolder folder;
        // Both melodies are written in every case, though each case reads at most one of them.
        writeMelody (folder.getChildFile ("short.mid"), { { 1, 60, 0, 1800 } });
        // 1915 ticks is 3.99 beats at 480 a beat, so the note ends just before the bar line at
        // beat 4.
        writeMelody (folder.getChildFile ("nearly.mid"), { { 1, 60, 0, 1915 } });

        auto arguments = c.arguments;
        // The output option is added to every case, since the program refuses to run when there is
        // nothing to write.
        arguments.addArray ({ "-o", "out.mid" });
        const auto run = runRenderer (folder.getFile(), arguments);

        ASSERT_EQ (run.exitStatus, 0) << run.err;
        // The report goes to standard output; only the bar count and tempo part of it is checked.
        EXPECT_TRUE (containsText (run.out, c.report)) << run.out;
    }
}

namespace
{
    /** A state whose custom set is one D major chord over one bar, as a host saves it. */
    juce::MemoryBlock oneDMajorChordState()
    {
        juce::MemoryBlock frame;
        ProcessorHarness harness (PatternLibrary::builtIn());
        CustomChordSet set;
        // Pitch classes 2, 6 and 9 with root 2 make the single D major chord.
        set.customChordNotes[0] = { 2, 6, 9 };
        set.customChordRoots[0] = 2;
        set.customChordCount = 1;
        harness.processor.installCustomChordSet (set, 1);
        // The state is taken in the binary form a host stores, which the test below also turns
        // into plain XML.
        harness.processor.getStateInformation (frame);
        return frame;
    }
}

TEST (RenderProgram, RestoresASavedStateDocument)
{
    // The state saved as the host saves it and as its XML alone.
    const auto frame = oneDMajorChordState();

    // getXmlFromBinary gives null when the block is not a state frame, which would make the XML
    // case meaningless.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (frame.getData(), (int) frame.getSize());
    ASSERT_NE (xml, nullptr);

    struct Case
    {
        const char* name;
        juce::MemoryBlock contents;
        juce::StringArray extraOptions;
        std::vector<int> expectedNotes;
    };

    const std::vector<Case> cases {
        { "host frame", frame, {}, { 62, 62, 66, 62, 69 } },
        { "XML text", juce::MemoryBlock (xml->toString().toRawUTF8(), xml->toString().getNumBytesAsUTF8()), {},
          { 62, 62, 66, 62, 69 } },
        // Options given with it win: the key moves the custom chord up to E.
        { "frame and a key", frame, { "--key", "D" }, { 59, 59, 64, 64, 71 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryFolder folder;
        writeMelody (folder.getChildFile ("melody.mid"), fiveNoteMelody());
        // The state file is named on the command line with --state, so each case differs only in
        // its content and extra options.
        folder.getChildFile ("session.state").replaceWithData (c.contents.getData(), c.contents.getSize());

        auto arguments = juce::StringArray { "melody.mid", "--state", "session.state", "-o", "out.mid" };
        arguments.addArray (c.extraOptions);
        const auto run = runRenderer (folder.getFile(), arguments);
        ASSERT_EQ (run.exitStatus, 0) << run.err;

        EXPECT_EQ (noteOnsOf (readMidi (folder.getChildFile ("out.mid"))), withTicks (c.expectedNotes));
    }
}

TEST (RenderProgram, StateIsReadAsFarAsItsLimitWhateverTheFileIs)
{
    // The same one-chord state as above, expected to give the same D chord notes.
    const auto frame = oneDMajorChordState();

    // A pipe reports no size; it is read like the file it carries.
    TemporaryFolder folder;
    writeMelody (folder.getChildFile ("melody.mid"), fiveNoteMelody());
    const auto pipe = folder.getChildFile ("state.pipe");
    // A named pipe has no size the program can ask for, so it must read the state by reading until
    // the stream ends.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    std::thread writer ([&pipe, &frame]
    {
        // Opening a pipe for writing blocks until some reader opens it, so this thread waits for
        // the renderer to open the state.
        const auto fd = open (pipe.getFullPathName().toRawUTF8(), O_WRONLY);
        if (fd >= 0)
        {
            [[maybe_unused]] const auto written = write (fd, frame.getData(), frame.getSize());
            close (fd);
        }
    });

    const auto run = runRenderer (folder.getFile(), { "melody.mid", "--state", "state.pipe", "-o", "out.mid" });

    // Should the renderer not have opened the pipe, the writer is let go.
    const auto unblock = open (pipe.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    writer.join();
    // The extra read end is closed only after the join, so it stays open until the writer has
    // finished with the pipe.
    close (unblock);

    ASSERT_EQ (run.exitStatus, 0) << run.err;
    EXPECT_EQ (noteOnsOf (readMidi (folder.getChildFile ("out.mid"))), withTicks ({ 62, 62, 66, 62, 69 }));
}

TEST (RenderProgram, OutputsAreWrittenThroughLinksAndNeverReplaceAnythingButAFile)
{
    TemporaryFolder folder;
    writeMelody (folder.getChildFile ("melody.mid"), fiveNoteMelody());

    // Links, one to a file that exists and one to a file still to come:
    // each is written through and stays a link.
    const auto kept = folder.getChildFile ("renders/kept.mid");
    // create() also makes the renders folder that the links point into.
    ASSERT_TRUE (kept.create().wasOk());
    ASSERT_TRUE (juce::File::createSymbolicLink (folder.getChildFile ("latest.mid"), "renders/kept.mid", false));
    // The link targets are relative, so they are taken from the link's own folder: latest.wav
    // points at renders/new.wav, which does not yet exist.
    ASSERT_TRUE (juce::File::createSymbolicLink (folder.getChildFile ("latest.wav"), "renders/new.wav", false));

    auto run = runRenderer (folder.getFile(), { "melody.mid", "-o", "latest.mid", "--wav", "latest.wav" });
    ASSERT_EQ (run.exitStatus, 0) << run.err;
    EXPECT_TRUE (folder.getChildFile ("latest.mid").isSymbolicLink());
    EXPECT_TRUE (folder.getChildFile ("latest.wav").isSymbolicLink());
    EXPECT_EQ (noteOnsOf (readMidi (kept)).size(), 5u);
    // A canonical WAV header takes 44 bytes, so a larger file holds audio data as well.
    EXPECT_GT (folder.getChildFile ("renders/new.wav").getSize(), 44);
    // Only the two link targets are in renders: nothing else was created or left behind there
    // while writing through the links.
    EXPECT_EQ (fileNamesIn (folder.getChildFile ("renders")), juce::StringArray ({ "kept.mid", "new.wav" }));

    // A pipe, directly or behind a link, is refused before anything is rendered.
    const auto pipe = folder.getChildFile ("out.pipe");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (juce::File::createSymbolicLink (folder.getChildFile ("to-pipe.mid"), "out.pipe", false));

    // One pipe named directly as the MIDI output and one reached through a link as the WAV output;
    // both must be refused the same way.
    for (const auto& arguments : { juce::StringArray { "melody.mid", "-o", "out.pipe" },
                                   juce::StringArray { "melody.mid", "--wav", "to-pipe.mid" } })
    {
        SCOPED_TRACE (arguments.joinIntoString (" "));
        const auto before = fileNamesIn (folder.getFile());
        run = runRenderer (folder.getFile(), arguments);
        // In these tests a status of 1 goes with problems in files and 2 with problems in the
        // command line.
        EXPECT_EQ (run.exitStatus, 1);
        EXPECT_TRUE (containsText (run.err, ": it is not a regular file.")) << run.err;
        EXPECT_TRUE (isPipe (pipe));
        EXPECT_TRUE (folder.getChildFile ("to-pipe.mid").isSymbolicLink());
        // The listing check shows that the refusal happened before anything was written,
        // temporaries included.
        EXPECT_EQ (fileNamesIn (folder.getFile()), before);
    }
}

TEST (RenderProgram, OptionsThatAskForWhatTheStateHasChangeNothing)
{
    const auto library = PatternLibrary::builtIn();
    const auto patternIndex = PatternLibrary::findPatternIndex (*library, kPopPattern);
    ASSERT_GE (patternIndex, 0);

    // The pop pattern over four bars with its first chord dragged to six beats.
    juce::MemoryBlock draggedPattern;
    {
        ProcessorHarness harness (library);
        harness.processor.selectPattern (patternIndex);
        harness.processor.setLoopBars (4);
        // Moving the boundary of the first chord to beat 6 makes the state differ from the pattern
        // as first chosen.
        harness.processor.setChordBoundaryBeat (0, 6.0);
        harness.processor.getStateInformation (draggedPattern);
    }

    // Two custom chords over two bars, the first dragged to six beats.
    juce::MemoryBlock draggedCustom;
    {
        ProcessorHarness harness (library);
        CustomChordSet set;
        set.customChordNotes[0] = { 2, 6, 9 };
        set.customChordNotes[1] = { 7, 11, 2 };
        set.customChordCount = 2;
        set.durationsBeats = { 6.0, 2.0 };
        // The durations add up to eight beats, the two bars the set is installed over.
        set.timingDragged = true;
        harness.processor.installCustomChordSet (set, 2);
        harness.processor.getStateInformation (draggedCustom);
    }

    struct Case
    {
        const char* name;
        // A reference to one of the two blocks above, which outlive the cases vector in this test.
        const juce::MemoryBlock& state;
        juce::StringArray sameAsTheState;
        // Empty for the custom set, as no option chooses that progression afresh, so its undragged
        // comparison is skipped.
        juce::StringArray withoutTheDrag;   // the same progression as first chosen
    };

    const std::vector<Case> cases {
        { "the same pattern", draggedPattern, { "--pattern", kPopPattern }, { "--pattern", kPopPattern, "--loop-bars", "4" } },
        { "the same rotation", draggedPattern, { "--rotation", "0" }, { "--pattern", kPopPattern, "--loop-bars", "4" } },
        { "the same loop length", draggedPattern, { "--loop-bars", "4" }, { "--pattern", kPopPattern, "--loop-bars", "4" } },
        { "the same loop length of a custom set", draggedCustom, { "--loop-bars", "2" }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryFolder folder;
        writeMelody (folder.getChildFile ("melody.mid"), noteOnEveryBeat());
        folder.getChildFile ("session.state").replaceWithData (c.state.getData(), c.state.getSize());

        // Each render writes its own output name, so the byte blocks being compared come from
        // separate files in the same folder.
        const auto render = [&folder] (const juce::String& output, const juce::StringArray& options)
        {
            auto arguments = juce::StringArray { "melody.mid", "-o", output };
            arguments.addArray (options);
            const auto run = runRenderer (folder.getFile(), arguments);
            EXPECT_EQ (run.exitStatus, 0) << run.err;
            return bytesOf (folder.getChildFile (output));
        };

        const auto asSaved = render ("state.mid", { "--state", "session.state" });
        auto withOption = juce::StringArray { "--state", "session.state" };
        withOption.addArray (c.sameAsTheState);
        // Adding an option that names what the state already holds must give the same bytes, so it
        // must not replace the dragged timing with the pattern's own.
        EXPECT_EQ (render ("option.mid", withOption), asSaved);

        // The drag shows in what is rendered.
        if (! c.withoutTheDrag.isEmpty())
        {
            // This shows the drag does change the output, so the equality above is not true of
            // every render regardless of the drag.
            EXPECT_NE (render ("undragged.mid", c.withoutTheDrag), asSaved);
        }
    }
}

TEST (RenderProgram, BadInputGivesOneLineItsStatusAndNoOutput)
{
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        int exitStatus;
        const char* message;
    };

    const std::vector<Case> cases {
        { "missing melody", { "absent.mid", "-o", "out.mid" }, 1, "absent.mid: there is no such file." },
        { "a folder without melodies", { "sub", "-o", "out" }, 1, "There are no MIDI files (.mid or .midi) in sub." },
        { "an output folder that is a file", { "melody.mid", "--jobs", "1", "-o", "notes.txt" }, 1,
          "notes.txt: it is not a folder." },
        { "a batch with an unknown pattern", { "melody.mid", "--jobs", "1", "--pattern", "1564_major", "-o", "out" }, 2,
          "there is no pattern with the id \"1564_major\"" },
        { "not a MIDI file", { "notes.txt", "-o", "out.mid" }, 1, "notes.txt doesn't look like a MIDI file." },
        { "melody that never ends", { "/dev/zero", "-o", "out.mid" }, 1, "zero is too large to import." },
        { "SMPTE time", { "film.mid", "-o", "out.mid" }, 1, "That MIDI file uses SMPTE timing" },
        { "no notes", { "empty.mid", "-o", "out.mid" }, 1, "There are no notes in empty.mid." },
        { "a note 13 hours in", { "far.mid", "-o", "out.mid" }, 1, "far.mid would play for 13.0 hours; renders are limited to 12 hours." },
        { "unknown pattern", { "melody.mid", "--pattern", "1564_major", "-o", "out.mid" }, 2,
          "there is no pattern with the id \"1564_major\"" },
        { "row past the list", { "melody.mid", "--mode", "harmonic_minor", "--index", "42", "-o", "out.mid" }, 2,
          "--index 42 is past the end: mode harmonic_minor lists 41 patterns" },
        { "nothing listed", { "melody.mid", "--mode", "major", "--chord-count", "1", "-o", "out.mid" }, 2,
          "no pattern matches mode major with these filters" },
        { "unknown mood", { "melody.mid", "--mode", "major", "--mood", "Sinister", "-o", "out.mid" }, 2,
          "--mood Sinister is not a mood of mode major" },
        { "key out of range", { "melody.mid", "--key", "H", "-o", "out.mid" }, 2, "--key must be a note name" },
        { "loop length", { "melody.mid", "--loop-bars", "3", "-o", "out.mid" }, 2, "--loop-bars must be 1, 2, 4 or 8" },
        { "snap mode", { "melody.mid", "--snap", "scale-ish", "-o", "out.mid" }, 2, "--snap must be chords, root or key" },
        { "spread", { "melody.mid", "--spread", "maybe", "-o", "out.mid" }, 2, "--spread must be on or off" },
        { "shift", { "melody.mid", "--shift", "100", "-o", "out.mid" }, 2, "--shift must be a whole number from -99 to 99" },
        { "rotation", { "melody.mid", "--rotation", "1.5", "-o", "out.mid" }, 2, "--rotation must be a whole number" },
        { "tempo", { "melody.mid", "--tempo", "0", "-o", "out.mid" }, 2, "--tempo must be a number of beats per minute" },
        { "sample rate", { "melody.mid", "--sample-rate", "100", "-o", "out.mid" }, 2, "--sample-rate must be" },
        { "block size", { "melody.mid", "--block-size", "0", "-o", "out.mid" }, 2, "--block-size must be" },
        { "preview bars", { "--preview", "--bars", "0", "-o", "out.mid" }, 2, "--bars must be" },
        { "unknown option", { "melody.mid", "--loud", "-o", "out.mid" }, 2, "unknown option --loud" },
        { "value missing", { "melody.mid", "-o" }, 2, "-o needs a value" },
        { "no output", { "melody.mid" }, 2, "nothing to write" },
        { "output folder missing", { "melody.mid", "-o", "nowhere/out.mid" }, 1, "nowhere does not exist." },
        { "state not a state", { "melody.mid", "--state", "notes.txt", "-o", "out.mid" }, 1,
          "notes.txt is not a Korvani state document." },
        { "state that never ends", { "melody.mid", "--state", "/dev/zero", "-o", "out.mid" }, 1,
          "Couldn't read /dev/zero: it is larger than 1 MB." },
        { "state nested without end", { "melody.mid", "--state", "deep.xml", "-o", "out.mid" }, 1,
          "deep.xml is not a Korvani state document." },
        { "state with a self-referencing entity", { "melody.mid", "--state", "entity.xml", "-o", "out.mid" }, 1,
          "entity.xml is not a Korvani state document." },
        { "favourites that never end", { "--list-patterns", "--mode", "favorites", "--favorites", "/dev/zero" }, 1,
          "Couldn't read the favourites file /dev/zero." },
        { "two commands", { "--preview", "--list-patterns" }, 2, "choose one of" },
        { "chords of a missing file", { "--chords", "absent.mid" }, 1, "Couldn't open absent.mid." },
        { "chords of an empty file", { "--chords", "empty.mid" }, 1, "There are no notes in empty.mid." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryFolder folder;
        writeMelody (folder.getChildFile ("melody.mid"), fiveNoteMelody());
        writeMelody (folder.getChildFile ("empty.mid"), {});
        // 13 hours at the default 120 bpm and 480 ticks a beat: 13 * 60 minutes * 120 beats * 480
        // ticks puts the second note 13 hours in.
        writeMelody (folder.getChildFile ("far.mid"), { { 1, 60, 0, 480 }, { 1, 62, 13 * 60 * 120 * 480, 13 * 60 * 120 * 480 + 480 } });
        folder.getChildFile ("notes.txt").replaceWithText ("C E G, then A minor");
        // Elements nested 300000 deep; the program is expected to reject the document rather than
        // read it.
        folder.getChildFile ("deep.xml").replaceWithText (AttackDocuments::nestedElements (300000));
        folder.getChildFile ("entity.xml").replaceWithText (AttackDocuments::selfReferencingEntity());
        folder.getChildFile ("sub").createDirectory();
        const auto smpte = MidiFixtures::concat ({ MidiFixtures::header (1, 1, 0xe728),
                                                   MidiFixtures::chunk ("MTrk", { 0x00, 0x90, 0x3c, 0x40, 0x60, 0x80, 0x3c, 0x00,
                                                                                  0x00, 0xff, 0x2f, 0x00 }) });
        folder.getChildFile ("film.mid").replaceWithData (smpte.data(), smpte.size());
        // Every input file is in place before the listing is taken, so any file the program leaves
        // behind shows up in the comparison below.
        const auto before = fileNamesIn (folder.getFile());

        const auto run = runRenderer (folder.getFile(), c.arguments);

        EXPECT_EQ (run.exitStatus, c.exitStatus);
        // Every error line starts with the program's name followed by a colon and a space.
        EXPECT_TRUE (juce::String (run.err).startsWith ("korvani-render: ")) << run.err;
        EXPECT_TRUE (containsText (run.err, c.message)) << run.err;
        // trimEnd drops the final newline, so any newline still found means the message ran over
        // more than one line.
        EXPECT_EQ (juce::String (run.err).trimEnd().indexOfChar ('\n'), -1) << "one line: " << run.err;
        // The capture files are gone after the run, so the listing must match exactly: a failed
        // run writes nothing, not even part of an output.
        EXPECT_EQ (fileNamesIn (folder.getFile()), before);
    }
}

TEST (RenderProgram, ReportsTheChordsOfAFileAsTheImportDoes)
{
    TemporaryFolder folder;
    // A bar of C major, then a bar of G major.
    writeMelody (folder.getChildFile ("chords.mid"),
                 { { 1, 48, 0, 1920 }, { 1, 52, 0, 1920 }, { 1, 55, 0, 1920 },
                   { 1, 43, 1920, 3840 }, { 1, 47, 1920, 3840 }, { 1, 50, 1920, 3840 } });

    const auto text = runRenderer (folder.getFile(), { "--chords", "chords.mid" });
    ASSERT_EQ (text.exitStatus, 0) << text.err;

    // The importer run inside a processor gives the message the program's report is expected to
    // repeat word for word.
    const auto importMessage = [&folder]
    {
        ProcessorHarness harness;
        return harness.processor.importMidiFromFile (folder.getChildFile ("chords.mid")).message;
    }();
    EXPECT_EQ (importMessage, "Imported 2 chords over 2 bars from chords.mid");

    const auto lines = juce::StringArray::fromLines (juce::String (text.out));
    EXPECT_EQ (lines[0], importMessage);
    // Start beat, end beat, two names, then the chord's pitch classes with their note names, as
    // the program lays the columns out.
    EXPECT_TRUE (lines.contains ("      0      4  C           C     0 4 7 (C E G)"));
    EXPECT_TRUE (lines.contains ("      4      8  G           G     2 7 11 (D G B)"));
    EXPECT_TRUE (lines.contains ("loop length: 2 bars"));
    EXPECT_TRUE (lines.contains ("truncated: no"));

    const auto json = runRenderer (folder.getFile(), { "--chords", "chords.mid", "--json" });
    ASSERT_EQ (json.exitStatus, 0) << json.err;
    // In JSON mode nothing goes to standard error; the whole answer is on standard output.
    EXPECT_TRUE (json.err.empty());

    const auto parsed = juce::JSON::parse (juce::String (json.out));
    EXPECT_EQ (parsed["success"], juce::var (true));
    EXPECT_EQ (parsed["message"].toString(), importMessage);
    EXPECT_EQ ((int) parsed["bars"], 2);
    EXPECT_EQ (parsed["truncated"], juce::var (false));
    ASSERT_EQ (parsed["chords"].size(), 2);
    const auto& second = parsed["chords"][1];
    EXPECT_EQ ((double) second["startBeat"], 4.0);
    EXPECT_EQ ((double) second["endBeat"], 8.0);
    EXPECT_EQ ((int) second["root"], 7);
    EXPECT_EQ (second["name"].toString(), "G");
    // The G chord's pitch classes are listed in ascending order, D G B as 2, 7, 11.
    EXPECT_EQ (juce::JSON::toString (second["pitchClasses"], true), "[2, 7, 11]");

    // The chords count from the window's start; the window starts on the bar line before the first note.
    writeMelody (folder.getChildFile ("late.mid"),
                 { { 1, 48, 7680, 9600 }, { 1, 52, 7680, 9600 }, { 1, 55, 7680, 9600 },
                   { 1, 43, 9600, 11520 }, { 1, 47, 9600, 11520 }, { 1, 50, 9600, 11520 } });
    const auto late = runRenderer (folder.getFile(), { "--chords", "late.mid", "--json" });
    ASSERT_EQ (late.exitStatus, 0) << late.err;
    const auto lateParsed = juce::JSON::parse (juce::String (late.out));
    EXPECT_EQ ((double) parsed["windowStartBeat"], 0.0);
    EXPECT_EQ ((double) lateParsed["windowStartBeat"], 16.0);
    // With chord times counted from the window's start, the late file lists exactly the same
    // chords as the first.
    EXPECT_EQ (juce::JSON::toString (lateParsed["chords"], true), juce::JSON::toString (parsed["chords"], true));

    // A failure in JSON still says why, and the status says it failed.
    writeMelody (folder.getChildFile ("empty.mid"), {});
    const auto failed = runRenderer (folder.getFile(), { "--chords", "empty.mid", "--json" });
    EXPECT_EQ (failed.exitStatus, 1);
    // Even on failure the JSON on standard output carries the message, while the status is 1.
    EXPECT_EQ (juce::JSON::parse (juce::String (failed.out))["message"].toString(), "There are no notes in empty.mid.");
}

TEST (RenderProgram, ListsPatternsWithTheBrowsersFilters)
{
    TemporaryFolder folder;

    const auto fiveNotes = runRenderer (folder.getFile(), { "--list-patterns", "--quality", "5-notes", "--json" });
    ASSERT_EQ (fiveNotes.exitStatus, 0) << fiveNotes.err;
    const auto rows = juce::JSON::parse (juce::String (fiveNotes.out));
    // The 5-notes filter gives 36 rows here, numbered from 1 in the order they are listed.
    ASSERT_EQ (rows.size(), 36);
    for (int i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ ((int) rows[i]["index"], i + 1);
        EXPECT_TRUE (rows[i]["label"].toString().endsWith (juce::CharPointer_UTF8 (" \xc2\xb7 5 notes")));
    }

    // The favourites mode reads the list it is given, in the browser's order, chords in the key asked for.
    folder.getChildFile ("favorites.txt").replaceWithText ("1645_major_Uplifting-Emotional\r\n"
                                                          "1564_major_Uplifting-Emotional\r\nno-such-pattern");
    const auto favorites = runRenderer (folder.getFile(), { "--list-patterns", "--mode", "favorites",
                                                            "--favorites", "favorites.txt", "--key", "D" });
    ASSERT_EQ (favorites.exitStatus, 0) << favorites.err;
    EXPECT_EQ (juce::String (favorites.out),
               "1  1564_major_Uplifting-Emotional  D | A | Bm | G\n"
               "2  1645_major_Uplifting-Emotional  D | Bm | G | A\n");
}
