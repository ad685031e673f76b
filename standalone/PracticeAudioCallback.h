#pragma once

#include "transport/ClickTrack.h"
#include "transport/PracticeTransport.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

/** Runs after the plug-in's own callback on every audio device block (the
    device manager calls its callbacks in the order they were added and mixes
    their outputs): sounds the click for the block the processor just played,
    then moves the practice transport on by the block's samples. */
class PracticeAudioCallback : public juce::AudioIODeviceCallback
{
public:
    explicit PracticeAudioCallback (PracticeTransport& t) : transport (t) {}

    std::atomic<bool> clickOn { false };

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override
    {
        sampleRate = device->getCurrentSampleRate();
        click.reset();
        running = true;
    }

    void audioDeviceStopped() override { running = false; }

    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        // The device manager hands later callbacks a scratch buffer to mix in.
        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                juce::FloatVectorOperations::clear (outputs[c], numSamples);

        click.render (outputs, numOutputs, numSamples, transport.getPpq(), transport.getTempoInUse(), sampleRate,
                      transport.isPlaying() && clickOn.load());
        transport.advance (numSamples, sampleRate);
    }

    bool isRunning() const noexcept { return running.load(); }

private:
    PracticeTransport& transport;
    ClickTrack click;
    double sampleRate = 44100.0;
    std::atomic<bool> running { false };
};
