#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A host transport the tests set by hand. */
struct TestPlayHead : public juce::AudioPlayHead
{
    bool present = true;      // false: the host reports no position at all
    bool hasPpq = true;
    bool hasTempo = true;
    double ppq = 0.0;
    double tempo = 120.0;
    bool playing = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! present)
            return {};

        PositionInfo info;
        if (hasTempo)
            info.setBpm (tempo);
        if (hasPpq)
            info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    }
};
