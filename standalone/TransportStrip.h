#pragma once

#include "transport/PracticeTransport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The slim bar above Korvani's window in the Standalone app: play / stop,
    the tempo (type it, or drag it up and down), the bar and beat playing, the
    click switch and the audio and MIDI settings. It only talks to the
    practice transport; the owner keeps the settings file up to date through
    the callbacks. */
class TransportStrip : public juce::Component,
                       private juce::Timer
{
public:
    static constexpr int kHeight = 36;

    explicit TransportStrip (PracticeTransport& transportToControl);
    ~TransportStrip() override;

    /** Called after the user changed the tempo or the click. */
    std::function<void (double tempo)> onTempoChanged;
    std::function<void (bool clickOn)> onClickChanged;
    std::function<void()> onSettings;
    /** Whether the audio device runs (without one nothing moves). */
    std::function<bool()> isAudioRunning;

    /** Plays when stopped, stops when playing (the Play button and the space bar). */
    void togglePlaying();

    void setClickOn (bool on);
    void refresh();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    // Follows the play head 30 times a second while playing; stopped, it only
    // looks now and then for the audio device going away.
    void keepTimerInStep();
    static constexpr int kPlayingRefreshHz = 30;
    static constexpr int kStoppedRefreshHz = 4;

    PracticeTransport& transport;
    juce::TextButton playButton { "Play" };
    juce::Slider tempo { juce::Slider::LinearBarVertical, juce::Slider::TextBoxLeft };
    juce::Label tempoCaption { {}, "BPM" };
    juce::Label position;
    juce::ToggleButton click { "Click" };
    juce::TextButton settingsButton { "Audio/MIDI..." };
};
