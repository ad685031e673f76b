// The processor's window.
#include "processor/PluginProcessor.h"

#include "editor/KorvaniMidiFxEditor.h"

// Each call makes a new editor; the caller owns it.
juce::AudioProcessorEditor* KorvaniMidiFxProcessor::createEditor()
{
    return new KorvaniMidiFxEditor (*this);
}
