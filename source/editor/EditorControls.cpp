// The performance controls: key and its stepper, loop length, rotation and
// shift, the snap mode, PREVIEW MAP and RECORD MELODY. Key and loop act on
// the processor's selection in force through its locked operations.
#include "editor/KorvaniMidiFxEditor.h"

#include "editor/EditorTexts.h"
#include "editor/look/KorvaniColours.h"
#include "model/Theory.h"

namespace
{
    // The snap mode of the CHORDS, ROOT and KEY buttons, in that order.
    constexpr std::array<int, 3> kSnapModeButtonOrder { KorvaniMidiFxProcessor::Chord, KorvaniMidiFxProcessor::Root,
                                                        KorvaniMidiFxProcessor::Key };
    // Button i sets kLoopBarsValues[i] bars, and its canvas id carries that bar count, e.g.
    // "loopBarsButton8" for the fourth button.
    constexpr std::array<int, 4> kLoopBarsValues { 1, 2, 4, 8 };
    // The position of KEY in kSnapModeButtonOrder, used to enable it or not.
    constexpr size_t kKeyButton = 2;
}

void KorvaniMidiFxEditor::buildPerformanceControls()
{
    for (size_t i = 0; i < snapModeButtons.size(); ++i)
    {
        auto& button = snapModeButtons[i];
        button.setButtonText (EditorTexts::kSnapCaptions[i]);
        button.setTooltip (EditorTexts::kSnapTips[i]);
        setLit (button, false, KorvaniColours::text);
        button.onClick = [this, i]
        {
            // The snap mode is an atomic on the processor. The store is relaxed and
            // refreshSnapModeButtons reads it back the same way.
            processor.snapMode.store (kSnapModeButtonOrder[i], std::memory_order_relaxed);
            refreshSnapModeButtons();
        };
        addToCanvas (button, "snapModeButton" + juce::String (i + 1));
    }

    previewButton.setButtonText (EditorTexts::preview);
    previewButton.setTooltip (EditorTexts::previewTip);
    setLit (previewButton, false, KorvaniColours::text);
    previewButton.onClick = [this] { clickPreview(); };
    addToCanvas (previewButton, "previewButton");

    recordButton.setButtonText (EditorTexts::record);
    recordButton.setTooltip (EditorTexts::recordTip);
    setLit (recordButton, false, KorvaniColours::text);
    recordButton.onClick = [this] { clickRecord(); };
    addToCanvas (recordButton, "recordButton");

    // The drag area asks the processor whether a take exists, and has it write the take to a MIDI
    // file only when a drag needs the file.
    takeDragArea.hasContent = [this] { return processor.hasTake(); };
    takeDragArea.getFileToDrag = [this] { return processor.writeTakeMidiFile(); };
    takeDragArea.setTooltip (EditorTexts::takeTip);
    addToCanvas (takeDragArea, "takeDragArea");

    // Box id i + 1 stands for key offset i, so id 0 stays "nothing selected".
    for (int i = 0; i < (int) EditorTexts::kKeyNames.size(); ++i)
        keyBox.addItem (EditorTexts::kKeyNames[(size_t) i], i + 1);
    keyBox.setTooltip (EditorTexts::keyTip);
    keyBox.onChange = [this]
    {
        const auto id = keyBox.getSelectedId();
        // Id 0 sets no key, but the refresh still runs.
        if (id >= 1)
            processor.setKeyOffset (id - 1);
        refreshFromProcessor();
    };
    addToCanvas (keyBox, "keyBox");

    keyStepper.vertical = true;
    keyStepper.showsValue = false;
    keyStepper.setTooltip (EditorTexts::keyStepperTip);
    keyStepper.onStep = [this] (int step) { stepKey (step); };
    addToCanvas (keyStepper, "keyStepper");

    for (size_t i = 0; i < loopBarsButtons.size(); ++i)
    {
        auto& button = loopBarsButtons[i];
        button.setButtonText (EditorTexts::kLoopCaptions[i]);
        button.setTooltip (EditorTexts::loopTip);
        button.onClick = [this, i] { setLoopBarsFromButton ((int) i); };
        addToCanvas (button, "loopBarsButton" + juce::String (kLoopBarsValues[i]));
    }

    rotationStepper.vertical = false;
    rotationStepper.showsValue = true;
    rotationStepper.setTooltip (EditorTexts::rotationTip);
    rotationStepper.onStep = [this] (int step) { stepRotation (step); };
    addToCanvas (rotationStepper, "rotationStepper");

    shiftStepper.vertical = true;
    shiftStepper.showsValue = true;
    shiftStepper.setTooltip (EditorTexts::shiftTip);
    shiftStepper.onStep = [this] (int step) { stepShift (step); };
    addToCanvas (shiftStepper, "shiftStepper");

    addToCanvas (chordMap, "chordMap");
}

//==============================================================================
void KorvaniMidiFxEditor::stepKey (int step)
{
    auto id = keyBox.getSelectedId();
    // With nothing selected, the step starts from the processor's key, so the first step moves
    // from the key in force.
    if (id < 1)
        id = Theory::wrapPitchClass (processor.getSelection().keyOffset) + 1;

    // The id is turned back into an offset, stepped, wrapped by Theory::wrapPitchClass and turned
    // back into an id. The box and the processor are set to the same value.
    const auto next = Theory::wrapPitchClass (id - 1 + step) + 1;
    keyBox.setSelectedId (next, juce::dontSendNotification);
    processor.setKeyOffset (next - 1);
    refreshFromProcessor();
}

void KorvaniMidiFxEditor::setLoopBarsFromButton (int buttonIndex)
{
    const auto bars = kLoopBarsValues[(size_t) buttonIndex];
    // The shown length is set before the processor call, so the chosen button lights at once.
    loopBarsShown = bars;
    refreshLoopBarsButtons();
    processor.setLoopBars (bars); // the length in force changes nothing
    refreshFromProcessor();
}

void KorvaniMidiFxEditor::refreshLoopBarsButtons()
{
    for (size_t i = 0; i < loopBarsButtons.size(); ++i)
        setLit (loopBarsButtons[i], kLoopBarsValues[i] == loopBarsShown, KorvaniColours::text);
}

void KorvaniMidiFxEditor::stepRotation (int step)
{
    // The direction is the opposite of the step: step -1 or 0 gives +1, step 1 gives -1.
    const auto direction = step <= 0 ? 1 : -1; // the left arrow brings the next chord to the front
    const auto selection = processor.getSelection();

    // With the custom set playing, the chords rotate. Otherwise the pattern's rotation changes
    // only when a pattern index is set, and with neither nothing happens.
    if (selection.useCustomProgression)
        processor.rotateCustomChords (direction); // below two chords it changes nothing
    else if (selection.currentPatternIndex >= 0)
        processor.setPatternRotation (selection.patternRotation + direction);

    refreshFromProcessor();
}

void KorvaniMidiFxEditor::stepShift (int step)
{
    // The shift is added with the default ordering and is not bounded here.
    processor.snapShift.fetch_add (step);
    refreshFromProcessor();
}

void KorvaniMidiFxEditor::refreshSnapModeButtons()
{
    // The buttons are re-lit only when the mode differs from the one last shown.
    const auto mode = processor.snapMode.load (std::memory_order_relaxed);
    if (mode != snapModeShown)
    {
        snapModeShown = mode;
        for (size_t i = 0; i < snapModeButtons.size(); ++i)
            setLit (snapModeButtons[i], kSnapModeButtonOrder[i] == mode, KorvaniColours::text);
    }

    // KEY snap needs the current key's scale pitch classes. Without them the button is disabled
    // and gets its own tooltip, and the choice is cached like the mode.
    const auto hasKey = ! processor.getCurrentKeyScaleInfo().scalePitchClasses.empty();
    if (hasKey != keySnapAvailable)
    {
        keySnapAvailable = hasKey;
        snapModeButtons[kKeyButton].setEnabled (hasKey);
        snapModeButtons[kKeyButton].setTooltip (hasKey ? EditorTexts::kSnapTips[kKeyButton]
                                                       : EditorTexts::keySnapUnavailableTip);
    }
}

//==============================================================================
void KorvaniMidiFxEditor::clickPreview()
{
    // A click acts on what the button shows.
    if (previewShown)
        processor.stopPreview();
    else
        processor.startPreview();
    refreshFromProcessor();
}

void KorvaniMidiFxEditor::clickRecord()
{
    // A click meant to stop, landing just after the host ended the take, must
    // not start a new one and throw the take away.
    if (recordShown)
        processor.stopRecording();
    else
        processor.startRecording();
    refreshFromProcessor();
}
