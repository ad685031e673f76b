// The bottom row: LEARN, IMPORT MIDI, + CHORD, - CHORD, CLEAR and the saved
// chord sets, and MIDI files chosen or dropped for import.
#include "editor/KorvaniMidiFxEditor.h"

#include "editor/ConfirmChordsPopover.h"
#include "editor/EditorTexts.h"
#include "editor/look/KorvaniColours.h"
#include "editor/widgets/DeleteChordsConfirmPopover.h"
#include "editor/widgets/SaveChordsPopover.h"

// refreshSavedChordsBox runs after onChange is set, but it fills the box without notification, so
// building the controls never loads a set.
void KorvaniMidiFxEditor::buildChordSetControls()
{
    savedChordsBox.setTextWhenNoChoicesAvailable (EditorTexts::savedSetsEmpty);
    savedChordsBox.setTextWhenNothingSelected (EditorTexts::savedSetsNothingSelected);
    savedChordsBox.setTooltip (EditorTexts::savedSetsTip);
    savedChordsBox.onChange = [this] { loadSelectedSavedSet(); };
    addToCanvas (savedChordsBox, "savedChordsBox");
    refreshSavedChordsBox();

    saveChordsButton.setButtonText (EditorTexts::save);
    saveChordsButton.setTooltip (EditorTexts::saveTip);
    saveChordsButton.onClick = [this] { openSaveChordsPopover(); };
    addToCanvas (saveChordsButton, "saveChordsButton");

    deleteChordsButton.setButtonText (EditorTexts::utf8 (EditorTexts::deleteSetCaption));
    deleteChordsButton.setTooltip (EditorTexts::deleteSetTip);
    // Delete stays disabled until a set has been loaded or saved, since it acts on the box's
    // selected entry.
    deleteChordsButton.setEnabled (false);
    deleteChordsButton.onClick = [this] { openDeleteChordsConfirmPopover(); };
    addToCanvas (deleteChordsButton, "deleteChordsButton");

    // + CHORD, - CHORD and a click on the map fork the pattern over the custom
    // set while a pattern plays, and CLEAR empties the set: chords no saved
    // set holds are asked for.
    addChordButton.onClick = [this]
    {
        // The action is wrapped in a lambda so that it can run at once or later, from the
        // confirmation, with the same code.
        const auto forks = ! processor.getSelection().useCustomProgression;
        auto add = [this] { processor.addCustomChord(); refreshFromProcessor(); };
        if (forks)
            guardUnsavedCustomChords (addChordButton, EditorTexts::replaceQuestion, EditorTexts::replaceAction, add);
        else
            add();
    };
    removeChordButton.onClick = [this]
    {
        const auto forks = ! processor.getSelection().useCustomProgression;
        auto remove = [this] { processor.removeLastCustomChord(); refreshFromProcessor(); };
        if (forks)
            guardUnsavedCustomChords (removeChordButton, EditorTexts::replaceQuestion, EditorTexts::replaceAction, remove);
        else
            remove();
    };
    // The map passes its own fork as a callback; the guard either runs it immediately or hands it
    // to the confirmation popover.
    chordMap.askBeforeForking = [this] (std::function<void()> fork)
    {
        guardUnsavedCustomChords (chordMap, EditorTexts::replaceQuestion, EditorTexts::replaceAction, std::move (fork));
    };
    clearChordsButton.onClick = [this]
    {
        // CLEAR always goes through the guard, whether a pattern or the custom set is playing.
        guardUnsavedCustomChords (clearChordsButton, EditorTexts::clearQuestion, EditorTexts::clear,
                                  [this] { processor.clearCustomChords(); refreshFromProcessor(); });
    };

    // The button is held by reference, so the setup below acts on the real member buttons. The
    // initializer list's temporaries live until the loop ends.
    struct ChordButton
    {
        juce::TextButton& button;
        const char* caption;
        const char* tooltip;
        const char* id;
    };
    for (auto& b : { ChordButton { addChordButton, EditorTexts::addChord, EditorTexts::addChordTip, "addChordButton" },
                     ChordButton { removeChordButton, EditorTexts::removeChord, EditorTexts::removeChordTip, "removeChordButton" },
                     ChordButton { clearChordsButton, EditorTexts::clear, EditorTexts::clearTip, "clearChordsButton" } })
    {
        b.button.setButtonText (b.caption);
        b.button.setTooltip (b.tooltip);
        addToCanvas (b.button, b.id);
    }

    learnButton.setButtonText (EditorTexts::learn);
    learnButton.setTooltip (EditorTexts::learnTip);
    // Only LEARN gets a transparent background here; the other buttons keep their default colour.
    learnButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    learnButton.onClick = [this] { clickLearn(); };
    addToCanvas (learnButton, "learnButton");

    importButton.setButtonText (EditorTexts::import);
    importButton.setTooltip (EditorTexts::importTip);
    importButton.onClick = [this] { chooseMidiFileToImport(); };
    addToCanvas (importButton, "importButton");
}

//==============================================================================
void KorvaniMidiFxEditor::clickLearn()
{
    // A click acts on what the button shows: one meant to stop never starts a
    // new capture, and an ended capture is completed, never thrown away.
    if (learnShown)
    {
        processor.stopLearning();
    }
    else
    {
        // The listening notice is shown only on start; stopping relies on refreshLearnButton to
        // update the button.
        processor.startLearning();
        showNotice (EditorTexts::listeningNotice, KorvaniColours::accentBright);
    }
    refreshLearnButton();
}

void KorvaniMidiFxEditor::importMidiFromFile (const juce::File& file)
{
    // The processor does the reading and reports the outcome. On success its loop length is shown
    // at once, since an import can change it.
    const auto outcome = processor.importMidiFromFile (file);
    if (outcome.success)
    {
        loopBarsShown = processor.getSelection().loopBars;
        refreshLoopBarsButtons();
    }
    // The outcome's message is shown whether or not the import worked; only the colour differs.
    showNotice (outcome.message, outcome.success ? KorvaniColours::accentBright : KorvaniColours::failure);
    refreshFromProcessor();
}

void KorvaniMidiFxEditor::chooseMidiFileToImport()
{
    // The chooser is kept in a member because a JUCE FileChooser must stay alive while its async
    // dialog is open. The dialog starts in the user's documents folder and uses the importPatterns
    // filter.
    midiFileChooser = std::make_unique<juce::FileChooser> (EditorTexts::importDialogTitle,
                                                           juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                                           EditorTexts::importPatterns);

    // The dialog may return after the host closed the window.
    juce::Component::SafePointer<KorvaniMidiFxEditor> editor (this);
    midiFileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                  [editor] (const juce::FileChooser& chooser)
                                  {
                                      const auto file = chooser.getResult();
                                      // A cancelled dialog gives an empty result, which is
                                      // ignored, as is a path that is not an existing file.
                                      if (editor == nullptr || file.getFullPathName().isEmpty()
                                          || ! file.existsAsFile())
                                          return;
                                      editor->importMidiFromFile (file);
                                  });
}

//==============================================================================
void KorvaniMidiFxEditor::refreshSavedChordsBox()
{
    // Each item keeps the file it was listed from, so that loading or
    // deleting it acts on exactly that file whatever its name looks like.
    savedChordSets = processor.listSavedChordSets();
    // Ids are index + 1, so id 0 stays "nothing selected" and every id maps back into
    // savedChordSets.
    savedChordsBox.clear (juce::dontSendNotification);
    for (size_t i = 0; i < savedChordSets.size(); ++i)
        savedChordsBox.addItem (savedChordSets[i].name, (int) i + 1);
}

void KorvaniMidiFxEditor::loadSelectedSavedSet()
{
    const auto id = savedChordsBox.getSelectedId();
    // Id 0, including the one set after a load is declined, disables delete, because no entry is
    // chosen.
    if (id < 1 || id > (int) savedChordSets.size())
    {
        deleteChordsButton.setEnabled (false);
        return;
    }

    // The entry is copied, so the deferred action still has its file even if the list is rebuilt
    // before it runs.
    const auto entry = savedChordSets[(size_t) id - 1];
    savedChordsBox.setSelectedId (0, juce::dontSendNotification); // shown once loaded
    guardUnsavedCustomChords (savedChordsBox, EditorTexts::replaceQuestion, EditorTexts::loadAction, [this, entry]
    {
        processor.loadSavedChordSet (entry.file);
        // The entry is found again by file rather than by the old id, and only after the load has
        // run.
        for (size_t i = 0; i < savedChordSets.size(); ++i)
            if (savedChordSets[i].file == entry.file)
                savedChordsBox.setSelectedId ((int) i + 1, juce::dontSendNotification);
        deleteChordsButton.setEnabled (true);
        refreshFromProcessor();
    });
}

// When the custom chords are saved, the action runs synchronously. Otherwise a popover is anchored
// on target and the action runs only on confirm, and only if the editor still exists. Declining
// never runs it.
void KorvaniMidiFxEditor::guardUnsavedCustomChords (juce::Component& target, const juce::String& question,
                                                    const juce::String& actionCaption, std::function<void()> action)
{
    if (processor.customChordsAreSaved())
    {
        action();
        return;
    }

    // The popover is handed over by move to Popover::launch, and the action is moved into its
    // callback, so this method keeps neither.
    auto popover = std::make_unique<ConfirmChordsPopover> (question, actionCaption);
    juce::Component::SafePointer<KorvaniMidiFxEditor> editor (this);
    popover->onConfirm = [editor, confirmedAction = std::move (action)]
    {
        if (editor != nullptr)
            confirmedAction();
    };
    Popover::launch (std::move (popover), target);
}

//==============================================================================
void KorvaniMidiFxEditor::openSaveChordsPopover()
{
    // The set's own name is proposed only while that set is what plays.
    juce::String proposed;
    // A name is proposed only when custom chords play, the box's id names a listed set, and the
    // chords match that set's file. In every other case the field starts empty.
    const auto id = savedChordsBox.getSelectedId();
    if (processor.getSelection().useCustomProgression && id >= 1 && id <= (int) savedChordSets.size()
        && processor.customChordsMatchSavedSet (savedChordSets[(size_t) id - 1].file))
        proposed = savedChordSets[(size_t) id - 1].name;

    auto popover = std::make_unique<SaveChordsPopover> (proposed);
    juce::Component::SafePointer<KorvaniMidiFxEditor> editor (this);
    // The editor may close while the popover is open; the SafePointer turns a late save into
    // nothing.
    popover->onSave = [editor] (const juce::String& name)
    {
        if (editor != nullptr)
            editor->saveShownChordsAs (name);
    };
    Popover::launch (std::move (popover), saveChordsButton);
}

void KorvaniMidiFxEditor::saveShownChordsAs (const juce::String& name)
{
    // After saving, the list is reread and the new file's entry selected. If saveShownChords
    // returns a default File, nothing is selected and delete keeps its state.
    auto save = [this, name]
    {
        const auto file = processor.saveShownChords (name);
        refreshSavedChordsBox();
        for (size_t i = 0; i < savedChordSets.size(); ++i)
            if (file != juce::File() && savedChordSets[i].file == file)
            {
                savedChordsBox.setSelectedId ((int) i + 1, juce::dontSendNotification);
                deleteChordsButton.setEnabled (true);
            }
    };

    // The question is asked only when a file already exists for that name in the user chords
    // directory; otherwise the save runs at once.
    const auto existing = SavedChordSets::fileFor (processor.getUserChordsDirectory(), name);
    if (! existing.existsAsFile())
    {
        save();
        return;
    }

    auto popover = std::make_unique<ConfirmChordsPopover> (EditorTexts::replaceFileQuestion (name), EditorTexts::replaceAction);
    juce::Component::SafePointer<KorvaniMidiFxEditor> editor (this);
    // save is captured by copy, so it outlives this call and runs only after the user confirms.
    popover->onConfirm = [editor, save]
    {
        if (editor != nullptr)
            save();
    };
    Popover::launch (std::move (popover), saveChordsButton);
}

void KorvaniMidiFxEditor::openDeleteChordsConfirmPopover()
{
    // Without a valid selected entry there is nothing to delete, and no popover opens.
    const auto id = savedChordsBox.getSelectedId();
    if (id < 1 || id > (int) savedChordSets.size())
        return;

    // The entry is copied so that the file deleted is the one that was confirmed, even if the list
    // changes in between.
    const auto entry = savedChordSets[(size_t) id - 1];
    auto popover = std::make_unique<DeleteChordsConfirmPopover> (entry.name);
    juce::Component::SafePointer<KorvaniMidiFxEditor> editor (this);
    popover->onConfirm = [editor, entry]
    {
        if (editor == nullptr)
            return;
        editor->processor.deleteSavedChordSet (entry.file);
        // Rereading the list clears the box's selection, so delete is disabled to match.
        editor->refreshSavedChordsBox();
        editor->deleteChordsButton.setEnabled (false);
    };
    Popover::launch (std::move (popover), deleteChordsButton);
}
