#pragma once

#include "PracticeAudioCallback.h"
#include "TransportStrip.h"

#include "editor/look/KorvaniLookAndFeel.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

/** The Standalone app's main window: the transport strip above Korvani's own
    window (or the strip alone while the plug-in has no window). It owns the
    framework's standalone holder (processor, audio and MIDI devices, state in
    the settings file) and gives the processor the practice transport as its
    host play head. */
class PracticeWindow : public juce::DocumentWindow
{
public:
    PracticeWindow (const juce::String& title, juce::PropertySet& settings);
    ~PracticeWindow() override;

    void closeButtonPressed() override;
    void savePluginState();

private:
    class Content;

    void installPlayHead (juce::AudioPlayHead* playHead);

    juce::PropertySet& settings;
    KorvaniLookAndFeel lookAndFeel;
    PracticeTransport transport;      // outlives the holder's audio
    PracticeAudioCallback practiceAudio { transport };
    juce::MidiKeyboardState keyboardState;   // the computer's keys as a keyboard
    std::unique_ptr<juce::StandalonePluginHolder> holder;
};
