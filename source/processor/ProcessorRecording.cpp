// The take recorder (RECORD MELODY and the take file) and the learn capture
// (the LEARN button), as the editor reaches them.
#include "processor/PluginProcessor.h"

#include "processor/recording/TakeMidiFile.h"
#include "userfiles/DraggedFilesFolder.h"

void KorvaniMidiFxProcessor::startRecording()
{
    take.start();
}

void KorvaniMidiFxProcessor::stopRecording()
{
    take.stop();
}

bool KorvaniMidiFxProcessor::isRecording() const noexcept
{
    return take.isRecording();
}

std::vector<KorvaniMidiFxProcessor::RecordedNote> KorvaniMidiFxProcessor::getRecordedNotes() const
{
    return take.getRecordedNotes();
}

bool KorvaniMidiFxProcessor::hasTake() const noexcept
{
    return take.hasNotes();
}

juce::File KorvaniMidiFxProcessor::writeTakeMidiFile() const
{
    const auto folder = takeFileFolder == juce::File() ? DraggedFilesFolder::get() : takeFileFolder;
    if (folder == juce::File())
        return {};
    return TakeMidiFile::write (take.getTake(), folder);
}

void KorvaniMidiFxProcessor::setTakeFileFolder (const juce::File& folder)
{
    takeFileFolder = folder;
}

//==============================================================================
bool KorvaniMidiFxProcessor::toggleLearn()
{
    const auto started = learn.toggle();
    watchLearnCompletion();
    return started;
}

bool KorvaniMidiFxProcessor::isLearnActive() const noexcept
{
    return learn.isActive();
}
