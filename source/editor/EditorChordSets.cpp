// The bottom row: LEARN, IMPORT MIDI, + CHORD, - CHORD, CLEAR and the saved
// chord sets, and MIDI files chosen or dropped for import.
#include "editor/KorvaniMidiFxEditor.h"

#include "editor/EditorTexts.h"
#include "editor/look/KorvaniColours.h"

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
    addToCanvas (saveChordsButton, "saveChordsButton");

    deleteChordsButton.setButtonText (EditorTexts::utf8 (EditorTexts::deleteSetCaption));
    deleteChordsButton.setTooltip (EditorTexts::deleteSetTip);
    deleteChordsButton.setEnabled (false);
    addToCanvas (deleteChordsButton, "deleteChordsButton");

    struct ChordButton
    {
        juce::TextButton& button;
        const char* caption;
        const char* tooltip;
        const char* id;
        std::function<void()> action;
    };
    for (auto& b : { ChordButton { addChordButton, EditorTexts::addChord, EditorTexts::addChordTip, "addChordButton",
                                   [this] { processor.addCustomChord(); } },
                     ChordButton { removeChordButton, EditorTexts::removeChord, EditorTexts::removeChordTip, "removeChordButton",
                                   [this] { processor.removeLastCustomChord(); } },
                     ChordButton { clearChordsButton, EditorTexts::clear, EditorTexts::clearTip, "clearChordsButton",
                                   [this] { processor.clearCustomChords(); } } })
    {
        b.button.setButtonText (b.caption);
        b.button.setTooltip (b.tooltip);
        b.button.onClick = [this, action = b.action]
        {
            action();
            refreshFromProcessor();
        };
        addToCanvas (b.button, b.id);
    }

    learnButton.setButtonText (EditorTexts::learn);
    learnButton.setTooltip (EditorTexts::learnTip);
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
        processor.startLearning();
        showNotice (EditorTexts::listeningNotice, KorvaniColours::accentBright);
    }
    refreshLearnButton();
}

void KorvaniMidiFxEditor::importMidiFromFile (const juce::File& file)
{
    const auto outcome = processor.importMidiFromFile (file);
    if (outcome.success)
    {
        loopBarsShown = processor.getSelection().loopBars;
        refreshLoopBarsButtons();
    }
    showNotice (outcome.message, outcome.success ? KorvaniColours::accentBright : KorvaniColours::failure);
    refreshFromProcessor();
}

void KorvaniMidiFxEditor::chooseMidiFileToImport()
{
    midiFileChooser = std::make_unique<juce::FileChooser> (EditorTexts::importDialogTitle,
                                                           juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                                           EditorTexts::importPatterns);

    // The dialog may return after the host closed the window.
    juce::Component::SafePointer<KorvaniMidiFxEditor> editor (this);
    midiFileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                  [editor] (const juce::FileChooser& chooser)
                                  {
                                      const auto file = chooser.getResult();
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
    savedChordsBox.clear (juce::dontSendNotification);
    for (size_t i = 0; i < savedChordSets.size(); ++i)
        savedChordsBox.addItem (savedChordSets[i].name, (int) i + 1);
}

void KorvaniMidiFxEditor::loadSelectedSavedSet()
{
    const auto id = savedChordsBox.getSelectedId();
    if (id < 1 || id > (int) savedChordSets.size())
    {
        deleteChordsButton.setEnabled (false);
        return;
    }

    processor.loadSavedChordSet (savedChordSets[(size_t) id - 1].file);
    deleteChordsButton.setEnabled (true);
    refreshFromProcessor();
}
