/*
 * Tests the editor's other controls against processor state: the key, rotation and shift steppers,
 * the loop-length, snap and toggle buttons, preview, record and learn, and saved custom chord sets
 * with their confirmation popovers. EditorControls opens the window on construction. refresh runs
 * the editor's timer duties; tests call it after changing the processor directly, so the window
 * shows the new state before it is checked. useCustomChordsABC installs a three-chord set matching
 * the constants A, B and C, and customChords reads the set back so tests can compare it with those
 * constants. Popovers are found with openPopover and answered with confirm.
 */
#include "editor/window/WindowFixture.h"

#include "editor/look/KorvaniColours.h"
#include "editor/widgets/DeleteChordsConfirmPopover.h"
#include "editor/widgets/SaveChordsPopover.h"
#include "support/MessagePump.h"

namespace
{
    struct EditorControls : public WindowFixture
    {
        EditorControls() { open(); }

        // Passes the current millisecond counter as the time, so the duties run as they would on a
        // real timer tick.
        void refresh() { editor->runTimerDuties (juce::Time::getMillisecondCounter()); }

        /** A custom set of the three chords A, B and C (as C, F and G major). */
        void useCustomChordsABC()
        {
            CustomChordSet set;
            set.customChordNotes[0] = { 0, 4, 7 };
            set.customChordNotes[1] = { 0, 5, 9 };
            set.customChordNotes[2] = { 2, 7, 11 };
            set.customChordCount = 3;
            // The set is installed with the second argument 4, then refresh lets the window show
            // it.
            h.processor.installCustomChordSet (set, 4);
            refresh();
        }

        /** A click on the map's cell of a note in a display column, as a user makes it. */
        void clickMapCell (int column, int note)
        {
            auto& map = control<PianoRollDisplay> ("chordMap");
            // The geometry is built from the map's current size, so the click lands where the map
            // draws the cell.
            const ChordMapGeometry geo { map.getWidth(), map.getHeight() };
            const auto display = map.currentDisplayProgression();
            // at() throws if column is past the displayed segments, rather than reading past the
            // end.
            const auto c = geo.column (display.segments.at ((size_t) column), display.totalBeats);
            // Clicks the horizontal centre of the column and the vertical centre of the note's
            // row.
            clickAt (map, { (c.start + c.end) * 0.5f, geo.rowTop (note) + geo.rowHeight * 0.5f });
        }

        std::vector<std::vector<int>> customChords()
        {
            const auto set = h.processor.getCustomChordSet();
            // Copies only the first customChordCount note lists, so unused slots do not take part
            // in the comparison.
            return { set.customChordNotes.begin(), set.customChordNotes.begin() + set.customChordCount };
        }
    };

    // The same note lists that useCustomChordsABC installs.
    const std::vector<int> A { 0, 4, 7 }, B { 0, 5, 9 }, C { 2, 7, 11 };
}

TEST_F (EditorControls, TheKeyStepperWrapsRoundTheOctave)
{
    struct Case
    {
        int fromKey, step, toKey;
    };
    // Two cases check that the key wraps across the octave: 11 + 1 gives 0, and 0 − 1 gives 11.
    // The other two check plain steps.
    for (const auto& c : { Case { 11, +1, 0 }, Case { 0, -1, 11 }, Case { 4, +1, 5 }, Case { 4, -1, 3 } })
    {
        h.processor.setKeyOffset (c.fromKey);
        refresh();
        editor->stepKey (c.step);
        // Key-box ids are the offset plus one.
        EXPECT_EQ (control<juce::ComboBox> ("keyBox").getSelectedId(), c.toKey + 1);
        EXPECT_EQ (h.processor.getSelection().keyOffset, c.toKey);
    }
}

TEST_F (EditorControls, AKeyChangeKeepsTheRotationAndMovesACustomSet)
{
    h.processor.setPatternRotation (1);
    // Key id 3 is offset 2. The rotation of 1 set just before must survive the change.
    choose ("keyBox", 3);
    EXPECT_EQ (h.processor.getSelection().patternRotation, 1);

    useCustomChordsABC();
    choose ("keyBox", 5); // two semitones up
    // Moving from offset 2 to offset 4 adds 2 to every note, wrapping at 12, with the note order
    // kept. A {0,4,7} becomes {2,6,9}, B {0,5,9} becomes {2,7,11}, and C {2,7,11} becomes
    // {4,9,13}, where 13 wraps to 1, giving {4,9,1}.
    EXPECT_EQ (customChords(), (std::vector<std::vector<int>> { { 2, 6, 9 }, { 2, 7, 11 }, { 4, 9, 1 } }));
    EXPECT_TRUE (h.processor.getSelection().useCustomProgression);
}

TEST_F (EditorControls, LoopButtonsOnACustomSetResetItsLengthsOnlyWhenTheLengthChanges)
{
    useCustomChordsABC();
    // Dragging a chord boundary marks the set's timing as dragged. That flag is what the clicks
    // below test.
    h.processor.setCustomChordBoundaryBeat (0, 6.0);
    ASSERT_TRUE (h.processor.getCustomChordSet().timingDragged);

    click ("loopBarsButton4"); // lit already
    EXPECT_TRUE (h.processor.getCustomChordSet().timingDragged) << "the lit button changes nothing";

    // A different length clears the dragged timing and the stored durations, and moves the lit
    // button from 4 to 8.
    click ("loopBarsButton8");
    EXPECT_EQ (h.processor.getSelection().loopBars, 8);
    EXPECT_FALSE (h.processor.getCustomChordSet().timingDragged);
    EXPECT_TRUE (h.processor.getCustomChordSet().durationsBeats.empty());
    EXPECT_EQ (buttonColour ("loopBarsButton8"), KorvaniColours::accent);
    EXPECT_EQ (buttonColour ("loopBarsButton4"), juce::Colours::transparentBlack);
}

TEST_F (EditorControls, TheRotationArrowsTurnACustomSetOnce)
{
    struct Case
    {
        int step;
        std::vector<std::vector<int>> chords;
        int offset;
    };
    // Each case reinstalls A, B and C first, so each step turns a fresh set once. +1 gives C, A, B
    // with offset 2, and −1 gives B, C, A with offset 1.
    for (const auto& c : { Case { +1, { C, A, B }, 2 }, Case { -1, { B, C, A }, 1 } })
    {
        useCustomChordsABC();
        editor->stepRotation (c.step);
        EXPECT_EQ (customChords(), c.chords);
        EXPECT_EQ (h.processor.getCustomChordSet().rotationOffset, c.offset);
    }
}

TEST_F (EditorControls, TheRightArrowOnAPatternRotatesBackAndForgetsItsDraggedLengths)
{
    // Dragging a boundary on a pattern stores a timing override, which the rotation must discard.
    h.processor.setChordBoundaryBeat (0, 1.0);
    ASSERT_FALSE (h.processor.getChordTimingOverrides().empty());
    // On a pattern, +1 lowers patternRotation to −1, and −1 brings it back to 0.
    editor->stepRotation (+1);
    EXPECT_EQ (h.processor.getSelection().patternRotation, -1);
    EXPECT_TRUE (h.processor.getChordTimingOverrides().empty());
    editor->stepRotation (-1);
    EXPECT_EQ (h.processor.getSelection().patternRotation, 0);
}

TEST_F (EditorControls, TheShiftStepperAddsToTheProcessorsShift)
{
    // From the starting shift, the three steps net +1, and the shift is expected to end at 1.
    editor->stepShift (+1);
    editor->stepShift (+1);
    editor->stepShift (-1);
    EXPECT_EQ (h.processor.snapShift.load(), 1);
}

TEST_F (EditorControls, SnapButtonsLightTheModeAndKeyNeedsAKey)
{
    click ("snapModeButton2");
    EXPECT_EQ (h.processor.snapMode.load(), (int) KorvaniMidiFxProcessor::Root);
    EXPECT_EQ (buttonColour ("snapModeButton2"), KorvaniColours::accent);
    EXPECT_EQ (buttonColour ("snapModeButton1"), juce::Colours::transparentBlack);
    click ("snapModeButton3");
    EXPECT_EQ (h.processor.snapMode.load(), (int) KorvaniMidiFxProcessor::Key);

    // The clear button starts a set from scratch with no key, so snap-to-key is disabled with an
    // explaining tooltip.
    click ("clearChordsButton"); // a set built from scratch has no key
    refresh();
    auto& keyButton = control<juce::Button> ("snapModeButton3");
    EXPECT_FALSE (keyButton.isEnabled());
    EXPECT_TRUE (keyButton.getTooltip().startsWith ("No key to snap to yet"));

    // Choosing a pattern gives a key again, which re-enables the button.
    choose ("patternBox", 1); // back on a pattern: in a key
    refresh();
    EXPECT_TRUE (keyButton.isEnabled());
    EXPECT_EQ (keyButton.getTooltip(), "Snap to the whole scale/key, not just the chord");
}

TEST_F (EditorControls, TogglesFlipTheirFlagAndFollowIt)
{
    struct Case
    {
        const char* id;
        // The test holds a reference to the processor's own atomic, so it reads the live flag
        // after each click.
        std::atomic<bool>& flag;
        // The flag value at which the button is lit. mapButton is lit when bypassed is false.
        bool litWhen;
    };
    for (const auto& c : { Case { "mapButton", h.processor.bypassed, false },
                           Case { "pianoButton", h.processor.internalSound, true },
                           Case { "spreadButton", h.processor.spreadVoicing, true } })
    {
        SCOPED_TRACE (c.id);
        const auto before = c.flag.load();
        click (c.id);
        EXPECT_EQ (c.flag.load(), ! before);
        refresh();
        // A lit button fills with accent and draws its text in bgDeep. An unlit one is transparent
        // with muted text.
        EXPECT_EQ (buttonColour (c.id), c.flag.load() == c.litWhen ? KorvaniColours::accent : juce::Colours::transparentBlack);
        EXPECT_EQ (control<juce::TextButton> (c.id).findColour (juce::TextButton::textColourOffId),
                   c.flag.load() == c.litWhen ? KorvaniColours::bgDeep : KorvaniColours::muted);
    }
}

TEST_F (EditorControls, PreviewMapStartsAndStopsThePreview)
{
    // Stops any preview first, so the test starts from an unlit button.
    h.processor.stopPreview();
    refresh();
    EXPECT_EQ (buttonColour ("previewButton"), juce::Colours::transparentBlack);

    click ("previewButton");
    EXPECT_TRUE (h.processor.previewActive.load());
    EXPECT_EQ (buttonColour ("previewButton"), KorvaniColours::accentOrange);

    click ("previewButton");
    EXPECT_FALSE (h.processor.previewActive.load());
    EXPECT_EQ (buttonColour ("previewButton"), juce::Colours::transparentBlack);
}

TEST_F (EditorControls, RecordMelodyActsOnWhatItShows)
{
    click ("recordButton");
    EXPECT_TRUE (h.processor.isRecording());
    EXPECT_EQ (control<juce::Button> ("recordButton").getButtonText(), "STOP RECORDING");
    // While recording, the button shows a fixed red colour instead of a theme colour.
    EXPECT_EQ (buttonColour ("recordButton"), juce::Colour (0xffdc2626));

    h.playHead.playing = true;
    // One note on and off while the play head runs, so the take holds exactly one note.
    h.processAndAdvance ({ TestEvent::on (60) });
    h.processAndAdvance ({ TestEvent::off (60) });

    // the host ends the take just before the click meant to stop it lands
    h.processor.stopRecording();
    // Recording already stopped, so this click acts on the stopped state: it starts no new take
    // and keeps the one recorded note.
    click ("recordButton");
    EXPECT_FALSE (h.processor.isRecording()) << "no new take was started";
    EXPECT_EQ (h.processor.getRecordedNotes().size(), 1u) << "the take is kept";
    EXPECT_EQ (control<juce::Button> ("recordButton").getButtonText(), "RECORD MELODY");

    click ("recordButton");
    EXPECT_TRUE (h.processor.isRecording());
    // After a new take starts, one processed block is enough to find it empty.
    h.processAndAdvance();
    EXPECT_TRUE (h.processor.getRecordedNotes().empty()) << "a new take starts empty";
}

TEST_F (EditorControls, LearnListensStopsAndTellsWhatItHeard)
{
    click ("learnButton");
    EXPECT_TRUE (h.processor.isLearnActive());
    EXPECT_EQ (control<juce::Button> ("learnButton").getButtonText(), "LISTENING");
    EXPECT_EQ (buttonColour ("learnButton"), KorvaniColours::accentOrange);
    EXPECT_EQ (editor->getNoticeText(),
               "Listening - play your chords, or let a MIDI clip on this channel play in your DAW...");

    // Processes one block with no notes, so learning has nothing to hear.
    h.processAndAdvance();
    click ("learnButton");
    EXPECT_FALSE (h.processor.isLearnActive());

    // The notice arrives asynchronously. The loop keeps refreshing and pumping messages until the
    // failure text appears or 2000 ms pass.
    EXPECT_TRUE (pumpMessagesUntil ([&] { refresh(); return editor->getNoticeText().startsWith ("There are no notes"); }, 2000));
    EXPECT_EQ (editor->getNoticeText(), "There are no notes in your playing.");
    EXPECT_EQ (editor->getNoticeColour(), KorvaniColours::failure);
    EXPECT_EQ (control<juce::Button> ("learnButton").getButtonText(), "LEARN");
}

TEST_F (EditorControls, SavedSetsAreLoadedFromTheFileTheyWereListedAs)
{
    useCustomChordsABC();
    // A default File would mean the save failed.
    ASSERT_NE (h.processor.saveCustomChords ("Verse, Chorus"), juce::File());
    h.processor.clearCustomChords();
    // The saved-sets box is refreshed by hand, so it lists the file just written.
    editor->refreshSavedChordsBox();

    auto& sets = control<juce::ComboBox> ("savedChordsBox");
    ASSERT_EQ (sets.getNumItems(), 1);
    // Delete stays disabled until a saved set is chosen.
    EXPECT_FALSE (control ("deleteChordsButton").isEnabled());
    choose ("savedChordsBox", 1);
    EXPECT_EQ (customChords(), (std::vector<std::vector<int>> { A, B, C }));
    EXPECT_TRUE (control ("deleteChordsButton").isEnabled());
}

TEST_F (EditorControls, ClicksThatWouldLoseUnsavedCustomChordsAskFirst)
{
    useCustomChordsABC();
    // Switches to a pattern different from the current one. The custom set is kept but no longer
    // plays.
    h.processor.selectPattern (h.processor.getSelection().currentPatternIndex == 0 ? 1 : 0); // a pattern plays; the set is kept
    refresh();

    click ("addChordButton"); // would fork the pattern over the set
    ASSERT_NE (openPopover<ConfirmChordsPopover>(), nullptr);
    // Until confirmed, the popover leaves the set untouched.
    EXPECT_EQ (customChords(), (std::vector<std::vector<int>> { A, B, C }));
    ASSERT_TRUE (confirm());
    EXPECT_TRUE (h.processor.getSelection().useCustomProgression);
    EXPECT_NE (customChords(), (std::vector<std::vector<int>> { A, B, C }));

    // So does a click on the map while a pattern plays.
    h.processor.clearCustomChords();
    useCustomChordsABC();
    h.processor.selectPattern (h.processor.getSelection().currentPatternIndex == 0 ? 1 : 0);
    refresh();
    // Column 0 at note 61, clicked through the real map geometry.
    clickMapCell (0, 61);
    ASSERT_NE (openPopover<ConfirmChordsPopover>(), nullptr);
    EXPECT_FALSE (h.processor.getSelection().useCustomProgression);
    EXPECT_EQ (customChords(), (std::vector<std::vector<int>> { A, B, C }));
    ASSERT_TRUE (confirm());
    EXPECT_TRUE (h.processor.getSelection().useCustomProgression);
    EXPECT_NE (customChords(), (std::vector<std::vector<int>> { A, B, C }));

    // saved chords are replaced without a question
    h.processor.saveCustomChords ("Forked");
    click ("clearChordsButton");
    EXPECT_EQ (openPopover<ConfirmChordsPopover>(), nullptr);
    // Either no chords remain or the first chord has no notes.
    EXPECT_TRUE (customChords().empty() || customChords().front().empty());
}

TEST_F (EditorControls, SaveAsksBeforeReplacingAFileAndSavesWhatIsShown)
{
    useCustomChordsABC();
    h.processor.saveCustomChords ("Mine");
    editor->refreshSavedChordsBox();
    // A pattern plays, so Save acts on the pattern rather than on the saved set.
    h.processor.selectPattern (0);
    refresh();

    click ("saveChordsButton");
    auto* save = openPopover<SaveChordsPopover>();
    ASSERT_NE (save, nullptr);
    EXPECT_TRUE (save->getNameField().getText().isEmpty()) << "a pattern plays: no set's name is proposed";
    save->getNameField().setText ("Mine");
    save->trigger();
    // Messages are pumped so the overwrite question can open after the trigger.
    pumpMessagesFor (30);

    ASSERT_NE (openPopover<ConfirmChordsPopover>(), nullptr) << "Mine exists";
    ASSERT_TRUE (confirm());
    // The saved file is named after the set and given the .kvchords extension.
    const auto file = h.processor.getUserChordsDirectory().getChildFile ("Mine.kvchords");
    h.processor.loadSavedChordSet (file);
    // The file now holds pattern 0's chords, not the three-chord set saved earlier under the same
    // name.
    EXPECT_EQ (customChords().size(), (size_t) h.processor.getPatternLibrary()[0].chordCount) << "the pattern was saved";
}

TEST_F (EditorControls, APopoverLeftOpenWhenTheWindowClosesDoesNothing)
{
    useCustomChordsABC();
    const auto file = h.processor.saveCustomChords ("Keep");
    editor->refreshSavedChordsBox();
    choose ("savedChordsBox", 1);
    click ("deleteChordsButton");
    ASSERT_NE (openPopover<DeleteChordsConfirmPopover>(), nullptr);

    auto* popover = openPopover<DeleteChordsConfirmPopover>();
    // SafePointer becomes null if the popover is deleted, so the raw pointer below is only used
    // while it still exists.
    juce::Component::SafePointer<juce::Component> watch (popover);
    // Closes the window while the delete question is still open, then pumps messages so any
    // pending teardown can run.
    editor.reset();
    pumpMessagesFor (50);
    if (watch != nullptr)
        clickButton (popover->getDeleteButton());
    EXPECT_TRUE (file.existsAsFile());
}
