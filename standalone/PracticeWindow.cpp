#include "PracticeWindow.h"

#include "editor/look/KorvaniColours.h"

#include <array>
#include <cstring>
#include <utility>

namespace
{
    const char* const kTempoKey = "practiceTempo";
    const char* const kClickKey = "practiceClick";
    const char* const kAudioSetupKey = "audioSetup";   // where the holder keeps the device choices

    // Without a MIDI keyboard at hand, the computer's keys play an octave from
    // middle C, laid out like a piano: A is C4, W is C#4, ... K is C5.
    constexpr char kNoteKeys[] = "awsedftgyhujk";
    constexpr int kNumNoteKeys = (int) sizeof (kNoteKeys) - 1;
    constexpr int kFirstKeyNote = 60;
}

/** The strip on top, the plug-in's editor (when it has one) below. */
class PracticeWindow::Content : public juce::Component,
                                private juce::ComponentListener
{
public:
    Content (juce::AudioProcessor& processor, PracticeTransport& transport, juce::MidiKeyboardState& keys)
        : strip (transport),
          keyboardState (keys),
          editor (processor.hasEditor() ? processor.createEditorIfNeeded() : nullptr),
          owner (processor)
    {
        addAndMakeVisible (strip);
        if (editor != nullptr)
        {
            editor->addComponentListener (this);
            addAndMakeVisible (*editor);
        }
        setWantsKeyboardFocus (true);
        fitToEditor();
    }

    ~Content() override
    {
        if (editor != nullptr)
        {
            editor->removeComponentListener (this);
            owner.editorBeingDeleted (editor.get());
            editor = nullptr;
        }
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key == juce::KeyPress::spaceKey)
        {
            strip.togglePlaying();
            return true;
        }
        const auto c = (char) juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
        return c != 0 && std::strchr (kNoteKeys, c) != nullptr && ! key.getModifiers().isAnyModifierKeyDown();
    }

    bool keyStateChanged (bool) override
    {
        bool changed = false;
        for (int i = 0; i < kNumNoteKeys; ++i)
        {
            const auto down = juce::KeyPress::isKeyCurrentlyDown (kNoteKeys[i]);
            if (down == noteKeyDown[(size_t) i])
                continue;
            noteKeyDown[(size_t) i] = down;
            changed = true;
            if (down)
                keyboardState.noteOn (1, kFirstKeyNote + i, 0.8f);
            else
                keyboardState.noteOff (1, kFirstKeyNote + i, 0.0f);
        }
        return changed;
    }

    void focusLost (FocusChangeType) override
    {
        // A key let go while the window had no focus sends no key-up.
        for (int i = 0; i < kNumNoteKeys; ++i)
            if (std::exchange (noteKeyDown[(size_t) i], false))
                keyboardState.noteOff (1, kFirstKeyNote + i, 0.0f);
    }

    void resized() override
    {
        auto r = getLocalBounds();
        strip.setBounds (r.removeFromTop (TransportStrip::kHeight));
        // A window resized from outside (the window manager, a script) gives
        // the editor the room under the strip; it scales its canvas to fit.
        if (editor != nullptr && ! fitting)
            editor->setBounds (r);
    }

    TransportStrip strip;

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            fitToEditor();
    }

    void fitToEditor()
    {
        const juce::ScopedValueSetter<bool> scope (fitting, true);
        if (editor != nullptr)
        {
            editor->setTopLeftPosition (0, TransportStrip::kHeight);
            setSize (juce::jmax (kMinimumWidth, editor->getWidth()), TransportStrip::kHeight + editor->getHeight());
        }
        else
        {
            setSize (kMinimumWidth, TransportStrip::kHeight);
        }
    }

    static constexpr int kMinimumWidth = 600;

    juce::MidiKeyboardState& keyboardState;
    std::array<bool, kNumNoteKeys> noteKeyDown {};
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::AudioProcessor& owner;
    bool fitting = false;
};

PracticeWindow::PracticeWindow (const juce::String& title, juce::PropertySet& settingsToUse)
    : juce::DocumentWindow (title, KorvaniColours::bgDeep, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
      settings (settingsToUse)
{
    const auto firstStart = ! settings.containsKey (kAudioSetupKey);

    transport.setTempo (settings.getDoubleValue (kTempoKey, PracticeTransport::kDefaultTempo));
    practiceAudio.clickOn = settings.getBoolValue (kClickKey, false);

    // The holder opens the audio device and restores the devices and the
    // plug-in's state from the settings file.
    holder = std::make_unique<juce::StandalonePluginHolder> (&settings, false);
    installPlayHead (&transport);
    holder->deviceManager.addAudioCallback (&practiceAudio);

    // The first time round, any connected keyboard plays; later the choices
    // made in Audio/MIDI settings come back.
    if (firstStart)
        for (const auto& input : juce::MidiInput::getAvailableDevices())
            holder->deviceManager.setMidiInputDeviceEnabled (input.identifier, true);

    setUsingNativeTitleBar (true);
    setResizable (false, false);

    keyboardState.addListener (&holder->player.getMidiMessageCollector());

    auto content = std::make_unique<Content> (*holder->processor, transport, keyboardState);
    auto& strip = content->strip;
    strip.setLookAndFeel (&lookAndFeel);
    strip.setClickOn (practiceAudio.clickOn.load());
    strip.onTempoChanged = [this] (double tempo) { settings.setValue (kTempoKey, tempo); };
    strip.onClickChanged = [this] (bool on)
    {
        practiceAudio.clickOn = on;
        settings.setValue (kClickKey, on);
    };
    strip.onSettings = [this] { holder->showAudioSettingsDialog(); };
    strip.isAudioRunning = [this] { return practiceAudio.isRunning(); };
    setContentOwned (content.release(), true);

    centreWithSize (getWidth(), getHeight());
}

PracticeWindow::~PracticeWindow()
{
    holder->deviceManager.removeAudioCallback (&practiceAudio);
    holder->stopPlaying();
    if (auto* content = dynamic_cast<Content*> (getContentComponent()))
        content->strip.setLookAndFeel (nullptr);
    clearContentComponent();
    keyboardState.removeListener (&holder->player.getMidiMessageCollector());
    installPlayHead (nullptr);
    holder = nullptr;
}

void PracticeWindow::installPlayHead (juce::AudioPlayHead* playHead)
{
    // The audio may already run: the player lends the processor a play head of
    // its own for each block when it has none, under this same lock.
    auto& processor = *holder->processor;
    const juce::ScopedLock lock (processor.getCallbackLock());
    processor.setPlayHead (playHead);
}

void PracticeWindow::savePluginState()
{
    holder->savePluginState();
}

void PracticeWindow::closeButtonPressed()
{
    savePluginState();
    juce::JUCEApplicationBase::quit();
}
