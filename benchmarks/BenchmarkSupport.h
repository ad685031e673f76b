#pragma once

#include "processor/PluginProcessor.h"

#include <memory>

namespace BenchmarkSupport
{
    /** A host transport that plays at 120 bpm from wherever ppq is set. */
    struct RunningPlayHead : public juce::AudioPlayHead
    {
        double ppq = 0.0;
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (120.0);
            info.setPpqPosition (ppq);
            info.setIsPlaying (true);
            return info;
        }
    };

    /** A processor as a host makes it, but without the update check, so that
        measurements never include a network request or its thread. */
    inline std::unique_ptr<KorvaniMidiFxProcessor> makeProcessor()
    {
        KorvaniMidiFxProcessor::Options options;
        options.versionUrl = {};
        return std::make_unique<KorvaniMidiFxProcessor> (PatternLibrary::builtIn(), options);
    }
}
