#pragma once

#include "support/TestPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** One MIDI event the plug-in sent, flattened for comparing. */
struct SentEvent
{
    bool noteOn;
    int note;
    int channel;

    bool operator== (const SentEvent& other) const
    {
        return noteOn == other.noteOn && note == other.note && channel == other.channel;
    }
};

/** A plug-in instance loaded from a built bundle, played block by block. */
class HostedPlugin
{
public:
    static constexpr double kSampleRate = 48000.0;
    static constexpr int kBlockSize = 512;

    explicit HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> loaded)
        : instance (std::move (loaded))
    {
        if (instance == nullptr)
            return;
        instance->setPlayHead (&transport);
        instance->enableAllBuses();
        instance->prepareToPlay (kSampleRate, kBlockSize);
        audio.setSize (juce::jmax (2, instance->getTotalNumOutputChannels()), kBlockSize);
    }

    ~HostedPlugin()
    {
        if (instance != nullptr)
        {
            instance->releaseResources();
            instance->setPlayHead (nullptr);
        }
    }

    bool isLoaded() const noexcept { return instance != nullptr; }
    juce::AudioPluginInstance& plugin() { return *instance; }

    /** Plays one block with these note-ons (velocity > 0) and note-offs at
        sample 0, moves the transport on, and returns the notes sent back. */
    std::vector<SentEvent> play (const std::vector<juce::MidiMessage>& input = {})
    {
        juce::MidiBuffer midi;
        for (const auto& message : input)
            midi.addEvent (message, 0);

        audio.clear();
        instance->processBlock (audio, midi);
        if (transport.playing)
            transport.ppq += kBlockSize * transport.tempo / 60.0 / kSampleRate;

        peak = juce::jmax (peak, audio.getMagnitude (0, kBlockSize));
        std::vector<SentEvent> sent;
        for (const auto metadata : midi)
        {
            const auto message = metadata.getMessage();
            if (message.isNoteOnOrOff())
                sent.push_back ({ message.isNoteOn(), message.getNoteNumber(), message.getChannel() });
        }
        return sent;
    }

    /** The loudest sample played so far. */
    float getPeak() const noexcept { return peak; }

    TestPlayHead transport;

private:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioBuffer<float> audio;
    float peak = 0.0f;
};
