#pragma once

#include "editor/EditorLayout.h"
#include "editor/chordmap/PianoRollDisplay.h"
#include "editor/help/HelpOverlay.h"
#include "editor/look/KorvaniLookAndFeel.h"
#include "editor/widgets/FavoriteStarButton.h"
#include "editor/widgets/HoverTooltips.h"
#include "editor/widgets/MidiDragArea.h"
#include "editor/widgets/MidiDropOverlay.h"
#include "editor/widgets/StepperControl.h"
#include "model/PatternBrowser.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** The plug-in's window. Every control sits on a fixed 940 x 880 canvas that
    is scaled as a whole to the window's width. The window never computes
    music: it shows the processor's state, refreshed on a 66 ms timer, and
    calls the processor's operations when a control is used.

    Opening or closing the window changes nothing in the processor: every box
    is filled and selected without notification, and no control takes the
    keyboard focus (a host's arrow keys and Return stay the host's).
    Message thread only. */
class KorvaniMidiFxEditor : public juce::AudioProcessorEditor,
                            public juce::FileDragAndDropTarget,
                            private juce::Timer
{
public:
    explicit KorvaniMidiFxEditor (KorvaniMidiFxProcessor& processor);
    ~KorvaniMidiFxEditor() override;

    /** The canvas every control is a child of. It is transparent: the
        window paints the static canvas under it from a cached image. */
    class ContentShell : public juce::Component
    {
    public:
        std::function<void (juce::Graphics&)> onPaint;
        std::function<void()> onResized;

        void paint (juce::Graphics& g) override;
        void resized() override;
    };

    //==============================================================================
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Brings every control in line with the processor, touching only those
        whose state differs from what they show. */
    void refreshFromProcessor();

    /** Resize limits, aspect ratio and the window size, from the main display. */
    void applySizeForCurrentContent();

    /** Posts a sentence on the notice line for 12 s. */
    void showNotice (const juce::String& text, juce::Colour colour);

    /** The timer's duties at a millisecond counter value (the timer passes the
        current one): notice expiry, the outcome of a learn, LEARN's look,
        size settling, then the refresh. */
    void runTimerDuties (juce::uint32 nowMs);
    /** showNotice at a given millisecond counter value. */
    void postNotice (const juce::String& text, juce::Colour colour, juce::uint32 nowMs);

    //==============================================================================
    // The browser.
    void populateDescriptorBoxForMode (const juce::String& mode);
    void populatePatternBoxForMode (const juce::String& mode);
    void filtersChanged();
    void refreshFavoritePatternButton();
    void stepPattern (int step);

    // The performance controls.
    void refreshLoopBarsButtons();
    void refreshSnapModeButtons();
    void stepKey (int step);
    void stepRotation (int step);
    void stepShift (int step);

    // Chords from files, and the saved sets.
    void importMidiFromFile (const juce::File& file);
    void chooseMidiFileToImport();
    void refreshSavedChordsBox();
    void openSaveChordsPopover();
    void openDeleteChordsConfirmPopover();

    //==============================================================================
    // For tests and tools.
    juce::Component& getCanvas() noexcept { return contentShell; }
    juce::String getNoticeText() const { return noticeLabel.getText(); }
    juce::Colour getNoticeColour() const { return noticeLabel.findColour (juce::Label::textColourId); }
    int getRememberedWidth() const noexcept { return rememberedWidth; }
    const EditorLayout::SizeSettling& getSizeSettling() const noexcept { return settling; }
    const std::vector<int>& getVisiblePatternIndices() const noexcept { return visiblePatternIndices; }
    int getLoopBarsShown() const noexcept { return loopBarsShown; }
    /** How often the static canvas (backdrop, title, panels, captions) was drawn afresh. */
    int getStaticCanvasRenderCount() const noexcept { return staticCanvasRenders; }

    /** The main display's user area, or nothing without a display; tests replace it. */
    static std::function<std::optional<juce::Rectangle<int>>()> mainDisplayUserArea;

    /** Whether the window is itself dragging a file out (its take or its chord
        map guide); such a drag is never taken as a drop. */
    std::function<bool()> isDraggingOwnFileOut;

private:
    void timerCallback() override;

    // Construction steps.
    void buildHeader();
    void buildBrowser();
    void buildPerformanceControls();
    void buildChordSetControls();
    void addToCanvas (juce::Component& component, const juce::String& id, bool visible = true);
    void applyInitialSelection();

    // The canvas.
    void layOutCanvas();
    void renderStaticCanvas (juce::Graphics& g) const;

    // Refresh steps.
    void refreshSelectionBoxes (const KorvaniMidiFxProcessor::Selection& selection);
    void refreshChordButtons (const KorvaniMidiFxProcessor::Selection& selection);
    void refreshUpdateBanner();
    void showLearnOutcomeIfNew();
    void refreshLearnButton();

    // Browser actions.
    juce::String currentModeString() const;
    PatternBrowser::Filters currentFilters() const;
    void applySelectedPatternRow();
    void selectModeForPattern (int patternIndex);

    // Performance actions.
    void setLoopBarsFromButton (int buttonIndex);
    void clickPreview();
    void clickRecord();
    void clickLearn();
    void loadSelectedSavedSet();
    /** Runs action at once, or after the user confirms it in a popover at
        target when it would replace or empty custom chords no saved set holds. */
    void guardUnsavedCustomChords (juce::Component& target, const juce::String& question,
                                   const juce::String& actionCaption, std::function<void()> action);
    void saveShownChordsAs (const juce::String& name);

    static void setLit (juce::TextButton& button, bool lit, juce::Colour unlitText);

    //==============================================================================
    KorvaniMidiFxProcessor& processor;

    KorvaniLookAndFeel lookAndFeel;
    ContentShell contentShell;
    HoverTooltips tooltips { *this };

    juce::TextButton helpButton { "i" };
    juce::TextButton pianoButton;
    bool pianoShown = true;
    juce::TextButton mapButton;
    bool mapShown = true;
    std::array<juce::TextButton, 3> snapModeButtons;
    int snapModeShown = -1; // none yet: the first refresh lights one
    bool keySnapAvailable = true;
    juce::TextButton spreadButton;
    bool spreadShown = false;
    HelpOverlay helpOverlay;
    juce::HyperlinkButton updateBanner;
    bool updateShown = false;
    juce::String updateTextShown;
    juce::Label versionLabel;
    juce::ComboBox modeBox;
    std::array<juce::TextButton, 4> chordCountButtons;
    std::array<bool, 4> chordCountFilter {};
    std::array<juce::TextButton, 3> qualityButtons;
    std::array<bool, 3> qualityFilter {};
    juce::ComboBox descriptorBox;
    juce::ComboBox patternBox;
    StepperControl patternStepper;
    FavoriteStarButton favoriteButton;
    bool favoriteEnabledShown = false;
    bool favoriteShown = false;
    juce::TextButton previewButton;
    juce::TextButton recordButton;
    MidiDragArea takeDragArea;
    bool takeShown = false;
    bool recordShown = false;
    juce::ComboBox keyBox;
    StepperControl keyStepper;
    std::array<juce::TextButton, 4> loopBarsButtons;
    int loopBarsShown = 4;
    StepperControl rotationStepper;
    StepperControl shiftStepper;
    PianoRollDisplay chordMap { processor };
    juce::ComboBox savedChordsBox;
    std::vector<SavedChordSets::Entry> savedChordSets; // the box's items, in item order
    juce::TextButton saveChordsButton;
    bool saveEnabledShown = true;
    juce::TextButton deleteChordsButton;
    juce::TextButton learnButton;
    bool learnShown = false;
    int learnOutcomeSerialShown = 0;
    juce::TextButton importButton;
    std::unique_ptr<juce::FileChooser> midiFileChooser;
    juce::Label noticeLabel;
    juce::uint32 noticeTimeMs = 0;
    MidiDropOverlay dropOverlay;
    juce::TextButton clearChordsButton;
    bool clearEnabledShown = true;
    juce::TextButton addChordButton;
    bool addEnabledShown = true;
    juce::TextButton removeChordButton;
    bool removeEnabledShown = true;
    std::vector<int> visiblePatternIndices;
    int lastPatternIndex = -1;
    bool previewShown = false;
    EditorLayout::SizeSettling settling;
    int rememberedWidth = 0;
    std::vector<EditorLayout::SectionCaption> sectionLabels;

    // The static canvas, drawn once per size.
    juce::Image staticCanvas;
    mutable int staticCanvasRenders = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaniMidiFxEditor)
};
