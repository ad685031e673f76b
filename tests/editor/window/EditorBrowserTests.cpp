/*
 * Tests the editor's pattern browser: the mode, mood, pattern and key boxes, the chord-count and
 * quality filters, the pattern and key steppers, and the favourite star, all checked against the
 * processor's selection. The EditorBrowser fixture opens the window in its constructor, so each
 * test starts from the window's opening state. Controls are found by component id and driven with
 * the WindowFixture helpers choose, click and clickAt. The editor's visible pattern indices are
 * resolved into the processor's pattern library. Pattern-box ids are 1-based rows, so row n is
 * visible index n − 1, and key-box ids are the key offset plus one.
 */
#include "editor/window/WindowFixture.h"

#include "editor/look/KorvaniColours.h"
#include "editor/widgets/FavoriteStarButton.h"
#include "editor/widgets/StepperControl.h"
#include "userfiles/UserFiles.h"

namespace
{
    struct EditorBrowser : public WindowFixture
    {
        EditorBrowser() { open(); }

        juce::ComboBox& box (const char* id) { return control<juce::ComboBox> (id); }

        // Resolves each visible index into the library in list order. The index is cast to size_t
        // to subscript the library.
        std::vector<const Pattern*> listedPatterns()
        {
            std::vector<const Pattern*> patterns;
            for (auto index : editor->getVisiblePatternIndices())
                patterns.push_back (&h.processor.getPatternLibrary()[(size_t) index]);
            return patterns;
        }
    };

    // Item ids of the mode box as these tests use them: 1 for all modes, 2 through 9 for the
    // scales in the order listed, then 10 and 11.
    enum ModeId
    {
        allModes = 1, naturalMinor, harmonicMinor, phrygian, major, dorian, lydian, mixolydian, locrian,
        favorites = 10, vessasFavorites = 11
    };
}

TEST_F (EditorBrowser, TheWindowOpensOnTheCurrentPatternsModeAndRow)
{
    const auto selection = h.processor.getSelection();
    EXPECT_EQ (box ("modeBox").getSelectedId(), naturalMinor);
    const auto row = box ("patternBox").getSelectedId();
    ASSERT_GE (row, 1);
    // Combo ids start at 1, so the selected row minus one indexes the visible list.
    EXPECT_EQ (editor->getVisiblePatternIndices()[(size_t) row - 1], selection.currentPatternIndex);
    // The expected text is built from UTF-8 bytes with CharPointer_UTF8, so its non-ASCII
    // characters compare correctly with the combo text.
    EXPECT_EQ (box ("patternBox").getText(), juce::String (juce::CharPointer_UTF8 ("Natural Minor \xc2\xb7 167A \xc2\xb7 Emotional / Uplifting")));
    EXPECT_EQ (box ("keyBox").getText(), "C");
    // Loop length 2 is lit on opening.
    EXPECT_EQ (buttonColour ("loopBarsButton2"), KorvaniColours::accent);
}

TEST_F (EditorBrowser, TheMoodBoxIsOfferedOnlyWhereItCanNarrowTheList)
{
    // For each mode, whether a mood filter could narrow the list. The five scales marked false are
    // expected to have a disabled box and an explaining tooltip.
    const struct
    {
        ModeId mode;
        bool useful;
    } cases[] = {
        { allModes, true }, { naturalMinor, true }, { harmonicMinor, true }, { phrygian, true },
        { major, false }, { dorian, false }, { lydian, false }, { mixolydian, false }, { locrian, false },
        { favorites, true }, { vessasFavorites, true },
    };
    for (const auto& c : cases)
    {
        // Labels any failure with the mode id.
        SCOPED_TRACE (c.mode);
        choose ("modeBox", c.mode);
        auto& moods = box ("descriptorBox");
        EXPECT_EQ (moods.isEnabled(), c.useful);
        // A disabled box still lists its moods, so it holds more than the single "All" entry.
        EXPECT_GT (moods.getNumItems(), 1) << "the moods are listed either way";
        EXPECT_EQ (moods.getTooltip(), c.useful ? "Filter patterns by mood/style"
                                                : "Every pattern in this scale has the same mood, so there is nothing to filter");
    }
}

TEST_F (EditorBrowser, AMoodStaysSelectedWhereTheNewModeHasIt)
{
    auto& moods = box ("descriptorBox");
    // Returns the item id whose text is "Dark", or 0 if there is none.
    const auto dark = [&]
    {
        for (int i = 0; i < moods.getNumItems(); ++i)
            if (moods.getItemText (i) == "Dark")
                return moods.getItemId (i);
        return 0;
    };
    // The value must be greater than 1, so "Dark" exists and is not the id-1 entry, which the end
    // of this test shows is "All".
    ASSERT_GT (dark(), 1);
    choose ("descriptorBox", dark());
    for (const auto* pattern : listedPatterns())
        EXPECT_TRUE (pattern->primaryDescriptor == "Dark" || pattern->secondaryDescriptor == "Dark") << pattern->id;

    // Phrygian still lists Dark, so the choice survives the mode change. Major does not, so the
    // box falls back to id 1.
    choose ("modeBox", phrygian);
    EXPECT_EQ (moods.getText(), "Dark");
    choose ("modeBox", major);
    EXPECT_EQ (moods.getSelectedId(), 1);
    EXPECT_EQ (moods.getText(), "All");
}

TEST_F (EditorBrowser, ChordCountAndQualityFiltersNarrowTheListAndLetGo)
{
    const auto everything = editor->getVisiblePatternIndices();

    // Two count buttons pressed together: the list keeps patterns with either count, not both.
    click ("chordCountButton1");
    click ("chordCountButton3");
    EXPECT_EQ (buttonColour ("chordCountButton1"), KorvaniColours::accent);
    ASSERT_FALSE (listedPatterns().empty());
    for (const auto* pattern : listedPatterns())
        EXPECT_TRUE (pattern->chordCount == 1 || pattern->chordCount == 3) << pattern->id;

    // A second press on each button releases it, and the list returns exactly to what it was.
    click ("chordCountButton1");
    click ("chordCountButton3");
    EXPECT_EQ (editor->getVisiblePatternIndices(), everything);

    // Under all modes, quality button 3 leaves 36 patterns, and every row label ends with the
    // five-note suffix.
    choose ("modeBox", allModes);
    click ("qualityButton3");
    EXPECT_EQ (listedPatterns().size(), 36u);
    auto& patterns = box ("patternBox");
    for (int i = 0; i < patterns.getNumItems(); ++i)
        EXPECT_TRUE (patterns.getItemText (i).endsWith (juce::CharPointer_UTF8 (" \xc2\xb7 5 notes")));
}

TEST_F (EditorBrowser, AModeOrFilterChangeAppliesTheFirstListedPatternInTheShownKeyAndLength)
{
    // Key id 8 is offset 7, as checked below.
    choose ("keyBox", 8); // G
    click ("loopBarsButton4");
    h.processor.setPatternRotation (3);

    // Changing the mode applies the first listed pattern. Key and loop length are kept, but the
    // rotation set above is reset to 0.
    choose ("modeBox", dorian);
    const auto first = editor->getVisiblePatternIndices().front();
    const auto selection = h.processor.getSelection();
    EXPECT_EQ (selection.currentPatternIndex, first);
    EXPECT_EQ (selection.keyOffset, 7);
    EXPECT_EQ (selection.loopBars, 4);
    EXPECT_EQ (selection.patternRotation, 0);
    EXPECT_EQ (box ("patternBox").getSelectedId(), 1);
}

TEST_F (EditorBrowser, StepsStopAtBothEndsOfTheList)
{
    choose ("modeBox", locrian);
    const auto rows = (int) editor->getVisiblePatternIndices().size();
    ASSERT_GT (rows, 2);
    auto& patterns = box ("patternBox");

    // +1 moves toward row 1, so from row 1 it stays put. −1 moves down one row, to row 2, and
    // selects that row's pattern in the processor.
    editor->stepPattern (+1); // up from row 1
    EXPECT_EQ (patterns.getSelectedId(), 1);
    editor->stepPattern (-1);
    EXPECT_EQ (patterns.getSelectedId(), 2);
    EXPECT_EQ (h.processor.getSelection().currentPatternIndex, editor->getVisiblePatternIndices()[1]);

    choose ("patternBox", rows);
    // −1 from the last row also stays put.
    editor->stepPattern (-1); // down from the last row
    EXPECT_EQ (patterns.getSelectedId(), rows);
}

TEST_F (EditorBrowser, WithNothingListedKeyAndLoopStillReachTheProcessor)
{
    const auto before = h.processor.getSelection();
    choose ("modeBox", favorites); // the user has starred nothing
    EXPECT_TRUE (editor->getVisiblePatternIndices().empty());
    EXPECT_EQ (h.processor.getSelection().currentPatternIndex, before.currentPatternIndex) << "the pattern stays";

    // With an empty list, a step changes nothing. The key and loop changes still reach the
    // processor: key id 3 becomes offset 2.
    editor->stepPattern (-1);
    choose ("keyBox", 3);
    click ("loopBarsButton8");
    const auto after = h.processor.getSelection();
    EXPECT_EQ (after.currentPatternIndex, before.currentPatternIndex);
    EXPECT_EQ (after.keyOffset, 2);
    EXPECT_EQ (after.loopBars, 8);
}

TEST_F (EditorBrowser, ChoosingTheCurrentPatternAgainKeepsACustomSetPlaying)
{
    click ("addChordButton");
    ASSERT_TRUE (h.processor.getSelection().useCustomProgression);
    // Re-choosing the row already selected must leave the custom set in use.
    choose ("patternBox", box ("patternBox").getSelectedId());
    EXPECT_TRUE (h.processor.getSelection().useCustomProgression);

    // Picks any other row: 2 if row 1 is selected, otherwise 1.
    choose ("patternBox", box ("patternBox").getSelectedId() == 1 ? 2 : 1);
    EXPECT_FALSE (h.processor.getSelection().useCustomProgression) << "another pattern replaces the set";
}

TEST_F (EditorBrowser, TheStarAndTheSteppersAnswerTheMouse)
{
    const auto favoritesFile = UserFiles (h.documents.getFile()).getFavoritesFile();
    const auto& library = h.processor.getPatternLibrary();
    // The id of the pattern the processor currently has selected, looked up again on every call.
    const auto currentId = [&] { return library[(size_t) h.processor.getSelection().currentPatternIndex].id; };

    auto& star = control<FavoriteStarButton> ("favoriteButton");
    clickAt (star, star.getLocalBounds().getCentre().toFloat());
    // After one press, the favourites file holds just the current pattern's id.
    EXPECT_EQ (favoritesFile.loadFileAsString(), currentId()) << "the star writes the favourites file";
    // isFavorite is checked only after the timer duties have run.
    editor->runTimerDuties (juce::Time::getMillisecondCounter());
    EXPECT_TRUE (star.isFavorite);

    clickAt (star, star.getLocalBounds().getCentre().toFloat());
    EXPECT_TRUE (favoritesFile.loadFileAsString().isEmpty()) << "a second press takes it back";
    editor->runTimerDuties (juce::Time::getMillisecondCounter());
    EXPECT_FALSE (star.isFavorite);

    // A press on a stepper's arrow steps, the upper arrow towards row 1.
    choose ("modeBox", locrian);
    choose ("patternBox", 2);
    auto& patternStepper = control<StepperControl> ("patternStepper");
    // A press on the increment strip's centre moves from row 2 to row 1 and selects that row's
    // pattern.
    clickAt (patternStepper, patternStepper.layout().increment.getCentre());
    EXPECT_EQ (box ("patternBox").getSelectedId(), 1);
    EXPECT_EQ (h.processor.getSelection().currentPatternIndex, editor->getVisiblePatternIndices()[0]);

    h.processor.setKeyOffset (4);
    // The key is set on the processor directly, so the timer duties run to let the window show
    // offset 4 before the presses.
    editor->runTimerDuties (juce::Time::getMillisecondCounter());
    auto& keyStepper = control<StepperControl> ("keyStepper");
    clickAt (keyStepper, keyStepper.layout().increment.getCentre());
    EXPECT_EQ (h.processor.getSelection().keyOffset, 5);
    clickAt (keyStepper, keyStepper.layout().decrement.getCentre());
    // Two decrements from 5 land on 3.
    clickAt (keyStepper, keyStepper.layout().decrement.getCentre());
    EXPECT_EQ (h.processor.getSelection().keyOffset, 3);
}
