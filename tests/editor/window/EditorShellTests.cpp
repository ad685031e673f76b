/*
 * Tests the editor window's shell through WindowFixture. It checks the fixed layout, captions and
 * tooltips of the named controls, how the canvas scales with the window width, and the window-size
 * limits and size-settling logic. It also covers timed notices, that opening and closing leaves
 * processor state unchanged, chord-button enabling, MIDI file drops and repaint economy. Each
 * fixture test opens a fresh editor on the harness processor `h` with open() and finds controls by
 * component ID with control(). Time is driven by passing explicit millisecond-counter values to
 * runTimerDuties rather than by waiting. Table-driven tests loop over const arrays under
 * SCOPED_TRACE, so a failure names its row.
 */
#include "editor/window/WindowFixture.h"

#include "editor/EditorLayout.h"
#include "editor/look/KorvaniColours.h"
#include "support/MidiFixtures.h"
#include "support/TemporaryFolder.h"

using Rect = juce::Rectangle<int>;

//==============================================================================
namespace
{
    // One control's component ID paired with the exact bounds it must have in canvas coordinates,
    // which stay the unscaled 940 by 880 space at any window size.
    struct Placement
    {
        const char* id;
        Rect area;
    };

    // rotationStepper and shiftStepper lie inside chordMap's area (14..926 across, 374..804 down),
    // which is why the test also checks that they are stacked above the map.
    const Placement kPlacements[] = {
        { "mapButton", { 14, 19, 64, 20 } },
        { "pianoButton", { 828, 19, 64, 20 } },
        { "helpButton", { 900, 18, 22, 22 } },
        { "updateBanner", { 14, 95, 320, 14 } },
        { "versionLabel", { 606, 95, 320, 14 } },
        { "modeBox", { 32, 142, 160, 30 } },
        { "keyBox", { 211, 142, 72, 30 } },
        { "chordCountButton1", { 326, 142, 38, 30 } },
        { "chordCountButton2", { 368, 142, 38, 30 } },
        { "chordCountButton3", { 410, 142, 38, 30 } },
        { "chordCountButton4", { 452, 142, 38, 30 } },
        { "qualityButton1", { 509, 142, 70, 30 } },
        { "qualityButton2", { 583, 142, 70, 30 } },
        { "qualityButton3", { 657, 142, 70, 30 } },
        { "descriptorBox", { 746, 142, 160, 30 } },
        { "loopBarsButton1", { 32, 200, 52, 30 } },
        { "loopBarsButton2", { 88, 200, 52, 30 } },
        { "loopBarsButton4", { 144, 200, 52, 30 } },
        { "loopBarsButton8", { 200, 200, 54, 30 } },
        { "patternBox", { 292, 200, 410, 30 } },
        { "previewButton", { 790, 200, 118, 30 } },
        { "snapModeButton1", { 32, 294, 70, 30 } },
        { "snapModeButton2", { 106, 294, 70, 30 } },
        { "snapModeButton3", { 180, 294, 72, 30 } },
        { "spreadButton", { 325, 286, 130, 30 } },
        { "recordButton", { 512, 278, 190, 46 } },
        { "noticeLabel", { 204, 356, 722, 18 } },
        { "learnButton", { 14, 836, 84, 30 } },
        { "importButton", { 102, 836, 120, 30 } },
        { "addChordButton", { 238, 836, 110, 30 } },
        { "removeChordButton", { 364, 836, 110, 30 } },
        { "clearChordsButton", { 490, 836, 100, 30 } },
        { "savedChordsBox", { 606, 836, 174, 30 } },
        { "deleteChordsButton", { 784, 836, 36, 30 } },
        { "saveChordsButton", { 836, 836, 90, 30 } },
        { "patternStepper", { 706, 200, 20, 30 } },
        { "favoriteButton", { 730, 200, 22, 30 } },
        { "takeDragArea", { 718, 278, 190, 46 } },
        { "keyStepper", { 287, 142, 20, 30 } },
        { "rotationStepper", { 418, 768, 104, 26 } },
        { "shiftStepper", { 886, 547, 30, 84 } },
        { "chordMap", { 14, 374, 912, 430 } },
    };

    // The text and tooltip one button must show; caption holds UTF-8 bytes and is converted before
    // comparing.
    struct Captioned
    {
        const char* id;
        const char* caption;
        const char* tooltip;
    };

    // One or a few buttons per group rather than all of them; every ID here must name a
    // juce::Button, or control() throws.
    const Captioned kCaptions[] = {
        { "mapButton", "MAP", "Chord snapping on/off" },
        { "pianoButton", "PIANO", "Built-in piano sound on/off" },
        { "helpButton", "i", "How Korvani works - a quick guide, using your own instrument" },
        { "chordCountButton3", "3", "Show 3-chord patterns" },
        { "qualityButton2", "4 NOTES", "Filter by chord complexity" },
        { "loopBarsButton8", "8 BARS", "How many bars the pattern loops over" },
        { "previewButton", "PREVIEW MAP", "Preview this progression - press play on your DAW to hear it" },
        { "snapModeButton2", "ROOT", "Snap to just the chord's root note - good for bass" },
        { "spreadButton", "SPREAD VOICING", "Spreads notes played together across different chord tones instead of doubling up, so you hear more of the chord" },
        { "recordButton", "RECORD MELODY", "Record the chord-snapped notes you play" },
        { "learnButton", "LEARN", "Listen for your chords: press LEARN, then either play them on your MIDI keyboard, or let a MIDI clip already on this channel play in your DAW. Stops on its own when the loop restarts, or press LEARN again to stop sooner - either way, Korvani builds your chord map from what it heard." },
        { "addChordButton", "+ CHORD", "Add an empty chord, up to 8 - then click notes into it" },
        { "clearChordsButton", "CLEAR", "Clear all your custom chords" },
        { "deleteChordsButton", "\xe2\x9c\x95", "Delete the selected saved custom chord set" },
        { "saveChordsButton", "SAVE", "Save the current custom chords under a name, to reload later" },
    };
}

using EditorShell = WindowFixture;

TEST_F (EditorShell, EveryControlSitsAtItsRectangleAndNeverTakesTheKeyboardFocus)
{
    auto& window = open();
    for (const auto& placement : kPlacements)
    {
        // Labels every failure inside this iteration with the control's ID.
        SCOPED_TRACE (placement.id);
        // control() throws std::runtime_error when no canvas child has the ID or it is not of the
        // asked type, which ends the test.
        auto& c = control (placement.id);
        EXPECT_EQ (c.getBounds(), placement.area);
        // A direct child of the canvas, so the canvas transform checked in the scaling test moves
        // and scales it with everything else.
        EXPECT_EQ (c.getParentComponent(), &window.getCanvas());
        // Both checks are needed, because a component that does not want focus can still take it
        // on a mouse click unless click-grabbing is also turned off.
        EXPECT_FALSE (c.getWantsKeyboardFocus());
        EXPECT_FALSE (c.getMouseClickGrabsKeyboardFocus());
    }
    // The banner has a place in the layout but stays hidden until the processor reports an update.
    EXPECT_FALSE (control ("updateBanner").isVisible()) << "no update is known";
    auto& canvas = window.getCanvas();
    // A higher child index paints later and sits in front, so the two steppers inside chordMap's
    // bounds stay visible and clickable above it.
    EXPECT_GT (canvas.getIndexOfChildComponent (&control ("rotationStepper")), canvas.getIndexOfChildComponent (&control ("chordMap")));
    EXPECT_GT (canvas.getIndexOfChildComponent (&control ("shiftStepper")), canvas.getIndexOfChildComponent (&control ("chordMap")));
    // Compared literally, so this expectation must follow the version text the window shows.
    EXPECT_EQ (control<juce::Label> ("versionLabel").getText(), "v1.3.0");
}

TEST_F (EditorShell, CaptionsAndTooltipsAreTheWindowsOwnTexts)
{
    open();
    for (const auto& c : kCaptions)
    {
        SCOPED_TRACE (c.id);
        auto& button = control<juce::Button> (c.id);
        // Converting through CharPointer_UTF8 makes a multi-byte caption compare as characters
        // rather than as raw bytes.
        EXPECT_EQ (button.getButtonText(), juce::String (juce::CharPointer_UTF8 (c.caption)));
        EXPECT_EQ (button.getTooltip(), c.tooltip);
    }
    // The saved-sets box has two placeholders: one when it has no items and one when it has items
    // but none is chosen.
    EXPECT_EQ (control<juce::ComboBox> ("savedChordsBox").getTextWhenNoChoicesAvailable(), "No saved custom chords yet");
    EXPECT_EQ (control<juce::ComboBox> ("savedChordsBox").getTextWhenNothingSelected(), "Load a saved custom chord set...");
}

TEST_F (EditorShell, TheCanvasIsScaledAsAWholeToTheWindowsWidth)
{
    auto& window = open();
    // heightForWidth keeps the window's aspect ratio; heights in this file match round(width * 880
    // / 940), for example 1000 gives 936.
    window.setSize (1200, EditorLayout::heightForWidth (1200));
    // The canvas keeps its 940 by 880 bounds; only its transform changes with the window.
    EXPECT_EQ (window.getCanvas().getBounds(), Rect (0, 0, 940, 880));
    // mat00 is the transform's horizontal scale, here 1200 / 940, about 1.277.
    EXPECT_FLOAT_EQ (window.getCanvas().getTransform().mat00, 1200.0f / 940.0f);
    // Child bounds are unchanged, so layout happens once at canvas size and resizing is purely a
    // scale.
    EXPECT_EQ (control ("recordButton").getBounds(), Rect (512, 278, 190, 46)) << "resizing never lays out again";
}

//==============================================================================
namespace
{
    // Inputs to windowSizeFor (the display's user area or none, the open window's width and the
    // remembered width) and the WindowSize it must return.
    struct SizeCase
    {
        const char* name;
        std::optional<Rect> userArea;
        int currentWidth, lastWidth;
        EditorLayout::WindowSize expected;
    };

    // Each expected row reads minimum width and height, maximum width and height, then the width
    // and height to use; each height is heightForWidth of its width (430 gives 403). With both
    // widths 0 a computed width is used (774 on the laptop). A remembered 1000 is kept, a
    // remembered 5000 is clamped to the maximum 1376, and a nonzero current width of 600 wins over
    // the remembered one. A 500-wide display still gets the 360 minimum, and no display falls back
    // to fixed limits.
    const SizeCase kSizeCases[] = {
        { "laptop, new window", Rect (0, 0, 1440, 875), 0, 0, { 430, 403, 1376, 1288, 774, 725 } },
        { "full HD, new window", Rect (0, 25, 1920, 1055), 0, 0, { 518, 485, 1659, 1553, 933, 873 } },
        { "no display", std::nullopt, 0, 0, { 492, 461, 1573, 1473, 885, 829 } },
        { "reopened at 1000", Rect (0, 0, 1920, 1055), 0, 1000, { 518, 485, 1659, 1553, 1000, 936 } },
        { "remembered width above the limit", Rect (0, 0, 1440, 875), 0, 5000, { 430, 403, 1376, 1288, 1376, 1288 } },
        { "open window keeps its width", Rect (0, 0, 1440, 875), 600, 1000, { 430, 403, 1376, 1288, 600, 562 } },
        { "tiny display: minimum 360", Rect (0, 0, 500, 400), 0, 0, { 360, 337, 629, 589, 360, 337 } },
    };
}

TEST (EditorWindowSize, LimitsAndWidthFollowTheDisplay)
{
    for (const auto& c : kSizeCases)
    {
        SCOPED_TRACE (c.name);
        // A static function of its inputs alone, so no window is needed here.
        const auto size = EditorLayout::windowSizeFor (c.userArea, c.currentWidth, c.lastWidth);
        // Each field is compared separately so a failure names which limit is off.
        EXPECT_EQ (size.minWidth, c.expected.minWidth);
        EXPECT_EQ (size.minHeight, c.expected.minHeight);
        EXPECT_EQ (size.maxWidth, c.expected.maxWidth);
        EXPECT_EQ (size.maxHeight, c.expected.maxHeight);
        EXPECT_EQ (size.width, c.expected.width);
        EXPECT_EQ (size.height, c.expected.height);
    }
}

TEST_F (EditorShell, ANewWindowOpensAtItsComputedSizeNotAtTheMinimum)
{
    // Set before open(), because the fixture's mainDisplayUserArea hook returns this member when
    // the editor asks for the display.
    displayUserArea = Rect (0, 0, 1440, 875);
    auto& window = open();
    // The width, height and limits match the laptop row of kSizeCases.
    EXPECT_EQ (window.getWidth(), 774);
    EXPECT_EQ (window.getHeight(), 725);
    ASSERT_NE (window.getConstrainer(), nullptr);
    EXPECT_EQ (window.getConstrainer()->getMinimumWidth(), 430);
    EXPECT_EQ (window.getConstrainer()->getMaximumHeight(), 1288);
}

TEST_F (EditorShell, AWindowResizedByTheUserReopensAtThatWidth)
{
    auto& window = open();
    // Ticks at a fixed counter value until settling is done; with the host leaving the size alone
    // this takes 45 ticks, and the bound of 50 keeps the loop finite.
    for (int tick = 0; tick < 50 && ! window.getSizeSettling().sizeSettled; ++tick)
        window.runTimerDuties (1000);
    ASSERT_TRUE (window.getSizeSettling().sizeSettled);

    // Only after settling is a resize treated as the user's and remembered.
    window.setSize (1000, EditorLayout::heightForWidth (1000));
    // Destroying the editor writes its width into the processor's lastEditorWidth.
    editor.reset();
    EXPECT_EQ (h.processor.lastEditorWidth, 1000);

    // The reopened window takes the remembered width, as in the "reopened at 1000" row: 1000 by
    // 936.
    auto& reopened = open();
    EXPECT_EQ (reopened.getWidth(), 1000);
    EXPECT_EQ (reopened.getHeight(), 936);
}

// Each case calls tick on a fresh SizeSettling `ticks` times with the same widths, 900 and 900 +
// offBy, and checks only the last call's return. A gap of 2 or less never brings a correction and
// settles on tick 45 with user resizes tracked. A gap of 3 returns 900 at once, and a gap kept at
// 10 is still corrected on tick 179. On tick 180 it counts as settled but without tracking user
// resizes.
TEST (EditorWindowSettling, AHostsSizeIsCorrectedFromThreePixelsAndGivenUpOnAfter180Ticks)
{
    struct Case
    {
        const char* name;
        int offBy;
        int ticks;
        std::optional<int> lastCorrection;
        bool settled, tracksUserResizes;
    };
    const Case cases[] = {
        { "2 px off is left alone, settles on tick 45", 2, 45, std::nullopt, true, true },
        { "not settled before tick 45", 0, 44, std::nullopt, false, false },
        { "3 px off is corrected", 3, 1, 900, false, false },
        { "still insisting at tick 179", 10, 179, 900, false, false },
        { "gives up at tick 180", 10, 180, 900, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorLayout::SizeSettling settling;
        std::optional<int> correction;
        for (int tick = 0; tick < c.ticks; ++tick)
            correction = settling.tick (900, 900 + c.offBy);
        EXPECT_EQ (correction, c.lastCorrection);
        EXPECT_EQ (settling.sizeSettled, c.settled);
        EXPECT_EQ (settling.trackUserResize, c.tracksUserResizes);
    }
}

TEST_F (EditorShell, TheTimerPutsTheWindowBackToItsWidthWhenAHostChangesIt)
{
    auto& window = open();
    // The width the timer treats as the window's own and restores.
    const auto width = window.getRememberedWidth();

    // Within the 2-pixel tolerance, so the next timer duty leaves it.
    window.setSize (width + 2, window.getHeight());
    window.runTimerDuties (1000);
    EXPECT_EQ (window.getWidth(), width + 2) << "2 px is left alone";

    // Three pixels off is corrected on the next duty to the remembered width, with the height
    // recomputed from it.
    window.setSize (width - 3, window.getHeight());
    window.runTimerDuties (1000);
    EXPECT_EQ (window.getWidth(), width);
    EXPECT_EQ (window.getHeight(), EditorLayout::heightForWidth (width));
}

//==============================================================================
TEST_F (EditorShell, ANoticeShowsForTwelveSeconds)
{
    auto& window = open();
    // The last argument is the counter reading at posting time; the notice lives 12000 ms from
    // there.
    window.postNotice ("Imported 2 chords over 1 bar from a.mid", KorvaniColours::accentBright, 50000);
    EXPECT_EQ (window.getNoticeText(), "Imported 2 chords over 1 bar from a.mid");
    EXPECT_EQ (window.getNoticeColour(), KorvaniColours::accentBright);

    // Exactly 12000 ms later it still shows, and one millisecond more clears it, so expiry is
    // strictly after twelve seconds.
    window.runTimerDuties (50000 + 12000);
    EXPECT_EQ (window.getNoticeText(), "Imported 2 chords over 1 bar from a.mid");
    window.runTimerDuties (50000 + 12001);
    EXPECT_TRUE (window.getNoticeText().isEmpty());

    // a notice posted when the counter reads 0 still expires
    window.postNotice ("x", KorvaniColours::failure, 0);
    // 12002 is past 0 + 12000, so a zero posting time is treated like any other.
    window.runTimerDuties (12002);
    EXPECT_TRUE (window.getNoticeText().isEmpty());
}

//==============================================================================
TEST_F (EditorShell, OpeningAndClosingTheWindowChangesNothingInTheProcessor)
{
    // A change to the processor before the window opens, and how many open-and-close cycles to run
    // on top of it.
    struct Case
    {
        const char* name;
        std::function<void (KorvaniMidiFxProcessor&)> prepare;
        int openings;
    };
    // The default state is cycled 200 times and each changed state 3 times.
    const Case cases[] = {
        { "default pattern", [] (KorvaniMidiFxProcessor&) {}, 200 },
        { "rotated, dragged, other key", [] (KorvaniMidiFxProcessor& p)
          {
              // State the window shows but must not write back: a key, a rotation and a moved
              // chord boundary.
              p.setKeyOffset (9);
              p.setPatternRotation (2);
              p.setChordBoundaryBeat (0, 1.0);
          }, 3 },
        { "custom set on", [] (KorvaniMidiFxProcessor& p)
          {
              p.addCustomChord();
              p.rotateCustomChords (1);
              p.setLoopBars (8);
          }, 3 },
        { "a pattern of another mode", [this] (KorvaniMidiFxProcessor& p)
          {
              // libraryIndexOf gives -1 for an ID not in the library.
              p.selectPattern (libraryIndexOf ("1564_major_Uplifting-Emotional"));
          }, 3 },
    };

    // The desktop's count of top-level components; matching it at the end shows every window or
    // popup opened was removed.
    const auto desktopComponents = juce::Desktop::getInstance().getNumComponents();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.prepare (h.processor);
        // Taken after prepare, so only what the window does is compared.
        const auto before = stateDocument();

        for (int i = 0; i < c.openings; ++i)
        {
            auto& window = open();
            window.runTimerDuties (1000);
            editor.reset();
        }
        // A last opening that pumps messages while the editor is alive, lets a later timer duty
        // run, then pumps again after destruction for anything posted during teardown.
        open();
        pumpMessagesFor (150); // asynchronous combo box notifications would arrive here
        editor->runTimerDuties (2000);
        editor.reset();
        pumpMessagesFor (50);

        // The serialised state must match byte for byte.
        EXPECT_EQ (stateDocument(), before);
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponents);
    }
}

TEST_F (EditorShell, AStateRestoredWhileTheWindowIsOpenShowsWithinOneRefresh)
{
    auto& window = open();
    const auto original = stateDocument();

    // These changes make a second state that differs from the original in key, loop length, snap
    // mode and piano sound.
    h.processor.setKeyOffset (4);
    h.processor.setLoopBars (8);
    h.processor.snapMode = KorvaniMidiFxProcessor::Root;
    h.processor.internalSound = false;
    const auto restored = stateDocument();

    // Restoring the original and refreshing first means the second restore is a real change the
    // window must notice.
    h.processor.setStateInformation (original.getData(), (int) original.getSize());
    window.runTimerDuties (1000);
    h.processor.setStateInformation (restored.getData(), (int) restored.getSize());
    // 66 ms after the previous duty, the same step the idle test uses between ticks.
    window.runTimerDuties (1066);

    EXPECT_EQ (control<juce::ComboBox> ("keyBox").getText(), "E");
    EXPECT_EQ (window.getLoopBarsShown(), 8);
    EXPECT_EQ (buttonColour ("loopBarsButton8"), KorvaniColours::accent);
    EXPECT_EQ (buttonColour ("snapModeButton2"), KorvaniColours::accent);
    // An unselected button uses transparent black; the piano button is unlit because internalSound
    // is false.
    EXPECT_EQ (buttonColour ("snapModeButton1"), juce::Colours::transparentBlack);
    EXPECT_EQ (buttonColour ("pianoButton"), juce::Colours::transparentBlack);

    // the next loop click acts on the restored selection rather than undoing it
    click ("loopBarsButton2");
    // The key stays 4, so the click worked from the restored selection and did not replay a stale
    // copy held by the window.
    EXPECT_EQ (h.processor.getSelection().keyOffset, 4);
    EXPECT_EQ (h.processor.getSelection().loopBars, 2);
}

TEST_F (EditorShell, AKeyOffsetOutsideAnOctaveStillSelectsAKey)
{
    h.processor.setKeyOffset (14);
    open();
    // Key-box item IDs are the offset wrapped into an octave plus one: 14 wraps to 2, giving ID 3.
    EXPECT_EQ (control<juce::ComboBox> ("keyBox").getSelectedId(), 3);
}

//==============================================================================
TEST_F (EditorShell, ChordButtonsAreEnabledForWhatTheyCanChange)
{
    auto& window = open();
    auto enabled = [&] (const char* id) { return control (id).isEnabled(); };

    // a library pattern is shown
    EXPECT_TRUE (enabled ("addChordButton"));
    EXPECT_TRUE (enabled ("removeChordButton"));
    EXPECT_TRUE (enabled ("clearChordsButton"));
    EXPECT_TRUE (enabled ("saveChordsButton")) << "the shown pattern can be saved";

    // Clicks until the add button disables, bounded at ten; a duty after each click lets the
    // window refresh what is enabled.
    for (int i = 0; i < 10 && enabled ("addChordButton"); ++i)
    {
        click ("addChordButton");
        window.runTimerDuties (1000);
    }
    // Eight clicks were accepted and then the button turned off.
    EXPECT_EQ (h.processor.getCustomChordSet().customChordCount, 8);
    EXPECT_FALSE (enabled ("addChordButton")) << "a set of eight is full";
    EXPECT_TRUE (enabled ("removeChordButton"));
    EXPECT_TRUE (enabled ("saveChordsButton"));

    // Clearing unsaved chords first opens a ConfirmChordsPopover; confirm() clicks its action
    // button, pumps messages and returns false when no popover is open.
    click ("clearChordsButton");
    EXPECT_EQ (h.processor.getCustomChordSet().customChordCount, 8) << "unsaved chords are asked for first";
    ASSERT_TRUE (confirm());
    window.runTimerDuties (1100);
    // Clearing leaves the custom progression in use, now with no chords.
    EXPECT_TRUE (h.processor.getSelection().useCustomProgression);
    EXPECT_TRUE (enabled ("addChordButton")) << "an empty set takes a first chord";
    EXPECT_FALSE (enabled ("removeChordButton"));
    EXPECT_FALSE (enabled ("clearChordsButton"));
    EXPECT_FALSE (enabled ("saveChordsButton"));
}

TEST (EditorChordButtons, WithNoPatternAndAnEmptySetNothingCanBeChanged)
{
    // An empty pattern list leaves the current pattern index negative.
    ProcessorHarness bare { std::make_shared<const PatternList>() }; // no pattern is current
    ASSERT_LT (bare.processor.getSelection().currentPatternIndex, 0);
    // Built directly on the bare harness, without the fixture's open().
    KorvaniMidiFxEditor window (bare.processor);
    for (const auto* id : { "addChordButton", "removeChordButton", "clearChordsButton", "saveChordsButton" })
        EXPECT_FALSE (window.getCanvas().findChildWithID (id)->isEnabled()) << id;
}

TEST_F (EditorShell, TheUpdateBannerShowsTheNewVersionOnceOneIsKnown)
{
    auto& window = open();
    EXPECT_FALSE (control ("updateBanner").isVisible());
    h.processor.updateAvailable = true; // the latest version text is empty in this processor
    window.runTimerDuties (1000);
    EXPECT_TRUE (control ("updateBanner").isVisible());
    // The empty version text leaves two spaces after "Version", showing the text is built around
    // the version string.
    EXPECT_EQ (control<juce::Button> ("updateBanner").getButtonText(), "Version  is available - click to get it");
}

//==============================================================================
namespace
{
    // Writes a one-track MIDI file; each note gets the same other three fields and differs only in
    // pitch, which the import below reads as one chord over one bar.
    juce::File writeOneChordFile (const TemporaryFolder& folder, const juce::String& name, std::vector<int> notes)
    {
        using namespace MidiFixtures;
        std::vector<TrackNote> track;
        for (auto n : notes)
            track.push_back ({ 1, n, 0, 1920 });
        const auto file = folder.getChildFile (name);
        const auto data = midiFile ({ trackOf (track) });
        // Replaces any file of that name.
        file.replaceWithData (data.getData(), data.getSize());
        return file;
    }
}

TEST_F (EditorShell, DroppedMidiFilesAreImportedOnlyTheFirstAndNeverTheWindowsOwn)
{
    TemporaryFolder folder;
    const auto text = folder.getChildFile ("notes.txt");
    text.replaceWithText ("not music");
    // An upper-case .MID name and a .midi name are both taken as MIDI files below.
    const auto capitals = writeOneChordFile (folder, "CMAJOR.MID", { 60, 64, 67 });
    const auto second = writeOneChordFile (folder, "aminor.midi", { 57, 60, 64 });

    auto& window = open();
    // Dragging a file in shows the drop overlay and dragging it out hides it.
    window.fileDragEnter ({ capitals.getFullPathName() }, 5, 5);
    EXPECT_TRUE (control ("dropOverlay").isVisible());
    window.fileDragExit ({ capitals.getFullPathName() });
    EXPECT_FALSE (control ("dropOverlay").isVisible());
    // A drag holding only non-MIDI files is refused; one holding at least one MIDI file is
    // accepted.
    EXPECT_FALSE (window.isInterestedInFileDrag ({ text.getFullPathName() }));
    EXPECT_TRUE (window.isInterestedInFileDrag ({ text.getFullPathName(), capitals.getFullPathName() }));

    // The text file is skipped and only the first MIDI file is imported; the second is ignored.
    window.filesDropped ({ text.getFullPathName(), capitals.getFullPathName(), second.getFullPathName() }, 10, 10);
    EXPECT_TRUE (h.processor.getSelection().useCustomProgression);
    // The C major chord's MIDI notes 60, 64 and 67 are stored as 0, 4 and 7.
    EXPECT_EQ (h.processor.getCustomChordSet().customChordNotes[0], (std::vector<int> { 0, 4, 7 }));
    EXPECT_EQ (window.getNoticeText(), "Imported 1 chord over 1 bar from CMAJOR.MID");
    // The shown loop length follows the imported file's one bar.
    EXPECT_EQ (window.getLoopBarsShown(), 1);

    // While the hook reports the window's own file being dragged out, drops are refused, so that
    // file cannot be re-imported into the window.
    window.isDraggingOwnFileOut = [] { return true; };
    EXPECT_FALSE (window.isInterestedInFileDrag ({ second.getFullPathName() }));
    window.filesDropped ({ second.getFullPathName() }, 10, 10);
    EXPECT_EQ (h.processor.getCustomChordSet().customChordNotes[0], (std::vector<int> { 0, 4, 7 }));
}

TEST_F (EditorShell, AFileThatIsNotMusicIsReportedInTheFailureColour)
{
    TemporaryFolder folder;
    const auto bogus = folder.getChildFile ("bogus.mid");
    // A .mid name over text content, so the name alone does not make it importable.
    bogus.replaceWithText ("hello");
    auto& window = open();
    window.importMidiFromFile (bogus);
    EXPECT_EQ (window.getNoticeText(), "bogus.mid doesn't look like a MIDI file.");
    EXPECT_EQ (window.getNoticeColour(), KorvaniColours::failure);
    // A failed import leaves the selection as it was.
    EXPECT_FALSE (h.processor.getSelection().useCustomProgression);
}

//==============================================================================
TEST_F (EditorShell, TheStaticCanvasIsDrawnOncePerSize)
{
    auto& window = open();
    const auto first = window.createComponentSnapshot (window.getLocalBounds());
    // Counts how often the static backdrop has been drawn; the first snapshot must draw it at
    // least once.
    const auto renders = window.getStaticCanvasRenderCount();
    EXPECT_GE (renders, 1);

    window.createComponentSnapshot (window.getLocalBounds());
    EXPECT_EQ (window.getStaticCanvasRenderCount(), renders) << "the same size paints from the cache";

    window.setSize (800, EditorLayout::heightForWidth (800));
    window.createComponentSnapshot (window.getLocalBounds());
    // A new size draws it exactly once more.
    EXPECT_EQ (window.getStaticCanvasRenderCount(), renders + 1);
}

namespace
{
    /** Counts the repaints a window asks for, without painting. */
    struct RepaintCounter : public juce::CachedComponentImage
    {
        // Each whole or partial invalidation adds one; nothing is painted.
        int invalidations = 0;
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { ++invalidations; return false; }
        bool invalidate (const juce::Rectangle<int>&) override { ++invalidations; return false; }
        void releaseResources() override {}
    };
}

TEST_F (EditorShell, AnIdleWindowAsksForNoRepaint)
{
    auto& window = open();
    // Visible, so repaint requests reach the cached image.
    window.setVisible (true);
    window.runTimerDuties (1000);
    window.createComponentSnapshot (window.getLocalBounds()); // what a first paint shows, the map's included

    // setCachedComponentImage makes the window own the counter and delete it when replaced.
    auto* counter = new RepaintCounter();
    window.setCachedComponentImage (counter);
    counter->invalidations = 0; // installing it repaints once
    for (int tick = 0; tick < 30; ++tick)
        window.runTimerDuties (1000 + (juce::uint32) tick * 66);
    EXPECT_EQ (counter->invalidations, 0);
    // The chord map is also a juce::Timer; an idle map keeps it stopped.
    EXPECT_FALSE (control<juce::Timer> ("chordMap").isTimerRunning()) << "an idle map wakes nothing";

    // internalSound is atomic, so it is read with load() before flipping.
    h.processor.internalSound = ! h.processor.internalSound.load();
    window.runTimerDuties (4000);
    EXPECT_GT (counter->invalidations, 0) << "a change is repainted";
    // Removing the cached image deletes the counter.
    window.setCachedComponentImage (nullptr);
}

TEST_F (EditorShell, TheHelpButtonOpensTheGuideOverEverythingAndItsCloseHidesIt)
{
    auto& window = open();
    auto& guide = control<HelpOverlay> ("helpOverlay");
    EXPECT_FALSE (guide.isVisible());
    // The guide covers the whole canvas, hidden until asked for.
    EXPECT_EQ (guide.getBounds(), Rect (0, 0, 940, 880));

    click ("helpButton");
    EXPECT_TRUE (guide.isVisible());
    EXPECT_EQ (guide.getCurrentPage(), 0);
    auto& canvas = window.getCanvas();
    // The last child paints in front of all the others.
    EXPECT_EQ (canvas.getIndexOfChildComponent (&guide), canvas.getNumChildComponents() - 1);

    ASSERT_TRUE (guide.onClose != nullptr);
    // onClose hides the guide without any button press.
    guide.onClose();
    EXPECT_FALSE (guide.isVisible());
}
