// The pattern browser: mode, chord count and quality filters, the mood box,
// the list of matching patterns with its stepper, and the favourite star.
// The list itself (filtering, order, row texts) comes from PatternBrowser;
// a chosen row becomes the processor's pattern through selectPattern.
#include "editor/KorvaniMidiFxEditor.h"

#include "editor/EditorTexts.h"
#include "editor/look/KorvaniColours.h"
#include "model/Theory.h"

#include <algorithm>

// Wires each browser control to its handler. Every filter toggle flips its own entry and re-lights
// its button before filtersChanged rebuilds the list, so the list always reflects the toggled
// state.
void KorvaniMidiFxEditor::buildBrowser()
{
    // Real modes come first, then a separator and the favourite modes; each item's id is what
    // modeStringForComboId later turns back into a mode string.
    for (const auto& item : EditorTexts::kRealModeItems)
        modeBox.addItem (item.name, item.id);
    modeBox.addSeparator();
    for (const auto& item : EditorTexts::kFavoriteModeItems)
        modeBox.addItem (item.name, item.id);
    modeBox.setTooltip (EditorTexts::modeTip);
    modeBox.onChange = [this]
    {
        // The descriptor box is rebuilt first because filtersChanged reads it through
        // currentFilters; in the other order the list would be filtered by a descriptor from the
        // previous mode.
        populateDescriptorBoxForMode (currentModeString());
        filtersChanged();
    };
    addToCanvas (modeBox, "modeBox");

    for (size_t i = 0; i < chordCountButtons.size(); ++i)
    {
        auto& button = chordCountButtons[i];
        button.setButtonText (EditorTexts::kChordCountCaptions[i]);
        button.setTooltip (EditorTexts::kChordCountTips[i]);
        setLit (button, false, KorvaniColours::text);
        button.onClick = [this, i]
        {
            // The index is captured by value, so each lambda flips only its own entry; a second
            // click turns the filter off again.
            chordCountFilter[i] = ! chordCountFilter[i];
            setLit (chordCountButtons[i], chordCountFilter[i], KorvaniColours::text);
            filtersChanged();
        };
        addToCanvas (button, "chordCountButton" + juce::String (i + 1));
    }

    for (size_t i = 0; i < qualityButtons.size(); ++i)
    {
        auto& button = qualityButtons[i];
        button.setButtonText (EditorTexts::kQualityCaptions[i]);
        button.setTooltip (EditorTexts::qualityTip);
        setLit (button, false, KorvaniColours::text);
        button.onClick = [this, i]
        {
            qualityFilter[i] = ! qualityFilter[i];
            setLit (qualityButtons[i], qualityFilter[i], KorvaniColours::text);
            filtersChanged();
        };
        addToCanvas (button, "qualityButton" + juce::String (i + 1));
    }

    // The descriptor box is filled once here with the favourites sentinel's choices, so it has
    // items and a state before the first mode change refills it.
    populateDescriptorBoxForMode (PatternBrowser::kFavoritesModeSentinel);
    descriptorBox.onChange = [this] { filtersChanged(); };
    addToCanvas (descriptorBox, "descriptorBox");

    patternBox.setTooltip (EditorTexts::patternTip);
    // Code that selects a row elsewhere passes dontSendNotification and calls
    // applySelectedPatternRow itself, so this handler runs only for selections that do send a
    // notification.
    patternBox.onChange = [this] { applySelectedPatternRow(); };
    addToCanvas (patternBox, "patternBox");

    patternStepper.vertical = true;
    patternStepper.showsValue = false;
    patternStepper.setTooltip (EditorTexts::patternStepperTip);
    patternStepper.onStep = [this] (int step) { stepPattern (step); };
    addToCanvas (patternStepper, "patternStepper");

    favoriteButton.setTooltip (EditorTexts::favoriteTip);
    favoriteButton.onClick = [this]
    {
        // The processor owns the favourite state; the star is redrawn from it rather than from a
        // local flag.
        processor.toggleFavoriteForCurrentPattern();
        refreshFavoritePatternButton();
    };
    addToCanvas (favoriteButton, "favoriteButton");
}

//==============================================================================
juce::String KorvaniMidiFxEditor::currentModeString() const
{
    // Id 0 (nothing chosen) is passed through unchanged; modeStringForComboId decides what it maps
    // to.
    return PatternBrowser::modeStringForComboId (modeBox.getSelectedId());
}

PatternBrowser::Filters KorvaniMidiFxEditor::currentFilters() const
{
    PatternBrowser::Filters filters;
    filters.chordCounts = chordCountFilter;
    filters.qualities = qualityFilter;
    // Id 1 is the "all" item and id 0 means nothing chosen, so the descriptor is only set for ids
    // 2 and up and otherwise keeps its default.
    if (descriptorBox.getSelectedId() > 1)
        filters.descriptor = descriptorBox.getText();
    return filters;
}

void KorvaniMidiFxEditor::populateDescriptorBoxForMode (const juce::String& mode)
{
    // The previous choice is read before clear() wipes the box, so descriptorToKeep can carry it
    // over. For example, "dark" at id 4 in the old mode becomes id 2 if it is first in the new
    // mode's list.
    const auto previous = descriptorBox.getSelectedId() >= 2 ? descriptorBox.getText() : juce::String();
    const auto choices = PatternBrowser::descriptorChoicesForMode (processor.getPatternLibrary(), mode);
    const auto kept = PatternBrowser::descriptorToKeep (choices, previous);

    descriptorBox.clear (juce::dontSendNotification);
    descriptorBox.addItem (PatternBrowser::kAllDescriptorsItem, 1);
    for (int i = 0; i < choices.descriptors.size(); ++i)
        descriptorBox.addItem (choices.descriptors[i], i + 2);

    // Ids are the index plus 2 because id 1 is the "all" item. An empty or missing kept descriptor
    // falls back to id 1.
    const auto keptIndex = kept.isEmpty() ? -1 : choices.descriptors.indexOf (kept);
    descriptorBox.setSelectedId (keptIndex >= 0 ? keptIndex + 2 : 1, juce::dontSendNotification);
    // When filtering by descriptor would not narrow the list, the box is disabled and gets its own
    // tooltip, but it keeps the selection made above.
    descriptorBox.setEnabled (choices.filterUseful);
    descriptorBox.setTooltip (choices.filterUseful ? PatternBrowser::kDescriptorTooltip
                                                   : PatternBrowser::kDescriptorDisabledTooltip);
}

void KorvaniMidiFxEditor::populatePatternBoxForMode (const juce::String& mode)
{
    const auto& library = processor.getPatternLibrary();
    // visiblePatternIndices maps each row to a library index. Box ids are row + 1, so id 0 still
    // means nothing selected and id n maps to visiblePatternIndices[n - 1].
    visiblePatternIndices = PatternBrowser::listPatterns (library, mode, currentFilters(),
                                                         processor.getUserFavoriteIds(),
                                                         processor.getCuratedFavoriteIds());

    patternBox.clear (juce::dontSendNotification);
    for (size_t row = 0; row < visiblePatternIndices.size(); ++row)
        patternBox.addItem (PatternBrowser::rowLabel (library[(size_t) visiblePatternIndices[row]]), (int) row + 1);
}

// With no mode chosen (id 0) nothing is rebuilt. Otherwise any filter change selects the first
// matching row and makes its pattern current.
void KorvaniMidiFxEditor::filtersChanged()
{
    if (modeBox.getSelectedId() < 1)
        return;

    populatePatternBoxForMode (currentModeString());
    if (visiblePatternIndices.empty())
        return; // nothing matches: the processor keeps its pattern

    // The selection is made silently and then applied by hand, so the pattern is applied exactly
    // once.
    patternBox.setSelectedId (1, juce::dontSendNotification);
    applySelectedPatternRow();
}

void KorvaniMidiFxEditor::applySelectedPatternRow()
{
    const auto row = patternBox.getSelectedId();
    // The id must name a listed row, and the index it maps to must still be inside the library;
    // either failure leaves the processor untouched.
    if (row < 1 || row > (int) visiblePatternIndices.size())
        return;

    const auto index = visiblePatternIndices[(size_t) row - 1];
    if (! juce::isPositiveAndBelow (index, (int) processor.getPatternLibrary().size()))
        return;

    // refreshSelectionBoxes compares the processor's pattern with lastPatternIndex, so setting it
    // here keeps that check from treating this choice as an outside change.
    lastPatternIndex = index;
    // The pattern already current keeps its rotation, its dragged lengths and
    // a custom set that plays over it; another one starts afresh.
    if (index != processor.getSelection().currentPatternIndex)
        processor.selectPattern (index);
    refreshFromProcessor();
}

void KorvaniMidiFxEditor::stepPattern (int step)
{
    const auto rows = (int) visiblePatternIndices.size();
    if (rows == 0)
        return;

    const auto current = patternBox.getSelectedId();
    // A positive step moves towards row 1, and the result is clamped to 1..rows. With 5 rows,
    // current 1 and step 1, jlimit gives 1 and nothing happens. With nothing selected (id 0) and
    // step -1, row 1 is applied.
    const auto next = juce::jlimit (1, rows, current - step);
    if (next == current)
        return;

    patternBox.setSelectedId (next, juce::dontSendNotification);
    applySelectedPatternRow();
}

//==============================================================================
void KorvaniMidiFxEditor::selectModeForPattern (int patternIndex)
{
    // An index outside the library falls back to the natural_minor mode, so the box always shows a
    // real mode.
    const auto& library = processor.getPatternLibrary();
    const auto known = juce::isPositiveAndBelow (patternIndex, (int) library.size());
    const auto modeId = known ? PatternBrowser::comboIdForRealMode (library[(size_t) patternIndex].mode)
                              : PatternBrowser::comboIdForRealMode ("natural_minor");

    // The pattern is only shown here, never selected in the processor. Descriptors are rebuilt
    // before patterns because currentFilters reads the descriptor box.
    modeBox.setSelectedId (modeId, juce::dontSendNotification);
    populateDescriptorBoxForMode (currentModeString());
    populatePatternBoxForMode (currentModeString());

    const auto listed = std::find (visiblePatternIndices.begin(), visiblePatternIndices.end(), patternIndex);
    // If the current filters hide the pattern, id 0 leaves the pattern box with no row rather than
    // pointing at another pattern.
    patternBox.setSelectedId (listed != visiblePatternIndices.end() ? (int) (listed - visiblePatternIndices.begin()) + 1 : 0,
                              juce::dontSendNotification);
    // This is set even when the pattern is not listed, so refreshSelectionBoxes does not try again
    // on every refresh.
    lastPatternIndex = patternIndex;
}

void KorvaniMidiFxEditor::applyInitialSelection()
{
    const auto selection = processor.getSelection();
    // Mode and pattern, key and loop length are taken from the processor silently, so restoring
    // the window changes nothing in the processor.
    selectModeForPattern (selection.currentPatternIndex);
    keyBox.setSelectedId (Theory::wrapPitchClass (selection.keyOffset) + 1, juce::dontSendNotification);
    // Only the remembered value is set here; the loop buttons are lit from it by
    // refreshLoopBarsButtons.
    loopBarsShown = selection.loopBars;
}

void KorvaniMidiFxEditor::refreshSelectionBoxes (const KorvaniMidiFxProcessor::Selection& selection)
{
    // A state the host restored while the window is open shows at once, so
    // that the next key or loop click acts on it rather than undoing it.
    const auto keyId = Theory::wrapPitchClass (selection.keyOffset) + 1;
    if (keyBox.getSelectedId() != keyId)
        keyBox.setSelectedId (keyId, juce::dontSendNotification);

    if (selection.loopBars != loopBarsShown)
    {
        loopBarsShown = selection.loopBars;
        refreshLoopBarsButtons();
    }

    // A pattern changed from outside is selected in the list if the current filters show it;
    // otherwise the mode is switched and the lists rebuilt, and selectModeForPattern records the
    // index itself.
    if (selection.currentPatternIndex != lastPatternIndex)
    {
        const auto listed = std::find (visiblePatternIndices.begin(), visiblePatternIndices.end(), selection.currentPatternIndex);
        if (listed != visiblePatternIndices.end())
        {
            patternBox.setSelectedId ((int) (listed - visiblePatternIndices.begin()) + 1, juce::dontSendNotification);
            lastPatternIndex = selection.currentPatternIndex;
        }
        else
        {
            selectModeForPattern (selection.currentPatternIndex);
        }
    }
}

//==============================================================================
void KorvaniMidiFxEditor::refreshFavoritePatternButton()
{
    // The star is usable only while a pattern plays (no custom progression) and its index is
    // inside the library. Only user favourites light it.
    const auto selection = processor.getSelection();
    const auto& library = processor.getPatternLibrary();
    const auto enabled = ! selection.useCustomProgression
                      && juce::isPositiveAndBelow (selection.currentPatternIndex, (int) library.size());
    const auto favorite = enabled
                       && processor.getUserFavoriteIds().contains (library[(size_t) selection.currentPatternIndex].id);

    // Both states are cached, so a refresh that changes nothing neither re-enables nor repaints
    // the button.
    if (enabled != favoriteEnabledShown)
    {
        favoriteEnabledShown = enabled;
        favoriteButton.setEnabled (enabled);
    }
    if (favorite != favoriteShown)
    {
        favoriteShown = favorite;
        favoriteButton.isFavorite = favorite;
        favoriteButton.repaint();
    }
}
