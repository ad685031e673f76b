// Hosts and format validators list the plug-in's programs by name, and fail
// one whose program has none: both built formats name their one program.
// JUCE's hosting lists LV2 presets as programs; for the VST3, whose single
// program JUCE's hosting does not list, the plug-in's own unit information
// is asked, as a VST3 host and the validator do.
#include "HostedPlugin.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <gtest/gtest.h>

namespace
{
    std::unique_ptr<juce::AudioPluginInstance> loadBuilt (juce::AudioPluginFormat& format, bool isVst3)
    {
        juce::OwnedArray<juce::PluginDescription> descriptions;
        if (isVst3)
        {
            // The binary sits in Korvani.vst3/Contents/<architecture>/.
            const auto bundle = juce::File (KORVANI_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
            format.findAllTypesForFile (descriptions, bundle.getFullPathName());
        }
        else
        {
            format.searchPathsForPlugins (juce::FileSearchPath (juce::File (KORVANI_LV2_BUNDLE).getParentDirectory().getFullPathName()), true, false);
            format.findAllTypesForFile (descriptions, KORVANI_LV2_URI);
        }
        if (descriptions.size() != 1)
            return nullptr;

        juce::String error;
        return format.createInstanceFromDescription (*descriptions[0], HostedPlugin::kSampleRate, HostedPlugin::kBlockSize, error);
    }

    /** The names in the VST3 plug-in's program lists. */
    struct Vst3ProgramNames : public juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            using namespace Steinberg;
            Vst::IUnitInfo* units = nullptr;
            if (client.getIComponentPtr()->queryInterface (Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)) != kResultOk
                || units == nullptr)
                return;

            for (int32 list = 0; list < units->getProgramListCount(); ++list)
            {
                Vst::ProgramListInfo info {};
                if (units->getProgramListInfo (list, info) != kResultOk)
                    continue;
                for (int32 program = 0; program < info.programCount; ++program)
                {
                    Vst::String128 name {};
                    names.add (units->getProgramName (info.id, program, name) == kResultOk
                                   ? juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name)))
                                   : juce::String ("<no name>"));
                }
            }
            units->release();
        }

        juce::StringArray names;
    };
}

TEST (HostedProgramName, TheVst3ListsItsOneProgramByName)
{
    juce::ScopedJuceInitialiser_GUI framework;
    juce::VST3PluginFormat vst3;
    const auto instance = loadBuilt (vst3, true);
    ASSERT_NE (instance, nullptr);

    Vst3ProgramNames programs;
    instance->getExtensions (programs);
    EXPECT_EQ (programs.names, juce::StringArray ("Default"));
}

TEST (HostedProgramName, TheLv2ListsItsOneProgramByName)
{
    juce::ScopedJuceInitialiser_GUI framework;
    juce::LV2PluginFormat lv2;
    const auto instance = loadBuilt (lv2, false);
    ASSERT_NE (instance, nullptr);

    ASSERT_EQ (instance->getNumPrograms(), 1);
    EXPECT_EQ (instance->getProgramName (0), "Default");
}
