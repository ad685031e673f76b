/*
 * Tests take recording from start to end. The processor's TakeRecorder turns the notes the
 * processor sends out into beat-timed notes while the host plays, and it ends the take on a loop
 * restart, a host stop or a jump back. TakeMidiFile writes a take as a one-track file of 960 ticks
 * per beat, counted from the take's origin. The TakeRecording fixture feeds half-beat blocks to a
 * processor whose take files go to a scratch folder, and it reads each written file back through
 * JUCE. Later tests call TakeMidiFile and TakeRecorder directly, covering failed writes, two
 * threads starting and stopping takes, and the bounded queue that carries finished notes to the
 * message thread.
 */
#include "processor/recording/TakeMidiFile.h"
#include "recording/RecordingFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <csignal>
 #include <sys/resource.h>
#endif

using RecordedNote = KorvaniMidiFxProcessor::RecordedNote;

// Lets gtest print RecordedNote values when a take comparison fails.
inline std::ostream& operator<< (std::ostream& os, const RecordedNote& n)
{
    return os << "{" << n.startBeat << ".." << n.endBeat << ", note " << n.noteNumber << ", vel " << n.velocity << "}";
}

namespace
{
    struct TakeRecording : public ::testing::Test, public HalfBeatBlocks
    {
        // Each test writes its take into its own scratch folder, which is removed along with the
        // fixture.
        TakeRecording() { h.processor.setTakeFileFolder (scratch.folder); }

        ReadTakeFile writeAndReadBack()
        {
            const auto file = h.processor.writeTakeMidiFile();
            // The take always goes to this one file name in the folder.
            EXPECT_EQ (file, scratch.folder.getChildFile ("Korvani Take.mid"));
            return readTakeFile (file);
        }

        ScratchFolder scratch;
    };
}

TEST (TakeRecordingEnds, ByItselfAtALoopRestartOrAHostStopClosingHeldNotes)
{
    constexpr auto kQuarterBeat = HalfBeatBlocks::kQuarterBeat;

    struct Case { const char* why; bool loopRestarts; };
    const std::vector<Case> cases { { "loop restart", true }, { "host stop", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // A fresh fixture for each case, so the first case's take and playhead do not carry over.
        HalfBeatBlocks f;
        auto& h = f.h;
        h.playHead.ppq = 8.0;   // A minor
        h.processor.startRecording();

        // Blocks start at 8.0, 8.5 and 9.0; 64 begins a quarter beat in, at 8.25, and ends at 8.5.
        h.processAndAdvance ({ TestEvent::on (61, 90), TestEvent::on (64, 80, 1, kQuarterBeat) });  // 61 snaps to 60
        h.processAndAdvance ({ TestEvent::off (64) });
        h.processAndAdvance();                                                                  // 9.0 to 9.5

        // The fourth block either jumps back to 0.0 or stops, and the take ends there, so the 67
        // played in it is not recorded.
        if (c.loopRestarts)
            h.playHead.ppq = 0.0;
        else
            h.playHead.playing = false;

        h.processAndAdvance ({ TestEvent::on (67) });
        h.processAndAdvance ({ TestEvent::off (67) });

        EXPECT_FALSE (h.processor.isRecording());
        // 60 was still held: it ends where the last block before the restart or stop ended
        EXPECT_EQ (h.processor.getRecordedNotes(),
                   (std::vector<RecordedNote> { { 8.25, 8.5, 64, 80 }, { 8.0, 9.5, 60, 90 } }));
    }
}

TEST_F (TakeRecording, FileStartsWhereRecordingStartedSoAPauseBeforeTheFirstNoteIsKept)
{
    // Bypassed, so the test expects the keys in the file exactly as played.
    h.processor.bypassed = true;
    h.playHead.playing = false;
    h.playHead.ppq = 4.0;
    h.processor.startRecording();
    // process without advancing leaves the playhead at 4.0; this stopped block fixes the origin
    // before any note.
    h.process();                                  // stopped at 4.0: the origin

    h.playHead.playing = true;
    h.processAndAdvance();
    // Two half-beat blocks carry the playhead from 4.0 to 5.0 with nothing played.
    h.processAndAdvance();
    h.processAndAdvance ({ TestEvent::on (60, 100) });                      // 5.0
    h.processAndAdvance();
    h.processAndAdvance ({ TestEvent::off (60) });                          // 6.0
    h.processAndAdvance ({ TestEvent::on (62, 70, 1, kQuarterBeat) });      // 6.75
    h.processAndAdvance ({ TestEvent::off (62, 1, kQuarterBeat) });         // 7.25
    h.processor.stopRecording();

    const auto read = writeAndReadBack();
    ASSERT_TRUE (read.wasRead);
    EXPECT_EQ (read.timeFormat, 960);
    EXPECT_EQ (read.numTracks, 1);
    // At 960 ticks per beat from the origin 4.0, 5.0 gives 960, 6.0 gives 1920, 6.75 gives 2640
    // and 7.25 gives 3120.
    EXPECT_EQ (read.notes, (std::vector<FileNote> { { 1, 60, 100, 960.0, 1920.0 }, { 1, 62, 70, 2640.0, 3120.0 } }));
    EXPECT_EQ (read.otherEvents, 0);
    EXPECT_TRUE (read.endsWithEndOfTrack);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (scratch.folder.getChildFile ("Korvani Take.mid").loadFileAsData (bytes));
    ASSERT_GT (bytes.getSize(), 10u);
    // Bytes 8 and 9 are the header's big-endian format field, after the four-byte chunk name and
    // the four-byte length.
    EXPECT_EQ (bytes[8], 0);
    EXPECT_EQ (bytes[9], 1) << "format 1";
}

TEST_F (TakeRecording, NoteStruckAgainWithoutANoteOffBecomesTwoNotes)
{
    h.processor.spreadVoicing = false;   // 60 and 61 both sound 60 over C major
    h.processor.startRecording();

    h.processAndAdvance ({ TestEvent::on (60, 100) });
    // 61 at 0.5 + 0.25 sounds 60 again while 60 is held, so the first 60 is closed at 0.75 and a
    // second one starts there.
    h.processAndAdvance ({ TestEvent::on (61, 90, 1, kQuarterBeat) });   // 60 again at 0.75
    h.processAndAdvance ({ TestEvent::off (60) });                       // 61 still sounds 60: nothing goes out
    h.processAndAdvance ({ TestEvent::off (61) });                       // 1.5

    EXPECT_EQ (h.processor.getRecordedNotes(),
               (std::vector<RecordedNote> { { 0.0, 0.75, 60, 100 }, { 0.75, 1.5, 60, 90 } }));

    const auto read = writeAndReadBack();
    // 0.75 and 1.5 beats from origin 0.0 give 720 and 1440 ticks.
    EXPECT_EQ (read.notes, (std::vector<FileNote> { { 1, 60, 100, 0.0, 720.0 }, { 1, 60, 90, 720.0, 1440.0 } }));
}

TEST_F (TakeRecording, RecordsAtNegativePositionsDuringPreRoll)
{
    h.processor.bypassed = true;
    // A count-in before bar one: positions below zero are recorded as they are.
    h.playHead.ppq = -2.0;
    h.processor.startRecording();

    h.processAndAdvance();                                                                   // -2.0: the origin
    h.processAndAdvance ({ TestEvent::on (60) });                                            // -1.5
    h.processAndAdvance ({ TestEvent::off (60), TestEvent::on (65, 100, 1, kQuarterBeat) }); // -1.0, -0.75
    // The last block ran from -1.0 to -0.5, so going back to -2.0 is a jump back, and 65, still
    // held, is closed at -0.5.
    h.playHead.ppq = -2.0;                                                                   // count-in restarts
    h.processAndAdvance();

    EXPECT_FALSE (h.processor.isRecording()) << "a jump back below zero ends the take";
    EXPECT_EQ (h.processor.getRecordedNotes(),
               (std::vector<RecordedNote> { { -1.5, -1.0, 60, 100 }, { -0.75, -0.5, 65, 100 } }));

    const auto read = writeAndReadBack();
    // From the origin -2.0, -1.5 is 480 ticks, -1.0 is 960, -0.75 is 1200 and -0.5 is 1440.
    EXPECT_EQ (read.notes, (std::vector<FileNote> { { 1, 60, 100, 480.0, 960.0 }, { 1, 65, 100, 1200.0, 1440.0 } }));
}

TEST_F (TakeRecording, StoppingFromTheEditorDropsHeldNotesAndANewTakeForgetsThem)
{
    h.processor.bypassed = true;
    h.processor.startRecording();
    h.processAndAdvance ({ TestEvent::on (60), TestEvent::on (64) });
    h.processAndAdvance ({ TestEvent::off (64) });
    // 60 is still held here; the stop drops it instead of closing it, and its note-off in the next
    // block adds nothing.
    h.processor.stopRecording();
    h.processAndAdvance ({ TestEvent::off (60) });

    EXPECT_EQ (h.processor.getRecordedNotes(), (std::vector<RecordedNote> { { 0.0, 0.5, 64, 100 } }));

    // 67 is held across a stop and a new start: its note-off must not close
    // a note from the last take in the new one.
    h.processor.startRecording();
    // The playhead is at 1.5; 67 opens in this take, and the stop below drops it.
    h.processAndAdvance ({ TestEvent::on (67) });
    h.processor.stopRecording();
    // The newest take starts at 2.0, its origin, so 72 from 2.25 to 2.5 becomes 240 to 480 ticks.
    h.processor.startRecording();
    h.processAndAdvance ({ TestEvent::off (67), TestEvent::on (72, 100, 1, kQuarterBeat) });
    h.processAndAdvance ({ TestEvent::off (72) });

    EXPECT_EQ (h.processor.getRecordedNotes(), (std::vector<RecordedNote> { { 2.25, 2.5, 72, 100 } }));
    EXPECT_EQ (writeAndReadBack().notes, (std::vector<FileNote> { { 1, 72, 100, 240.0, 480.0 } }));
}

TEST_F (TakeRecording, WithoutAHostPositionNothingIsRecordedAndNoFileIsWritten)
{
    h.processor.bypassed = true;
    // With no ppq from the host, recording stays on but no note is kept, and writing gives an
    // empty File rather than an empty file.
    h.playHead.hasPpq = false;
    h.processor.startRecording();
    h.processAndAdvance ({ TestEvent::on (60) });
    h.processAndAdvance ({ TestEvent::off (60) });

    EXPECT_TRUE (h.processor.isRecording());
    EXPECT_TRUE (h.processor.getRecordedNotes().empty());
    EXPECT_EQ (h.processor.writeTakeMidiFile(), juce::File());
    EXPECT_FALSE (scratch.folder.getChildFile ("Korvani Take.mid").exists());
}

//==============================================================================
namespace
{
    TakeRecorder::Take threeNoteTake()
    {
        // Each note is start beat, end beat, key, velocity; velocities 0 and 200 fall outside
        // 1..127, and the origin is 0.5.
        return { { { 1.0, 2.0, 60, 100 }, { 1.5, 2.5, 64, 0 }, { 2.0, 3.0, 67, 200 } }, 0.5, true };
    }

   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    /** Lets this process write only the first few bytes of any file, as a full disk would. */
    struct FileSizeLimit
    {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // test process; only the soft limit is lowered, and the old handler and limit are kept for
        // the destructor.
        explicit FileSizeLimit (rlim_t bytes)
        {
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            getrlimit (RLIMIT_FSIZE, &previous);
            auto limited = previous;
            limited.rlim_cur = bytes;
            setrlimit (RLIMIT_FSIZE, &limited);
        }

        ~FileSizeLimit()
        {
            // Restored in reverse order: the limit is lifted before the signal goes back to its
            // old handling.
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
    };
   #endif
}

TEST (TakeMidiFile, ReplacesAnEarlierLongerTakeCompletely)
{
    ScratchFolder scratch;
    const auto target = scratch.folder.getChildFile ("Korvani Take.mid");
    // 9000 characters, far longer than a three-note take, so any leftover tail would show in the
    // byte comparison below.
    ASSERT_TRUE (target.replaceWithText (juce::String::repeatedString ("old take ", 1000)));

    const auto take = threeNoteTake();
    ASSERT_EQ (TakeMidiFile::write (take, scratch.folder), target);

    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    // Byte for byte equal to toBytes, so none of the old, longer content remains after the new
    // end.
    EXPECT_EQ (written, TakeMidiFile::toBytes (take));

    // velocities limited to 1..127, ticks from the origin at beat 0.5
    EXPECT_EQ (readTakeFile (target).notes, (std::vector<FileNote> { { 1, 60, 100, 480.0, 1440.0 },
                                                                      { 1, 64, 1, 960.0, 1920.0 },
                                                                      { 1, 67, 127, 1440.0, 2400.0 } }));
}

TEST (TakeMidiFile, NoteBeforeTheOriginMovesTheOriginBack)
{
    // A host moved backwards while stopped can place a note before the take's start.
    const TakeRecorder::Take take { { { 3.0, 4.0, 60, 100 }, { 1.0, 1.5, 62, 100 } }, 2.0, true };
    // The origin 2.0 comes after the 62 at 1.0, so the earliest start, 1.0, becomes the origin,
    // and 60 from 3.0 to 4.0 lands at 1920 to 2880 ticks.
    EXPECT_EQ (TakeMidiFile::originOf (take), 1.0);

    ScratchFolder scratch;
    EXPECT_EQ (readTakeFile (TakeMidiFile::write (take, scratch.folder)).notes,
               (std::vector<FileNote> { { 1, 62, 100, 0.0, 480.0 }, { 1, 60, 100, 1920.0, 2880.0 } }));
}

TEST (TakeMidiFile, FailedWriteGivesNoFileAndLeavesNoPartialFile)
{
    struct Case { const char* why; const char* subfolder; bool diskFull; };
    const std::vector<Case> cases {
        { "folder does not exist", "missing", false },
       #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        { "disk full part way through, replacing an old take", "", true },
       #endif
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        ScratchFolder scratch;
        // An empty subfolder means the scratch folder itself; "missing" is never created.
        const auto folder = juce::String (c.subfolder).isEmpty() ? scratch.folder : scratch.folder.getChildFile (c.subfolder);
        // An old take goes only where the folder exists; after the failed write not even this old
        // file may remain.
        if (folder.exists())
        {
            ASSERT_TRUE (folder.getChildFile ("Korvani Take.mid").replaceWithText ("an old take"));
        }

        juce::File written;
        {
           #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
            // The limit lives only for this scope, so the checks below run with the usual limit
            // back in place.
            std::unique_ptr<FileSizeLimit> limit;
            if (c.diskFull)
                limit = std::make_unique<FileSizeLimit> (30);
           #endif
            written = TakeMidiFile::write (threeNoteTake(), folder);
        }

        EXPECT_EQ (written, juce::File());
        EXPECT_FALSE (folder.getChildFile ("Korvani Take.mid").exists());
    }
}

TEST (TakeMidiFile, EmptyTakeGivesNoFile)
{
    ScratchFolder scratch;
    // A default Take has no notes; writing it gives an empty File and creates nothing.
    EXPECT_EQ (TakeMidiFile::write ({}, scratch.folder), juce::File());
    EXPECT_FALSE (scratch.folder.getChildFile ("Korvani Take.mid").exists());
}

//==============================================================================
TEST (TakeRecorderThreads, TakesStartedAndStoppedDuringPlaybackNeverHoldNotesFromAnEarlierTake)
{
    // The audio thread plays one note after another, always one open; the
    // editor keeps restarting the take. A note closed in a take must have
    // started in it.
    TakeRecorder recorder;
    std::atomic<bool> done { false };

    std::thread audio ([&]
    {
        constexpr int numSamples = 480;
        constexpr double beatsPerSample = 1.0 / 24000.0;
        juce::MidiBuffer output;
        // Reserves room for the events once, before the loop.
        output.ensureSize (64);
        auto ppq = 0.0;
        auto note = 40;

        while (! done.load())
        {
            output.clear();
            // Each block releases the note started in the block before at sample 0 and starts the
            // next one at sample 100, cycling 40 to 80, so one note is always open when the editor
            // restarts the take.
            output.addEvent (juce::MidiMessage::noteOff (1, note), 0);
            note = note == 80 ? 40 : note + 1;
            output.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 100);

            RecorderBlock block;
            block.ppq = ppq;
            block.hasPosition = true;
            block.playing = true;
            block.numSamples = numSamples;
            block.beatsPerSample = beatsPerSample;
            recorder.processBlock (output, block);
            ppq += numSamples * beatsPerSample;
        }
    });

    auto notesFromEarlierTakes = 0;
    auto notesSeen = 0;

    for (int round = 0; round < 3000; ++round)
    {
        // In two rounds of three, start is called on a take that is already recording; in the
        // rest, the take was stopped first.
        recorder.start();
        std::this_thread::yield();
        const auto take = recorder.getTake();

        for (const auto& n : take.notes)
        {
            ++notesSeen;
            // A note counts as wrong if its take has no origin, if it starts before the origin, or
            // if it has no positive length.
            if (! take.hasOrigin || n.startBeat < take.originBeat || n.endBeat <= n.startBeat)
                ++notesFromEarlierTakes;
        }

        if (round % 3 == 0)
            recorder.stop();
    }

    done.store (true);
    audio.join();

    EXPECT_EQ (notesFromEarlierTakes, 0) << "of " << notesSeen << " notes";
}

TEST (TakeRecorder, NotesWaitForTheMessageThreadInAQueueThatDrainingKeepsFromFilling)
{
    // Blocks of one note each: the queue holds kQueuedNotes finished notes.
    // Drained now and then (as the processor's poll does) the take keeps
    // every note; never drained, the notes past the queue's room are counted
    // as lost, and the take keeps the first ones.
    constexpr int kNotes = TakeRecorder::kQueuedNotes + 100;

    for (const auto drainAlong : { true, false })
    {
        SCOPED_TRACE (drainAlong ? "drained along" : "never drained");
        TakeRecorder recorder;
        recorder.start();

        juce::MidiBuffer output;
        RecorderBlock block;
        block.hasPosition = true;
        block.playing = true;
        block.numSamples = 480;
        block.beatsPerSample = 1.0 / 24000.0;

        // Each block holds one note of 240 samples, 0.01 beat, and the blocks step by 480 samples,
        // 0.02 beat.
        for (int i = 0; i < kNotes; ++i)
        {
            output.clear();
            output.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            output.addEvent (juce::MidiMessage::noteOff (1, 60), 240);
            recorder.processBlock (output, block);
            block.ppq += block.numSamples * block.beatsPerSample;

            // Drains after every thousandth note, as the processor's poll would from the message
            // thread.
            if (drainAlong && i % 1000 == 999)
                recorder.drain();
        }

        EXPECT_TRUE (recorder.hasNotes());
        const auto take = recorder.getTake();
        EXPECT_TRUE (take.hasOrigin);
        if (drainAlong)
        {
            EXPECT_EQ ((int) take.notes.size(), kNotes);
            EXPECT_EQ (recorder.getLostNotes(), 0);
        }
        else
        {
            // The origin took one place in the queue.
            EXPECT_EQ ((int) take.notes.size(), TakeRecorder::kQueuedNotes - 1);
            // With kNotes being kQueuedNotes + 100, this comes to 101 lost notes.
            EXPECT_EQ (recorder.getLostNotes(), kNotes - (TakeRecorder::kQueuedNotes - 1));
            ASSERT_FALSE (take.notes.empty());
            // The notes kept are the earliest ones: the first started at ppq 0.0.
            EXPECT_DOUBLE_EQ (take.notes.front().startBeat, 0.0);
        }
    }
}
