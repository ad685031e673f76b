#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
    /** The pop loop (C, G, Am, F) with one chord per bar, host playing at beat 0. */
    struct LiveSnapping : public ::testing::Test
    {
        LiveSnapping() { selectPattern (h.processor, 0, 4); }
        ProcessorHarness h;
    };
}

TEST_F (LiveSnapping, ConstructionAppliesTheDefaultPatternOverTwoBars)
{
    ProcessorHarness fresh;
    EXPECT_EQ (fresh.processor.getSelection().currentPatternIndex, 0);
    EXPECT_EQ (fresh.processor.getSelection().loopBars, 2);
    EXPECT_DOUBLE_EQ (fresh.processor.getCurrentProgressionSnapshot().totalBeats, 8.0);
    EXPECT_EQ (fresh.processor.getCurrentKeyScaleInfo().tonic, 0);
}

TEST_F (LiveSnapping, SnapsEachModeToTheChordUnderThePlayhead)
{
    struct Case { int mode; double ppq; int input; int expected; };
    const std::vector<Case> cases {
        { KorvaniMidiFxProcessor::Chord, 0.0, 61, 60 },
        { KorvaniMidiFxProcessor::Chord, 0.0, 62, 60 },
        { KorvaniMidiFxProcessor::Chord, 0.0, 66, 67 },
        { KorvaniMidiFxProcessor::Chord, 4.5, 60, 59 },   // G major: B is nearest
        { KorvaniMidiFxProcessor::Chord, 8.0, 66, 64 },   // A minor
        { KorvaniMidiFxProcessor::Chord, 3.99, 61, 62 },  // 0.02 beats ahead is already G
        { KorvaniMidiFxProcessor::Chord, 3.97, 61, 60 },
        { KorvaniMidiFxProcessor::Key, 4.5, 61, 60 },     // the key of C ignores the chord
        { KorvaniMidiFxProcessor::Key, 4.5, 66, 65 },
        { KorvaniMidiFxProcessor::Root, 4.5, 60, 55 },    // only G
        { KorvaniMidiFxProcessor::Root, 13.0, 60, 65 },   // only F
        { KorvaniMidiFxProcessor::Chord, -1.0, 61, 60 },  // pre-roll wraps into the last bar (F: 60)
        { KorvaniMidiFxProcessor::Chord, 16.5, 66, 67 },  // second time round
    };
    for (const auto& c : cases)
    {
        h.processor.snapMode = c.mode;
        h.playHead.ppq = c.ppq;
        const auto out = h.process ({ TestEvent::on (c.input) });
        EXPECT_EQ (noteOnsIn (out), std::vector<int> { c.expected }) << "mode " << c.mode << " at " << c.ppq << " input " << c.input;
        h.process ({ TestEvent::off (c.input) });
    }
}

TEST_F (LiveSnapping, LookAheadUsesTheEventsOwnSamplePosition)
{
    h.playHead.tempo = 120.0;                                  // 48000 Hz: 24000 samples a beat
    h.playHead.ppq = 3.9;
    const auto out = h.process ({ TestEvent::on (61, 100, 1, 0), TestEvent::on (66, 100, 1, 2160) });
    // 61 at beat 3.92 still takes C; 66 at beat 3.99 takes G and snaps to 67 on sample 2160
    EXPECT_EQ (out, (std::vector<TestEvent> { TestEvent::on (60), TestEvent::on (67, 100, 1, 2160) }));
}

TEST_F (LiveSnapping, ShiftAndSpreadApplyToNewNotesOnly)
{
    h.processor.snapShift = 1;
    EXPECT_EQ (noteOnsIn (h.process ({ TestEvent::on (61) })), std::vector<int> { 64 });
    h.processor.snapShift = 0;
    EXPECT_EQ (h.process ({ TestEvent::off (61) }), std::vector<TestEvent> { TestEvent::off (64) });

    // spread on: 60, 61, 62 pressed in order take 60, 64, 67
    EXPECT_EQ (noteOnsIn (h.process ({ TestEvent::on (60), TestEvent::on (61), TestEvent::on (62) })),
               (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (h.process ({ TestEvent::off (60) }), std::vector<TestEvent> { TestEvent::off (60) });
    EXPECT_TRUE (h.processor.isOutputNoteSounding (64));
    EXPECT_TRUE (h.processor.isOutputNoteSounding (67));
    EXPECT_FALSE (h.processor.isOutputNoteSounding (60));
}

TEST_F (LiveSnapping, SpreadOffDoublesANoteAndOnlyTheLastReleaseSendsItsNoteOff)
{
    h.processor.spreadVoicing = false;
    // The second key strikes the sounding note again: a note-off goes first,
    // so no note-on ever lands on a note that is still sounding.
    EXPECT_EQ (h.process ({ TestEvent::on (60), TestEvent::on (61, 90, 1, 7) }),
               (std::vector<TestEvent> { TestEvent::on (60), TestEvent::off (60, 1, 7), TestEvent::on (60, 90, 1, 7) }));
    EXPECT_TRUE (h.process ({ TestEvent::off (60) }).empty());
    EXPECT_TRUE (h.processor.isOutputNoteSounding (60));
    EXPECT_EQ (h.process ({ TestEvent::off (61) }), std::vector<TestEvent> { TestEvent::off (60) });
    EXPECT_FALSE (h.processor.isOutputNoteSounding (60));
}

TEST_F (LiveSnapping, RepeatedNoteOnIsSwallowedAndSoIsItsNoteOff)
{
    EXPECT_EQ (noteOnsIn (h.process ({ TestEvent::on (61) })), std::vector<int> { 60 });
    h.playHead.ppq = 5.0; // the chord changed meanwhile: the held note keeps its output
    EXPECT_TRUE (h.process ({ TestEvent::on (61, 90) }).empty());
    EXPECT_TRUE (h.process ({ TestEvent::off (61) }).empty());
    EXPECT_EQ (h.process ({ TestEvent::off (61) }), std::vector<TestEvent> { TestEvent::off (60) });
    EXPECT_EQ (h.process ({ TestEvent::off (61) }), std::vector<TestEvent> { TestEvent::off (61) }); // unmapped: passes
}

TEST_F (LiveSnapping, NoteOnWithVelocityZeroIsANoteOff)
{
    h.process ({ TestEvent::on (61) });
    const auto out = h.process ({ { 5, 0x90, 61, 0 } });
    EXPECT_EQ (out, (std::vector<TestEvent> { { 5, 0x90, 60, 0 } }));
}

TEST_F (LiveSnapping, HostStopSendsNoteOffsAtTheStartOfTheNextBlock)
{
    h.process ({ TestEvent::on (61), TestEvent::on (66) });
    h.playHead.playing = false;
    const auto out = h.process ({ TestEvent::on (70, 100, 1, 10) });
    ASSERT_GE (out.size(), 2u);
    EXPECT_EQ (out[0], TestEvent::off (60));
    EXPECT_EQ (out[1], TestEvent::off (67));
    EXPECT_FALSE (h.processor.isOutputNoteSounding (60));

    // keys still held after the stop pass their note-offs through unchanged
    EXPECT_EQ (h.process ({ TestEvent::off (61) }), std::vector<TestEvent> { TestEvent::off (61) });
}

TEST_F (LiveSnapping, BypassPassesNotesButKeepsTheirMappings)
{
    h.process ({ TestEvent::on (61) });       // maps to 60
    h.processor.bypassed = true;
    EXPECT_EQ (noteOnsIn (h.process ({ TestEvent::on (63) })), std::vector<int> { 63 });
    EXPECT_EQ (h.process ({ TestEvent::off (61) }), std::vector<TestEvent> { TestEvent::off (60) });
    h.processor.bypassed = false;
    EXPECT_EQ (h.process ({ TestEvent::off (63) }), std::vector<TestEvent> { TestEvent::off (63) });
}

TEST_F (LiveSnapping, OtherEventsAndInvalidNoteMessagesPassUntouched)
{
    juce::MidiBuffer midi;
    const juce::uint8 controller[] = { 0xB0, 7, 100 };
    const juce::uint8 aftertouch[] = { 0xA0, 61, 50 };
    const juce::uint8 sysex[] = { 0xF0, 0x7E, 0x01, 0xF7 };
    const juce::uint8 truncatedNote[] = { 0x90, 61 };
    midi.addEvent (controller, 3, 0);
    midi.addEvent (aftertouch, 3, 1);
    midi.addEvent (sysex, 4, 2);
    midi.addEvent (truncatedNote, 2, 3);

    const auto before = midi;
    h.processor.processBlock (h.buffer, midi);

    std::vector<std::vector<juce::uint8>> in, out;
    for (const auto e : before) in.emplace_back (e.data, e.data + e.numBytes);
    for (const auto e : midi)   out.emplace_back (e.data, e.data + e.numBytes);
    EXPECT_EQ (out, in);
}

TEST_F (LiveSnapping, NoPlayHeadOrPositionUsesTheChordJustAfterBeatZero)
{
    h.playHead.ppq = 5.0;
    h.process ({ TestEvent::on (40), TestEvent::off (40) });
    const auto chordBefore = h.processor.currentChordIndex.load();

    h.playHead.hasPpq = false;
    h.playHead.ppq = 9.0; // ignored without a position
    EXPECT_EQ (noteOnsIn (h.process ({ TestEvent::on (66, 100, 1, 400) })), std::vector<int> { 67 });
    EXPECT_EQ (h.processor.currentChordIndex.load(), chordBefore);

    h.playHead.present = false;
    EXPECT_EQ (noteOnsIn (h.process ({ TestEvent::on (61) })), std::vector<int> { 60 });
}

TEST_F (LiveSnapping, EmptyProgressionPassesNotesThroughButTracksThem)
{
    ProcessorHarness empty (std::make_shared<const PatternList>());
    EXPECT_EQ (empty.processor.getSelection().currentPatternIndex, -1);
    EXPECT_EQ (noteOnsIn (empty.process ({ TestEvent::on (61) })), std::vector<int> { 61 });
    EXPECT_TRUE (empty.process ({ TestEvent::on (61) }).empty()); // still tracked: repeat swallowed
    EXPECT_TRUE (empty.process ({ TestEvent::off (61) }).empty()); // and so is the repeat's note-off
    EXPECT_EQ (empty.process ({ TestEvent::off (61) }), std::vector<TestEvent> { TestEvent::off (61) });
}

TEST_F (LiveSnapping, BadTempoAndSampleRateNeverBreakTiming)
{
    struct Case { double tempo; bool hasTempo; };
    const std::vector<Case> cases {
        { 0.0, true }, { -90.0, true }, { std::numeric_limits<double>::quiet_NaN(), true },
        { std::numeric_limits<double>::infinity(), true }, { 120.0, false },
    };
    h.processor.prepareToPlay (0.0, 0);          // keeps the last usable rate
    h.processor.prepareToPlay (-1.0, 512);
    h.processor.prepareToPlay (std::numeric_limits<double>::quiet_NaN(), 512);
    EXPECT_DOUBLE_EQ (h.processor.getSampleRateInUse(), 48000.0);
    EXPECT_EQ (h.processor.getBlockSizeInUse(), 512);

    for (const auto& c : cases)
    {
        // at 120 bpm, sample 2160 from beat 3.9 lands just before G: snaps 66 to 67
        h.playHead.tempo = c.tempo;
        h.playHead.hasTempo = c.hasTempo;
        h.playHead.ppq = 3.9;
        EXPECT_EQ (noteOnsIn (h.process ({ TestEvent::on (66, 100, 1, 2160) })), std::vector<int> { 67 }) << c.tempo;
        h.process ({ TestEvent::off (66) });
    }
}

TEST_F (LiveSnapping, PrepareAndResetReleaseMappedNotesInTheNextBlock)
{
    h.process ({ TestEvent::on (61) });
    h.processor.reset();
    EXPECT_EQ (h.process ({ TestEvent::off (61, 1, 9) }), (std::vector<TestEvent> { TestEvent::off (60), TestEvent::off (61, 1, 9) }));
    h.process ({ TestEvent::on (61) });
    h.processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (h.processor.getBlockSizeInUse(), 256);
    EXPECT_EQ (h.process ({ TestEvent::off (61, 1, 9) }), (std::vector<TestEvent> { TestEvent::off (60), TestEvent::off (61, 1, 9) }));
}

TEST_F (LiveSnapping, AKeyHeldAcrossTheEndOfLearningIsReleased)
{
    ASSERT_TRUE (h.processor.toggleLearn());
    EXPECT_EQ (h.process ({ TestEvent::on (61) }), std::vector<TestEvent> { TestEvent::on (61) }); // learned as played
    h.processor.toggleLearn();                                   // learning ends with the key down

    // struck again without a note-off, then released twice: nothing is left sounding
    EXPECT_TRUE (h.process ({ TestEvent::on (61) }).empty());
    EXPECT_TRUE (h.process ({ TestEvent::off (61) }).empty());
    EXPECT_EQ (h.process ({ TestEvent::off (61) }), std::vector<TestEvent> { TestEvent::off (61) });
    EXPECT_FALSE (h.processor.isOutputNoteSounding (61));

    // a learned key still down when the host stops gets its note-off there
    h.processor.toggleLearn();
    h.process ({ TestEvent::on (64) });
    h.playHead.playing = false;
    EXPECT_EQ (h.process(), std::vector<TestEvent> { TestEvent::off (64) });
}

TEST_F (LiveSnapping, AKeyHeldIntoLearningAndStruckAgainReleasesWhatItSounds)
{
    // 61 snaps to 60 on the default chord; the key stays down as learning starts
    EXPECT_EQ (noteOnsIn (h.process ({ TestEvent::on (61) })), std::vector<int> { 60 });
    ASSERT_TRUE (h.processor.toggleLearn());

    // struck again while learning: the note it already sounds goes on, nothing new
    // starts, and the re-strike's own note-off is swallowed with it
    EXPECT_TRUE (h.process ({ TestEvent::on (61) }).empty());
    EXPECT_TRUE (h.process ({ TestEvent::off (61) }).empty());
    EXPECT_EQ (h.process ({ TestEvent::off (61) }), std::vector<TestEvent> { TestEvent::off (60) });
    EXPECT_FALSE (h.processor.isOutputNoteSounding (60));
    EXPECT_FALSE (h.processor.isOutputNoteSounding (61));
}
