/*
 * Parameterises the hosting tests by plug-in format. SetUp picks JUCE's VST3 or LV2 hosting and
 * scans the built bundle for exactly one description, and each call to load makes a new prepared
 * HostedPlugin from that description. The framework initialiser is declared first, so it is built
 * before the format and descriptions that need it and destroyed after them.
 */
#pragma once

#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

/** Which built bundle a hosting test loads. */
enum class HostedFormat { vst3, lv2 };

// Gives each instantiated test its name suffix, so a test shows as, for example,
// Formats/HostedPluginTest.TakesItsSavedStateBack/VST3.
inline std::string hostedFormatName (const testing::TestParamInfo<HostedFormat>& info)
{
    return info.param == HostedFormat::vst3 ? "VST3" : "LV2";
}

/** Finds the built VST3 or LV2 plug-in as a DAW's scan does, and loads
    instances of it. */
class HostedFormatTest : public testing::TestWithParam<HostedFormat>
{
protected:
    void SetUp() override
    {
        if (GetParam() == HostedFormat::vst3)
        {
            format = std::make_unique<juce::VST3PluginFormat>();
            // The binary sits in Korvani.vst3/Contents/<architecture>/.
            const auto bundle = juce::File (KORVANI_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
            // The scan is given the bundle directory, three levels above the binary, not the
            // binary itself.
            format->findAllTypesForFile (descriptions, bundle.getFullPathName());
        }
        else
        {
            format = std::make_unique<juce::LV2PluginFormat>();
            // The bundle's parent directory is searched first, so that the URI alone can identify
            // the plug-in on the next line.
            format->searchPathsForPlugins (juce::FileSearchPath (juce::File (KORVANI_LV2_BUNDLE).getParentDirectory().getFullPathName()), true, false);
            format->findAllTypesForFile (descriptions, KORVANI_LV2_URI);
        }
        // A fatal failure in SetUp skips the test body, so load never indexes an empty array.
        ASSERT_EQ (descriptions.size(), 1);
    }

    std::unique_ptr<HostedPlugin> load()
    {
        juce::String error;
        auto instance = format->createInstanceFromDescription (*descriptions[0], HostedPlugin::kSampleRate,
                                                               HostedPlugin::kBlockSize, error);
        // A failed instantiation records a failure with the host's error text but still returns a
        // HostedPlugin, whose isLoaded is then false; every test asserts on that.
        EXPECT_TRUE (error.isEmpty()) << error;
        return std::make_unique<HostedPlugin> (std::move (instance));
    }

    juce::ScopedJuceInitialiser_GUI framework;
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
};
