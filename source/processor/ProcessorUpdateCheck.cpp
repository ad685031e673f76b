// The processor's side of the start-up update check.

#include "processor/PluginProcessor.h"

void KorvaniMidiFxProcessor::checkForUpdateOnStartup()
{
    UpdateCheck::launch (versionUrl, aliveToken, [this] (const UpdateCheck::Result& result)
    {
        // Runs on the message thread, and only while this instance exists.
        applyUpdateCheckResult (result);
    });
}

void KorvaniMidiFxProcessor::applyUpdateCheckResult (const UpdateCheck::Result& result)
{
    if (! result.found || ! result.newer)
        return;

    {
        const juce::ScopedLock lock (updateLock);
        latestVersion = result.version;
    }
    updateAvailable = true;
}

juce::String KorvaniMidiFxProcessor::getLatestVersion() const
{
    const juce::ScopedLock lock (updateLock);
    return latestVersion;
}
