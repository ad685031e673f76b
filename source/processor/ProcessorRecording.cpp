// The take recorder (RECORD MELODY and the take file) and the learn capture
// (the LEARN button), as the editor reaches them.
#include "processor/PluginProcessor.h"

#include "processor/recording/TakeMidiFile.h"
#include "userfiles/DraggedFilesFolder.h"

namespace
{
    // How often the take's finished notes are moved off their queue while a
    // take records: the queue holds far more notes than anyone plays in this time.
    constexpr int kTakeDrainPollMs = 100;
}

void KorvaniMidiFxProcessor::startRecording()
{
    take.start();

    if (! takeDrainPoll.onPoll)
        takeDrainPoll.onPoll = [this]
        {
            const auto ended = ! take.isRecording(); // read first: its last notes are queued by then
            take.drain();
            if (ended)
                takeDrainPoll.stop();
        };
    takeDrainPoll.start (kTakeDrainPollMs);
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
