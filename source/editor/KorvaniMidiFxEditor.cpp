// The window as a whole: construction, the canvas and its scaling, window
// sizing, the timer and the refresh from the processor, the notice line and
// MIDI files dropped on the window.
#include "editor/KorvaniMidiFxEditor.h"

#include "editor/EditorTexts.h"
#include "editor/look/KorvaniColours.h"

namespace
{
    // About 15 ticks a second; at this rate the 45-tick settle floor is about 2970 ms and the
    // 180-tick give-up about 11880 ms.
    constexpr int kTimerPeriodMs = 66;
    // A notice is cleared on the first tick that comes more than 12 s after it was posted, which
    // is roughly 182 ticks.
    constexpr juce::uint32 kNoticeLifetimeMs = 12000;
    constexpr float kPanelCorner = 10.0f;

    // Returns nullopt when there is no primary display; windowSizeFor then falls back to its
    // assumed display size.
    std::optional<juce::Rectangle<int>> desktopMainDisplayUserArea()
    {
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return display->userArea;
        return std::nullopt;
    }

    // Judges by the extension alone, without opening the file; hasFileExtension takes the
    // semicolon list as alternatives.
    bool isMidiFileName (const juce::String& path)
    {
        return juce::File::createFileWithoutCheckingPath (path).hasFileExtension ("mid;midi");
    }
}

// A replaceable hook for the display area, which the window reads each time it sizes itself; by
// default it queries the desktop.
std::function<std::optional<juce::Rectangle<int>>()> KorvaniMidiFxEditor::mainDisplayUserArea = desktopMainDisplayUserArea;

//==============================================================================
void KorvaniMidiFxEditor::ContentShell::paint (juce::Graphics& g)
{
    // The shell draws nothing of its own; without a callback, a paint leaves it empty.
    if (onPaint)
        onPaint (g);
}

// The constructor points this callback at layOutCanvas, so every size change of the shell places
// the controls again.
void KorvaniMidiFxEditor::ContentShell::resized()
{
    if (onResized)
        onResized();
}

//==============================================================================
KorvaniMidiFxEditor::KorvaniMidiFxEditor (KorvaniMidiFxProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    // Paired with setLookAndFeel (nullptr) in the destructor, so no component is left referring to
    // the member once it is destroyed.
    setLookAndFeel (&lookAndFeel);
    setWantsKeyboardFocus (false);
    contentShell.setWantsKeyboardFocus (false);
    // The shell passes clicks to its children but takes none on its own area (false, true).
    contentShell.setInterceptsMouseClicks (false, true);

    // Each builder adds its controls to the shell. Later children sit above earlier ones, so the
    // notice label and the drop overlay added below end up on top of them.
    buildHeader();
    buildBrowser();
    buildPerformanceControls();
    buildChordSetControls();

    noticeLabel.setFont (KorvaniLookAndFeel::montserrat (11.5f, "SemiBold"));
    noticeLabel.setJustificationType (juce::Justification::centredRight);
    noticeLabel.setMinimumHorizontalScale (0.7f);
    addToCanvas (noticeLabel, "noticeLabel");
    // Added hidden; fileDragEnter shows it only while an acceptable drag hovers over the window.
    addToCanvas (dropOverlay, "dropOverlay", false);

    // The window's own outgoing take or chord map guide is never taken as a drop.
    isDraggingOwnFileOut = [this] { return takeDragArea.dragInProgress || chordMap.isExternalDragActive(); };

    // The shell is the one direct child, so a single transform on it scales every control
    // together.
    addAndMakeVisible (contentShell);
    // Set before setBounds, so the shell's first change from 0 x 0 to the canvas size already lays
    // out the controls.
    contentShell.onResized = [this] { layOutCanvas(); };
    contentShell.setBounds (EditorLayout::canvasArea);

    // Resizable, with a corner resizer; applySizeForCurrentContent then sets limits and a fixed
    // aspect ratio on the constrainer.
    setResizable (true, true);
    applySizeForCurrentContent();

    applyInitialSelection();
    refreshLoopBarsButtons();
    refreshSnapModeButtons();

    // A learn completed before the window opened was applied then; it is not announced now.
    learnOutcomeSerialShown = processor.getLearnOutcomeSerial();

    // The immediate refresh shows the processor's state at once rather than after the first 66 ms
    // tick.
    startTimer (kTimerPeriodMs);
    refreshFromProcessor();
}

KorvaniMidiFxEditor::~KorvaniMidiFxEditor()
{
    // Stopped first, so no tick can reach members while they are being torn down.
    stopTimer();
    setLookAndFeel (nullptr);
}

// The control joins the shell hidden and then takes the requested visibility. It never takes
// keyboard focus, not even on a click.
void KorvaniMidiFxEditor::addToCanvas (juce::Component& component, const juce::String& id, bool visible)
{
    component.setComponentID (id);
    component.setWantsKeyboardFocus (false);
    component.setMouseClickGrabsKeyboardFocus (false);
    contentShell.addChildComponent (component);
    component.setVisible (visible);
}

// Lit means an accent fill with dark text; unlit means a transparent fill with the caller's text
// colour. Only these two colour ids are touched.
void KorvaniMidiFxEditor::setLit (juce::TextButton& button, bool lit, juce::Colour unlitText)
{
    button.setColour (juce::TextButton::buttonColourId, lit ? KorvaniColours::accent : juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::textColourOffId, lit ? KorvaniColours::bgDeep : unlitText);
}

//==============================================================================
void KorvaniMidiFxEditor::buildHeader()
{
    // The guide covers the canvas when asked for; it takes the keyboard focus
    // while open so that Escape closes it.
    helpOverlay.setComponentID ("helpOverlay");
    helpOverlay.onClose = [this] { helpOverlay.setVisible (false); };
    // Added directly rather than through addToCanvas: the overlay stays hidden and keeps its
    // ability to take focus, which addToCanvas would switch off.
    contentShell.addChildComponent (helpOverlay);

    helpButton.onClick = [this] { helpOverlay.open(); };
    helpButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    helpButton.setTooltip (EditorTexts::helpTip);
    addToCanvas (helpButton, "helpButton");

    // The link stays hidden until refreshUpdateBanner finds that an update is available.
    updateBanner.setURL (juce::URL (EditorTexts::productPage));
    updateBanner.setFont (KorvaniLookAndFeel::montserrat (11.0f, "SemiBold"), false, juce::Justification::centredLeft);
    updateBanner.setColour (juce::HyperlinkButton::textColourId, KorvaniColours::accentBright);
    addToCanvas (updateBanner, "updateBanner", false);

    versionLabel.setText (EditorTexts::versionLabel(), juce::dontSendNotification);
    versionLabel.setFont (KorvaniLookAndFeel::montserrat (11.0f, "Regular"));
    versionLabel.setColour (juce::Label::textColourId, KorvaniColours::muted);
    versionLabel.setJustificationType (juce::Justification::centredRight);
    addToCanvas (versionLabel, "versionLabel");

    // Ties a header or performance button to the processor flag it flips.
    struct Toggle
    {
        juce::TextButton& button;
        const char* caption;
        const char* tooltip;
        const char* id;
        std::atomic<bool>& flag;
    };
    // Every toggle starts lit below; refreshFromProcessor relights a button only where the current
    // state differs from its shown flag.
    spreadShown = true; // shown lit until the first refresh compares it
    for (const auto& toggle : { Toggle { pianoButton, EditorTexts::piano, EditorTexts::pianoTip, "pianoButton", processor.internalSound },
                                Toggle { mapButton, EditorTexts::map, EditorTexts::mapTip, "mapButton", processor.bypassed },
                                Toggle { spreadButton, EditorTexts::spread, EditorTexts::spreadTip, "spreadButton", processor.spreadVoicing } })
    {
        toggle.button.setButtonText (toggle.caption);
        toggle.button.setTooltip (toggle.tooltip);
        setLit (toggle.button, true, KorvaniColours::muted);
        // Only the flag's address is captured; toggle refers to an entry of a temporary list that
        // is gone once the loop ends.
        auto* flag = &toggle.flag;
        toggle.button.onClick = [this, flag]
        {
            // Flips the flag and refreshes at once instead of waiting for the next tick. For MAP
            // the flag is bypassed, so the button is lit when bypassed is false.
            flag->store (! flag->load (std::memory_order_relaxed), std::memory_order_relaxed);
            refreshFromProcessor();
        };
        addToCanvas (toggle.button, toggle.id);
    }
}

//==============================================================================
void KorvaniMidiFxEditor::layOutCanvas()
{
    using namespace EditorLayout;

    // Pairs each control with its rectangle in canvas units; the shell's transform turns these
    // into window pixels.
    struct Placement
    {
        juce::Component& component;
        Rect area;
    };
    const Placement placements[] = {
        { mapButton, EditorLayout::mapButton }, { pianoButton, EditorLayout::pianoButton },
        { helpButton, EditorLayout::helpButton }, { updateBanner, EditorLayout::updateBanner },
        { versionLabel, EditorLayout::versionLabel }, { modeBox, EditorLayout::modeBox },
        { keyBox, EditorLayout::keyBox }, { descriptorBox, EditorLayout::descriptorBox },
        { patternBox, EditorLayout::patternBox }, { previewButton, EditorLayout::previewButton },
        { spreadButton, EditorLayout::spreadButton }, { recordButton, EditorLayout::recordButton },
        { noticeLabel, EditorLayout::noticeLabel }, { learnButton, EditorLayout::learnButton },
        { importButton, EditorLayout::importButton }, { addChordButton, EditorLayout::addChordButton },
        { removeChordButton, EditorLayout::removeChordButton }, { clearChordsButton, EditorLayout::clearChordsButton },
        { savedChordsBox, EditorLayout::savedChordsBox }, { deleteChordsButton, EditorLayout::deleteChordsButton },
        { saveChordsButton, EditorLayout::saveChordsButton }, { patternStepper, EditorLayout::patternStepper },
        { favoriteButton, EditorLayout::favoriteButton }, { takeDragArea, EditorLayout::takeDragArea },
        { keyStepper, EditorLayout::keyStepper }, { rotationStepper, EditorLayout::rotationStepper },
        { shiftStepper, EditorLayout::shiftStepper }, { chordMap, EditorLayout::chordMap },
        { dropOverlay, EditorLayout::canvasArea }, { helpOverlay, EditorLayout::canvasArea },
    };
    for (const auto& placement : placements)
        placement.component.setBounds (placement.area);

    // The button arrays are placed index by index from the layout arrays of the same size.
    for (size_t i = 0; i < chordCountButtons.size(); ++i)
        chordCountButtons[i].setBounds (EditorLayout::chordCountButtons[i]);
    for (size_t i = 0; i < qualityButtons.size(); ++i)
        qualityButtons[i].setBounds (EditorLayout::qualityButtons[i]);
    for (size_t i = 0; i < loopBarsButtons.size(); ++i)
        loopBarsButtons[i].setBounds (EditorLayout::loopBarsButtons[i]);
    for (size_t i = 0; i < snapModeButtons.size(); ++i)
        snapModeButtons[i].setBounds (EditorLayout::snapModeButtons[i]);

    // Captions are fetched again on each layout and painted from the cached image.
    sectionLabels = sectionCaptions();
    // The steppers sit on top of the chord map.
    rotationStepper.toFront (false);
    shiftStepper.toFront (false);
    // Emptying the cached image forces the next paint to redraw it with the new captions.
    staticCanvas = {};
}

//==============================================================================
void KorvaniMidiFxEditor::paint (juce::Graphics& g)
{
    // The backdrop, the title, the panels and the captions change only with
    // the size: they are drawn once into an image at the window's pixel size
    // and copied on every later paint (the canvas itself is transparent).
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The image is kept in physical pixels; for example, a width of 940 at a pixel scale of 2
    // gives 1880.
    const auto width = juce::roundToInt ((float) getWidth() * pixelScale);
    const auto height = juce::roundToInt ((float) getHeight() * pixelScale);
    // A zero-sized window or context is skipped before any image is made.
    if (width <= 0 || height <= 0)
        return;

    // The image is rebuilt only when it is missing or its pixel size has changed; every other
    // paint just copies it.
    if (! staticCanvas.isValid() || staticCanvas.getWidth() != width || staticCanvas.getHeight() != height)
    {
        // An RGB image with no alpha, left uncleared (false) because the backdrop is drawn first.
        staticCanvas = juce::Image (juce::Image::RGB, width, height, false);
        juce::Graphics imageGraphics (staticCanvas);
        // Maps canvas units to image pixels; at 1880 pixels wide the factor is 1880 / 940 = 2.
        imageGraphics.addTransform (juce::AffineTransform::scale ((float) width / EditorLayout::kCanvasWidth));
        renderStaticCanvas (imageGraphics);
    }

    // At a pixel scale of 1 the image is copied directly. Otherwise it is drawn scaled by
    // getWidth() / width, for example 940 / 1880 = 0.5, so it lands at device resolution.
    if (width == getWidth() && height == getHeight())
        g.drawImageAt (staticCanvas, 0, 0);
    else
        g.drawImageTransformed (staticCanvas, juce::AffineTransform::scale ((float) getWidth() / (float) width));
}

void KorvaniMidiFxEditor::renderStaticCanvas (juce::Graphics& g) const
{
    // Counts the rebuilds of the cached image; the method is const, so the counter is changed
    // through a mutable member.
    ++staticCanvasRenders;
    KorvaniLookAndFeel::drawKorvaniBackground (g, EditorLayout::canvasArea);
    KorvaniLookAndFeel::drawGlowingTitle (g, EditorLayout::headerArea, 50.0f);

    for (const auto& panel : { EditorLayout::browserPanelArea, EditorLayout::performancePanelArea })
    {
        // Shrunk by one pixel so that the one-pixel border stays inside the panel's area.
        const auto area = panel.reduced (1).toFloat();
        g.setColour (KorvaniColours::panel);
        g.fillRoundedRectangle (area, kPanelCorner);
        g.setColour (KorvaniColours::border);
        g.drawRoundedRectangle (area, kPanelCorner, 1.0f);
    }

    g.setColour (KorvaniColours::text);
    g.setFont (KorvaniLookAndFeel::montserrat (11.0f, "ExtraBold"));
    // Captions are drawn in upper case; empty ones are skipped, as SectionCaption promises.
    for (const auto& caption : sectionLabels)
        if (caption.text.isNotEmpty())
            g.drawText (caption.text.toUpperCase(), caption.area, juce::Justification::centredLeft, true);
}

//==============================================================================
void KorvaniMidiFxEditor::resized()
{
    // A width is remembered, both here and on the processor for the next window, only after
    // settling and while user resizes are tracked. Sizes the host imposes while the window is
    // opening are never remembered.
    if (settling.sizeSettled && settling.trackUserResize)
    {
        rememberedWidth = getWidth();
        processor.lastEditorWidth = getWidth();
    }

    // The shell keeps its 940 x 880 bounds and is scaled instead; a 1410-pixel window gives a
    // scale of 1.5.
    const auto scale = (float) getWidth() / (float) EditorLayout::kCanvasWidth;
    contentShell.setTransform (juce::AffineTransform::scale (scale));
    contentShell.setBounds (EditorLayout::canvasArea);
}

void KorvaniMidiFxEditor::visibilityChanged()
{
    // Each time the window shows again, settling starts over, and the window insists on its
    // remembered width once more.
    if (isVisible())
        settling.restart();
}

void KorvaniMidiFxEditor::applySizeForCurrentContent()
{
    // The current width is read before the limits are set: setting them
    // constrains the bounds at once, and a new window (0 x 0) would look like
    // one at the minimum size.
    const auto size = EditorLayout::windowSizeFor (mainDisplayUserArea(), getWidth(), processor.lastEditorWidth);

    // The limits are applied first, then the 940:880 aspect ratio on the constrainer, so that
    // drags keep the shape; with no constrainer the ratio is skipped.
    setResizeLimits (size.minWidth, size.minHeight, size.maxWidth, size.maxHeight);
    if (auto* limits = getConstrainer())
        limits->setFixedAspectRatio (EditorLayout::kAspectRatio);

    // The width that settling insists on until the window keeps it.
    rememberedWidth = size.width;
    setBounds (getX(), getY(), size.width, size.height);
    // setBounds calls resized only when the size changes, so the call is made explicitly to apply
    // the shell's scale in every case.
    resized();
}

//==============================================================================
void KorvaniMidiFxEditor::timerCallback()
{
    // The clock is passed in, so runTimerDuties can also be driven with any chosen time.
    runTimerDuties (juce::Time::getMillisecondCounter());
}

void KorvaniMidiFxEditor::runTimerDuties (juce::uint32 nowMs)
{
    // Zero means no notice is shown. The unsigned subtraction survives the counter wrapping:
    // posted at 4294960000 and read at 5000, the difference is 12296, which is past the lifetime.
    if (noticeTimeMs != 0 && nowMs - noticeTimeMs > kNoticeLifetimeMs)
    {
        noticeTimeMs = 0;
        noticeLabel.setText ({}, juce::dontSendNotification);
    }

    // A learn outcome is checked before the general refresh, so a successful learn's loop length
    // is already shown when the buttons are refreshed.
    showLearnOutcomeIfNew();
    refreshLearnButton();

    // Once settled, no further width is forced; until then, any width tick returns is applied with
    // the matching aspect-ratio height.
    if (! settling.sizeSettled)
        if (const auto width = settling.tick (rememberedWidth, getWidth()))
            setBounds (getX(), getY(), *width, EditorLayout::heightForWidth (*width));

    refreshFromProcessor();
    chordMap.refreshIfChanged();
}

void KorvaniMidiFxEditor::showLearnOutcomeIfNew()
{
    // The processor completes a learn by itself; the window only tells of it.
    const auto serial = processor.getLearnOutcomeSerial();
    if (serial == learnOutcomeSerialShown)
        return;

    // The serial is recorded even when the message is empty, so the same outcome is not examined
    // on every tick.
    learnOutcomeSerialShown = serial;
    const auto outcome = processor.getLastLearnOutcome();
    if (outcome.message.isEmpty())
        return;

    // A successful learn can change the loop length, so the loop buttons are brought in line with
    // the selection.
    if (outcome.success)
    {
        loopBarsShown = processor.getSelection().loopBars;
        refreshLoopBarsButtons();
    }
    showNotice (outcome.message, outcome.success ? KorvaniColours::accentBright : KorvaniColours::failure);
}

void KorvaniMidiFxEditor::refreshLearnButton()
{
    // Text and colours are set only when the learn state changes, not on every tick.
    const auto active = processor.isLearnActive();
    if (active == learnShown)
        return;

    learnShown = active;
    learnButton.setButtonText (active ? EditorTexts::listening : EditorTexts::learn);
    learnButton.setColour (juce::TextButton::buttonColourId, active ? KorvaniColours::accentOrange : juce::Colours::transparentBlack);
    learnButton.setColour (juce::TextButton::textColourOffId, active ? KorvaniColours::bgDeep : KorvaniColours::text);
}

void KorvaniMidiFxEditor::showNotice (const juce::String& text, juce::Colour colour)
{
    postNotice (text, colour, juce::Time::getMillisecondCounter());
}

void KorvaniMidiFxEditor::postNotice (const juce::String& text, juce::Colour colour, juce::uint32 nowMs)
{
    noticeLabel.setColour (juce::Label::textColourId, colour);
    noticeLabel.setText (text, juce::dontSendNotification);
    // Zero is reserved for no notice, so a post at counter 0 is stored as 1, a difference of 1 ms.
    noticeTimeMs = nowMs != 0 ? nowMs : 1;
}

//==============================================================================
void KorvaniMidiFxEditor::refreshFromProcessor()
{
    // The selection is copied once, so every control in this refresh reads the same state.
    const auto selection = processor.getSelection();
    const auto custom = selection.useCustomProgression;

    // The steppers show the rotation of what plays, and the shift.
    struct StepperValue
    {
        StepperControl& stepper;
        int value;
    };
    // The rotation comes from the custom set's offset when the custom progression plays, and
    // otherwise from the pattern's rotation.
    for (const auto& v : { StepperValue { rotationStepper, custom ? processor.getCustomChordSet().rotationOffset
                                                                   : selection.patternRotation },
                           StepperValue { shiftStepper, processor.snapShift.load() } })
    {
        // Each stepper is repainted only when its value changes.
        if (v.stepper.value != v.value)
        {
            v.stepper.value = v.value;
            v.stepper.repaint();
        }
    }

    refreshFavoritePatternButton();

    // The button is first reset to unlit text colours, then overridden with orange while the
    // preview is active.
    if (const auto active = processor.previewActive.load(); active != previewShown)
    {
        previewShown = active;
        setLit (previewButton, false, KorvaniColours::text);
        if (active)
        {
            previewButton.setColour (juce::TextButton::buttonColourId, KorvaniColours::accentOrange);
            previewButton.setColour (juce::TextButton::textColourOffId, KorvaniColours::bgDeep);
        }
    }

    if (const auto recording = processor.isRecording(); recording != recordShown)
    {
        recordShown = recording;
        recordButton.setButtonText (recording ? EditorTexts::stopRecording : EditorTexts::record);
        // Red with white text while recording; otherwise the usual transparent, unlit style.
        recordButton.setColour (juce::TextButton::buttonColourId, recording ? juce::Colour (0xffdc2626) : juce::Colours::transparentBlack);
        recordButton.setColour (juce::TextButton::textColourOffId, recording ? juce::Colours::white : KorvaniColours::text);
    }

    // The take strip shows whether there is a take to drag.
    if (const auto hasTake = processor.hasTake(); hasTake != takeShown)
    {
        takeShown = hasTake;
        takeDragArea.repaint();
    }

    struct Toggle
    {
        juce::TextButton& button;
        bool& shown;
        bool state;
    };
    // MAP is lit when snapping is on, which is the inverse of the bypassed flag.
    for (const auto& toggle : { Toggle { pianoButton, pianoShown, processor.internalSound.load() },
                                Toggle { mapButton, mapShown, ! processor.bypassed.load() },
                                Toggle { spreadButton, spreadShown, processor.spreadVoicing.load() } })
    {
        if (toggle.state != toggle.shown)
        {
            toggle.shown = toggle.state;
            setLit (toggle.button, toggle.state, KorvaniColours::muted);
        }
    }

    refreshUpdateBanner();
    refreshChordButtons (selection);
    refreshSnapModeButtons();
    refreshSelectionBoxes (selection);
}

void KorvaniMidiFxEditor::refreshUpdateBanner()
{
    // Nothing is done until availability changes; the banner text is rebuilt only when it becomes
    // available and the text differs.
    const auto available = processor.updateAvailable.load();
    if (available == updateShown)
        return;

    updateShown = available;
    if (available)
    {
        const auto text = EditorTexts::updateBanner (processor.getLatestVersion());
        if (text != updateTextShown)
        {
            updateTextShown = text;
            updateBanner.setButtonText (text);
        }
    }
    updateBanner.setVisible (available);
}

void KorvaniMidiFxEditor::refreshChordButtons (const KorvaniMidiFxProcessor::Selection& selection)
{
    // Looks only at the first customChordCount slots, clamped to 0..kMaxChords; a count of 3 with
    // notes only in slot 2 still counts as holding a note.
    const auto set = processor.getCustomChordSet();
    auto slotHoldsNote = false;
    for (int i = 0; i < juce::jlimit (0, CustomChordSet::kMaxChords, set.customChordCount); ++i)
        slotHoldsNote = slotHoldsNote || ! set.customChordNotes[(size_t) i].empty();

    const auto custom = selection.useCustomProgression;
    const auto& library = processor.getPatternLibrary();
    // A pattern counts as shown only when the index is in range; a negative index or one at or
    // beyond the library size gives false.
    const auto patternShown = ! custom && juce::isPositiveAndBelow (selection.currentPatternIndex, (int) library.size());
    // The chord count is that of the custom set or of the shown pattern, and 0 when neither is
    // shown.
    const auto count = custom ? set.customChordCount
                              : patternShown ? library[(size_t) selection.currentPatternIndex].chordCount : 0;

    struct Enablement
    {
        juce::TextButton& button;
        bool& shown;
        bool enabled;
    };
    // SAVE saves what is shown: a pattern, or a custom set with a note.
    for (const auto& e : { Enablement { saveChordsButton, saveEnabledShown, custom ? slotHoldsNote : patternShown },
                           Enablement { addChordButton, addEnabledShown, count < CustomChordSet::kMaxChords && (custom || patternShown) },
                           Enablement { removeChordButton, removeEnabledShown, count > 0 && (custom || patternShown) },
                           Enablement { clearChordsButton, clearEnabledShown, slotHoldsNote || patternShown || set.customChordCount > 0 } })
    {
        // setEnabled runs only when a button's state differs from the state last shown.
        if (e.enabled != e.shown)
        {
            e.shown = e.enabled;
            e.button.setEnabled (e.enabled);
        }
    }
}

//==============================================================================
bool KorvaniMidiFxEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    // A drag that the window itself started is refused, even when it carries a MIDI file.
    if (isDraggingOwnFileOut && isDraggingOwnFileOut())
        return false;

    // One MIDI file anywhere in the list is enough to accept the drag.
    for (const auto& path : files)
        if (isMidiFileName (path))
            return true;
    return false;
}

void KorvaniMidiFxEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    dropOverlay.setVisible (true);
    // Brought to the front so that it covers the controls and the help overlay.
    dropOverlay.toFront (false);
}

void KorvaniMidiFxEditor::fileDragExit (const juce::StringArray&)
{
    dropOverlay.setVisible (false);
}

void KorvaniMidiFxEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // The overlay is hidden before any check, so it never stays up after a drop.
    dropOverlay.setVisible (false);
    // Checked again at drop time, since an outgoing drag can still end over the window.
    if (isDraggingOwnFileOut && isDraggingOwnFileOut())
        return;

    for (const auto& path : files)
    {
        if (isMidiFileName (path))
        {
            importMidiFromFile (juce::File::createFileWithoutCheckingPath (path));
            return; // only the first MIDI file of a drop is imported
        }
    }
}
