/*
 * Tests how the processor turns a chord recognition Result, a MIDI file on disk or a live learn
 * capture into its custom chord set. ChordImportTest sets each processor to a known pattern, loop
 * length and key and records the progression version. expectUntouched then shows that a rejected
 * import changed nothing, and expectAppliedAsCustomSet checks that an accepted Result fills the
 * custom set, the selection and the live progression slot by slot. The LearnCompletion tests feed
 * note events block by block, end the capture with the learn button or a host loop restart, and
 * complete it by an explicit call or by pumping the message loop.
 */
#include "recognition/MidiFileNotes.h"
#include "support/MessagePump.h"
#include "support/MidiFixtures.h"
#include "recording/RecordingFixtures.h"

#include <gtest/gtest.h>

#include <optional>

using MidiChordImport::Chord;
using MidiChordImport::Result;
using MidiFixtures::TrackNote;
using MidiFixtures::chord;

namespace
{
    /** The pop loop selected in the key of D at four bars, the custom set off. */
    struct ChordImportTest : public ::testing::Test
    {
        // Runs before each test, so every case starts from the same selection that expectUntouched
        // compares against.
        ChordImportTest()
        {
            // Pattern 0, a four-bar loop and key offset 2, the three values expectUntouched
            // asserts.
            selectPattern (h.processor, 0, 4, 2);
            // Saved so a test can prove that no progression rebuild happened, since an applied
            // import must change this counter.
            versionBefore = h.processor.progressionVersion.load();
        }

        juce::File writeFile (const juce::String& name, const juce::MemoryBlock& data)
        {
            const auto file = scratch.folder.getChildFile (name);
            // A failed write is reported as a test failure, but the file is still returned so the
            // case goes on and fails at the import step.
            EXPECT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
            return file;
        }

        juce::File writeFile (const juce::String& name, const MidiFixtures::Bytes& bytes)
        {
            // Copies the fixture bytes into a MemoryBlock and reuses the overload above.
            return writeFile (name, juce::MemoryBlock (bytes.data(), bytes.size()));
        }

        /** The processor is where the fixture put it. */
        void expectUntouched()
        {
            const auto selection = h.processor.getSelection();
            EXPECT_FALSE (selection.useCustomProgression);
            EXPECT_EQ (selection.currentPatternIndex, 0);
            EXPECT_EQ (selection.loopBars, 4);
            EXPECT_EQ (selection.keyOffset, 2);
            EXPECT_EQ (h.processor.getCustomChordSet(), CustomChordSet());
            // A version equal to the one saved at construction means no import rebuilt the
            // progression, even one that restored equal values.
            EXPECT_EQ (h.processor.progressionVersion.load(), versionBefore);
        }

        // Gives access to the processor and its play head, and lives as long as the test.
        ProcessorHarness h;
        // Each test writes its files here; missing.mid is never written so that opening it fails.
        ScratchFolder scratch;
        int versionBefore = 0;
    };


    // Builds a successful Result by hand, so the apply tests don't depend on the recogniser.
    Result recognised (std::vector<Chord> chords, int bars, bool truncated = false)
    {
        Result r;
        r.success = true;
        r.chords = std::move (chords);
        r.bars = bars;
        r.truncated = truncated;
        return r;
    }

    // success may be set true to model a recogniser that reports success but found no chords.
    Result failed (const juce::String& message, bool success = false)
    {
        Result r;
        r.success = success;
        r.message = message;
        return r;
    }

    /** The custom set and the selection hold exactly the recognised chords. */
    void expectAppliedAsCustomSet (const KorvaniMidiFxProcessor& processor, const Result& result)
    {
        const auto set = processor.getCustomChordSet();
        // The custom set holds at most eight chords, so nine recognised chords give eight slots
        // and the ninth is dropped.
        const auto count = std::min<int> ((int) result.chords.size(), 8);
        ASSERT_EQ (set.customChordCount, count);
        ASSERT_EQ (set.durationsBeats.size(), (size_t) count);

        for (int i = 0; i < 8; ++i)
        {
            const auto slot = (size_t) i;
            // Slots past the count must be emptied with root -1, so no chord from an earlier
            // import or pattern can survive.
            if (i < count)
            {
                EXPECT_EQ (set.customChordNotes[slot], result.chords[slot].notes) << "slot " << i;
                EXPECT_EQ (set.customChordRoots[slot], result.chords[slot].root) << "slot " << i;
                // The stored length is the chord's span: a chord from beat 6 to 8 stores 2 beats.
                EXPECT_EQ (set.durationsBeats[slot], result.chords[slot].endBeat - result.chords[slot].startBeat);
            }
            else
            {
                EXPECT_TRUE (set.customChordNotes[slot].empty());
                EXPECT_EQ (set.customChordRoots[slot], -1);
            }
        }

        // Imported timing counts as dragged, so the recognised lengths are kept instead of the
        // default layout; rotation and any remembered key are reset.
        EXPECT_TRUE (set.timingDragged);
        EXPECT_EQ (set.rotationOffset, 0);
        EXPECT_TRUE (set.rememberedKeyScale.empty());
        EXPECT_EQ (set.rememberedKeyTonic, -1);

        const auto selection = processor.getSelection();
        EXPECT_TRUE (selection.useCustomProgression);
        // The loop takes the imported bar count, not the fixture's four bars.
        EXPECT_EQ (selection.loopBars, result.bars);

        // the progression in force is the recognised one, at its absolute pitches
        const auto progression = processor.getCurrentProgressionSnapshot();
        // Only the kept chords become segments, so the nine-chord case yields eight.
        ASSERT_EQ (progression.segments.size(), (size_t) count);
        for (size_t i = 0; i < (size_t) count; ++i)
        {
            EXPECT_EQ (progression.segments[i].pitchClasses, result.chords[i].notes);
            EXPECT_EQ (progression.segments[i].startBeat, result.chords[i].startBeat);
            EXPECT_EQ (progression.segments[i].endBeat, result.chords[i].endBeat);
        }
    }
}

TEST_F (ChordImportTest, ResultsThatCannotBeAppliedNameTheSourceAndChangeNothing)
{
    // source is the name quoted in the message, either a file name or "your playing" for a learn.
    struct Case { Result result; const char* source; const char* message; };
    // kNoNotesMessage becomes "There are no notes in <source>.", an empty message or a success
    // without chords gives the "Couldn't find any chords" text, and any other message passes
    // through unchanged.
    const std::vector<Case> cases {
        { failed (MidiChordImport::kNoNotesMessage), "song.mid", "There are no notes in song.mid." },
        { failed (MidiChordImport::kNoNotesMessage), "your playing", "There are no notes in your playing." },
        { failed (""), "song.mid", "Couldn't find any chords in song.mid." },
        { failed ("", true), "song.mid", "Couldn't find any chords in song.mid." },   // success without chords
        { failed ("Couldn't open song.mid."), "song.mid", "Couldn't open song.mid." },
    };

    for (const auto& c : cases)
    {
        // All five cases run on the same processor, so a single stray change would show in
        // expectUntouched at the end.
        const auto outcome = h.processor.applyImportedChords (c.result, c.source);
        EXPECT_FALSE (outcome.success);
        EXPECT_EQ (outcome.message, c.message);
        EXPECT_EQ (outcome.chordsApplied, 0);
        // A failed outcome reports the loop length already in force, which is the fixture's four
        // bars.
        EXPECT_EQ (outcome.bars, 4);
        EXPECT_FALSE (outcome.truncated);
    }
    expectUntouched();
}

TEST_F (ChordImportTest, AppliedResultsReplaceTheCustomSetAndSayWhatWasImported)
{
    // Nine two-beat chords, one more than the set holds; chord i spans beats 2i to 2i + 2.
    std::vector<Chord> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back (chord ({ i, i + 2 }, i, i * 2.0, i * 2.0 + 2.0));

    struct Case { Result result; const char* source; const char* message; int chordsApplied; };
    // The message uses "chord" and "bar" in the singular for a count of one, and a truncated
    // Result adds "(used its first 8 bars)".
    const std::vector<Case> cases {
        { recognised ({ chord ({ 0, 4, 7 }, 0, 0.0, 4.0) }, 1), "one.mid",
          "Imported 1 chord over 1 bar from one.mid", 1 },
        { recognised ({ chord ({ 2, 5, 9 }, 2, 0.0, 6.0), chord ({ 2, 7, 11 }, 7, 6.0, 8.0) }, 2), "your playing",
          "Imported 2 chords over 2 bars from your playing", 2 },
        { recognised ({ chord ({ 1, 5, 8 }, 1, 0.0, 32.0) }, 8, true), "long.mid",
          "Imported 1 chord over 8 bars from long.mid (used its first 8 bars)", 1 },
        { recognised (nine, 8), "nine.mid", "Imported 8 chords over 8 bars from nine.mid", 8 },
    };

    // Each case replaces the set left by the case before, so expectAppliedAsCustomSet also checks
    // that no slots are left over.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        const auto outcome = h.processor.applyImportedChords (c.result, c.source);
        EXPECT_TRUE (outcome.success);
        EXPECT_EQ (outcome.message, c.message);
        EXPECT_EQ (outcome.chordsApplied, c.chordsApplied);
        EXPECT_EQ (outcome.bars, c.result.bars);
        EXPECT_EQ (outcome.truncated, c.result.truncated);
        expectAppliedAsCustomSet (h.processor, c.result);

        const auto selection = h.processor.getSelection();
        // An import switches to the custom progression but leaves the pattern and key that were
        // chosen.
        EXPECT_EQ (selection.currentPatternIndex, 0) << "the pattern selection stays";
        EXPECT_EQ (selection.keyOffset, 2) << "the key stays";
    }
}

TEST_F (ChordImportTest, FilesThatCannotBeImportedSayWhyAndChangeNothing)
{
    using namespace MidiFixtures;
    // A one-note track used in both header cases, so only the header's timing field differs
    // between them.
    const auto noteTrack = Bytes { 0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00 };
    // A header whose division the reader treats as SMPTE timing.
    const auto smpte = concat ({ header (1, 1, 0xE728), chunk ("MTrk", noteTrack) });
    // A division of zero gets the same SMPTE message as a real SMPTE header.
    const auto zeroDivision = concat ({ header (1, 1, 0), chunk ("MTrk", noteTrack) });
    const auto smpteMessage = "That MIDI file uses SMPTE timing, which Korvani can't read. "
                              "Export it again with normal (bars and beats) timing.";

    // A missing contents value means the file is never written, which is how the open failure is
    // produced.
    struct Case { const char* name; std::optional<Bytes> contents; juce::String message; };
    const std::vector<Case> cases {
        { "missing.mid", std::nullopt, "Couldn't open missing.mid." },
        { "notes.mid", Bytes { 'C', ' ', 'E', ' ', 'G', '\n' }, "notes.mid doesn't look like a MIDI file." },
        { "smpte.mid", smpte, smpteMessage },
        { "zero.mid", zeroDivision, smpteMessage },
        { "empty.mid", toBytes (midiFile ({ juce::MidiMessageSequence() })), "There are no notes in empty.mid." },
    };

    for (const auto& c : cases)
    {
        // Only cases with contents are written to the scratch folder; the rest refer to a path
        // that doesn't exist.
        const auto file = c.contents ? writeFile (c.name, *c.contents) : scratch.folder.getChildFile (c.name);
        const auto outcome = h.processor.importMidiFromFile (file);
        EXPECT_FALSE (outcome.success) << c.name;
        EXPECT_EQ (outcome.message, c.message);
    }
    // Checked once after all five failures, so none of them may have touched the selection or the
    // version.
    expectUntouched();
}

TEST_F (ChordImportTest, ImportedFileBecomesTheCustomSetAndStaysWhenAPatternIsChosen)
{
    using namespace MidiFixtures;
    // Two bars of C, a bar of F, a bar of G (480 ticks a beat), with a melody on top.
    const auto chords = trackOf ({ { 1, 48, 0, 3840 }, { 1, 52, 0, 3840 }, { 1, 55, 0, 3840 },
                                   { 1, 53, 3840, 5760 }, { 1, 57, 3840, 5760 }, { 1, 60, 3840, 5760 },
                                   { 1, 55, 5760, 7680 }, { 1, 59, 5760, 7680 }, { 1, 62, 5760, 7680 } });
    // A channel-2 melody over the chords; at 480 ticks a beat the chords end at 3840 ticks (beat
    // 8), 5760 (beat 12) and 7680 (beat 16), so the file spans four bars.
    const auto melody = trackOf ({ { 2, 72, 0, 960 }, { 2, 76, 960, 1920 }, { 2, 74, 4000, 4400 } });
    const auto file = writeFile ("progression.mid", midiFile ({ chords, melody }));

    // The analyser's own result is the reference, so the test checks that importing applies
    // exactly what analysis finds and doesn't pin the recogniser's output.
    const auto expected = MidiFileNotes::analyseFile (file);
    ASSERT_TRUE (expected.success);
    // Three chords, C, F and G, meaning the melody added none.
    ASSERT_EQ (expected.chords.size(), 3u);

    const auto outcome = h.processor.importMidiFromFile (file);
    EXPECT_TRUE (outcome.success);
    // Sixteen beats make the four bars named in the message.
    EXPECT_EQ (outcome.message, "Imported 3 chords over 4 bars from progression.mid");
    expectAppliedAsCustomSet (h.processor, expected);

    const auto imported = h.processor.getCustomChordSet();
    // Choosing a pattern leaves custom mode but must not clear the imported set, so the user can
    // switch back to it.
    h.processor.selectPattern (1);
    EXPECT_FALSE (h.processor.getSelection().useCustomProgression);
    EXPECT_EQ (h.processor.getCustomChordSet(), imported);
}

TEST_F (ChordImportTest, DrumNotesCountOnlyWhenNothingElsePlays)
{
    using namespace MidiFixtures;
    // Channel 10 notes 36, 40 and 43 have pitch classes 0, 4 and 7.
    const auto drums = trackOf ({ { 10, 36, 0, 1920 }, { 10, 40, 0, 1920 }, { 10, 43, 0, 1920 } });  // C, E, G
    // 57, 60 and 64 have pitch classes 9, 0 and 4, sorted to {0, 4, 9}.
    const auto piano = trackOf ({ { 1, 57, 0, 1920 }, { 1, 60, 0, 1920 }, { 1, 64, 0, 1920 } });    // A minor

    const auto drumsOnly = h.processor.importMidiFromFile (writeFile ("drums.mid", midiFile ({ drums })));
    EXPECT_TRUE (drumsOnly.success);
    // With nothing else playing, the drum notes alone make the chord.
    EXPECT_EQ (h.processor.getCustomChordSet().customChordNotes[0], (std::vector<int> { 0, 4, 7 }));

    const auto mixed = h.processor.importMidiFromFile (writeFile ("mixed.mid", midiFile ({ drums, piano })));
    EXPECT_TRUE (mixed.success);
    const auto fromMixed = h.processor.getCustomChordSet();

    // Imports the piano alone so the mixed result can be compared with it.
    h.processor.importMidiFromFile (writeFile ("piano.mid", midiFile ({ piano })));
    // An equal set shows that the drums were ignored once the piano played.
    EXPECT_EQ (fromMixed, h.processor.getCustomChordSet());
    EXPECT_EQ (fromMixed.customChordNotes[0], (std::vector<int> { 0, 4, 9 }));
}

//==============================================================================
namespace
{
    // Takes its harness h from HalfBeatBlocks; versionBefore is read when the fixture is built,
    // before any learn.
    struct LearnCompletion : public ::testing::Test, public HalfBeatBlocks
    {
        int versionBefore = h.processor.progressionVersion.load();
    };
}

TEST_F (LearnCompletion, WithTheHostStoppedOnlyTheLearnButtonEndsItAndTheChordsAreApplied)
{
    // With the transport stopped there is no loop to restart, so only the learn button can end the
    // capture.
    h.playHead.playing = false;
    h.playHead.ppq = 10.0;   // A minor: 55 would snap to 57
    // toggleLearn returns the new state, true when a capture starts.
    EXPECT_TRUE (h.processor.toggleLearn());
    EXPECT_TRUE (h.processor.isLearnActive());

    const auto out = h.process ({ TestEvent::on (48), TestEvent::on (52), TestEvent::on (55) });
    // While learning, notes pass through as played and are not snapped to the key.
    EXPECT_EQ (noteOnsIn (out), (std::vector<int> { 48, 52, 55 })) << "learned notes go out unsnapped";

    // Blocks with no events: the chord is held for seven blocks, then the note-offs must pass
    // through unchanged.
    for (int block = 0; block < 7; ++block)
        h.process();
    EXPECT_EQ (h.process ({ TestEvent::off (48), TestEvent::off (52), TestEvent::off (55) }),
               (std::vector<TestEvent> { TestEvent::off (48), TestEvent::off (52), TestEvent::off (55) }));
    for (int block = 0; block < 20; ++block)
        h.process();

    // Twenty more silent blocks still don't end the capture while the host is stopped.
    EXPECT_TRUE (h.processor.isLearnActive());
    // An empty message means there is nothing to complete yet.
    EXPECT_TRUE (h.processor.completeFinishedLearn().message.isEmpty()) << "nothing has finished yet";

    // The second toggle returns false and ends the capture, which completeFinishedLearn can then
    // apply.
    EXPECT_FALSE (h.processor.toggleLearn());
    EXPECT_FALSE (h.processor.isLearnActive());
    const auto outcome = h.processor.completeFinishedLearn();
    EXPECT_TRUE (outcome.success);
    EXPECT_EQ (outcome.message, "Imported 1 chord over 1 bar from your playing");
    EXPECT_EQ (h.processor.getLastLearnOutcome().message, outcome.message);
    // Notes 48, 52 and 55 give C major {0, 4, 7} with root 0, spanning beats 0 to 4, which is one
    // bar.
    expectAppliedAsCustomSet (h.processor, recognised ({ chord ({ 0, 4, 7 }, 0, 0.0, 4.0) }, 1));

    // A second call finds nothing, so one capture is applied once.
    EXPECT_TRUE (h.processor.completeFinishedLearn().message.isEmpty()) << "completed once";
}

TEST_F (LearnCompletion, LoopRestartEndsItWithTheHeldKeysIncluded)
{
    h.processor.toggleLearn();
    // 45, 48 and 52 are held with no note-off, so the chord must be taken from the keys still down
    // when the capture ends.
    h.processAndAdvance ({ TestEvent::on (45), TestEvent::on (48), TestEvent::on (52) });   // A minor, held
    while (h.playHead.ppq < 4.0)
        h.processAndAdvance();

    // Moving the play head back from beat 4 to 0 looks like a loop restart and ends the capture.
    h.playHead.ppq = 0.0;
    h.processAndAdvance();
    EXPECT_FALSE (h.processor.isLearnActive());

    const auto outcome = h.processor.completeFinishedLearn();
    EXPECT_EQ (outcome.message, "Imported 1 chord over 1 bar from your playing");
    EXPECT_EQ (h.processor.getCustomChordSet().customChordNotes[0], (std::vector<int> { 0, 4, 9 }));
    // Root 9 comes from the lowest note, 45, not from the smallest pitch class, 0.
    EXPECT_EQ (h.processor.getCustomChordSet().customChordRoots[0], 9);
}

TEST_F (LearnCompletion, PressingLearnTwiceWithoutPlayingChangesNothing)
{
    // Starts and ends a capture with one empty block between, so the capture holds no notes.
    h.processor.toggleLearn();
    h.processAndAdvance();
    h.processor.toggleLearn();

    const auto outcome = h.processor.completeFinishedLearn();
    EXPECT_FALSE (outcome.success);
    // The empty learn reports the same no-notes text as an empty file, with "your playing" as the
    // source.
    EXPECT_EQ (outcome.message, "There are no notes in your playing.");
    EXPECT_FALSE (h.processor.getSelection().useCustomProgression);
    // A failed learn leaves the progression version where the fixture found it.
    EXPECT_EQ (h.processor.progressionVersion.load(), versionBefore);
}

//==============================================================================
// The processor completes a learn by itself on the message thread, so the
// learned chords sound and are saved with no window open.

TEST_F (LearnCompletion, ALearnTheHostsLoopEndsIsAppliedWithNoWindowOpen)
{
    // The serial counts applied learn outcomes, so a jump of exactly one shows the capture was
    // applied once.
    const auto serialBefore = h.processor.getLearnOutcomeSerial();
    h.processor.startLearning();
    h.processAndAdvance ({ TestEvent::on (45), TestEvent::on (48), TestEvent::on (52) });   // A minor, held
    while (h.playHead.ppq < 4.0)
        h.processAndAdvance();
    h.playHead.ppq = 0.0;
    h.processAndAdvance();   // the loop restarts: the capture ends on the audio side
    ASSERT_FALSE (h.processor.isLearnActive());

    // No call to completeFinishedLearn is made here: the chords must appear only by pumping
    // messages, waiting at most until the given limit.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return h.processor.getSelection().useCustomProgression; }, 2000));
    EXPECT_EQ (h.processor.getCustomChordSet().customChordNotes[0], (std::vector<int> { 0, 4, 9 }));
    // The outcome stays readable after the automatic completion, with the same text a manual
    // completion would give.
    EXPECT_EQ (h.processor.getLearnOutcomeSerial(), serialBefore + 1);
    EXPECT_EQ (h.processor.getLastLearnOutcome().message, "Imported 1 chord over 1 bar from your playing");
}

TEST_F (LearnCompletion, AStopClickLandingAfterTheLoopEndedLearningKeepsWhatWasLearned)
{
    h.processor.startLearning();
    h.processAndAdvance ({ TestEvent::on (48), TestEvent::on (52), TestEvent::on (55) });   // C major, held
    while (h.playHead.ppq < 4.0)
        h.processAndAdvance();
    h.playHead.ppq = 0.0;
    h.processAndAdvance();   // ended by the host a moment before the click

    // The capture has already ended, so this stop must not act like a toggle that starts a new
    // one.
    h.processor.stopLearning();   // the button still showed "LISTENING"
    h.processAndAdvance();
    EXPECT_FALSE (h.processor.isLearnActive()) << "a stop click never starts a new capture";

    // The capture ended by the loop is still applied after the late stop.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return h.processor.getSelection().useCustomProgression; }, 2000));
    EXPECT_EQ (h.processor.getCustomChordSet().customChordNotes[0], (std::vector<int> { 0, 4, 7 }));
}

TEST_F (LearnCompletion, StartingAgainCompletesAnEndedCaptureBeforeListeningAnew)
{
    h.processor.startLearning();
    h.processAndAdvance ({ TestEvent::on (48), TestEvent::on (52), TestEvent::on (55) });
    while (h.playHead.ppq < 4.0)
        h.processAndAdvance();
    h.playHead.ppq = 0.0;
    h.processAndAdvance();
    ASSERT_FALSE (h.processor.isLearnActive());

    // no message has run since: the ended capture still waits
    h.processor.startLearning();
    EXPECT_TRUE (h.processor.isLearnActive());
    // The ended capture is applied at once by startLearning, before the next capture begins.
    EXPECT_TRUE (h.processor.getSelection().useCustomProgression);
    EXPECT_EQ (h.processor.getCustomChordSet().customChordNotes[0], (std::vector<int> { 0, 4, 7 }));

    // startLearning is not a toggle, so a second call leaves the capture running; only
    // stopLearning ends it.
    h.processor.startLearning();   // a second start while listening changes nothing
    EXPECT_TRUE (h.processor.isLearnActive());
    h.processor.stopLearning();
    EXPECT_FALSE (h.processor.isLearnActive());
}
