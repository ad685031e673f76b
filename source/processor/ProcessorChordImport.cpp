// Chords from outside into the custom chord set: a MIDI file, or what was
// played while LEARN listened.
#include "processor/PluginProcessor.h"

#include "processor/ChordImport.h"
#include "recognition/MidiFileNotes.h"

ImportOutcome KorvaniMidiFxProcessor::applyImportedChords (const MidiChordImport::Result& result,
                                                          const juce::String& sourceName)
{
    if (! ChordImport::canApply (result))
        return ChordImport::failureOutcome (result, sourceName);

    auto set = ChordImport::chordSetFromResult (result);
    const auto chordsApplied = set.customChordCount;

    // Loop length, chords and their lengths change together, with one rebuild.
    installCustomChordSet (std::move (set), result.bars);

    return ChordImport::successOutcome (chordsApplied, result.bars, result.truncated, sourceName);
}

ImportOutcome KorvaniMidiFxProcessor::importMidiFromFile (const juce::File& file)
{
    return applyImportedChords (MidiFileNotes::analyseFile (file), file.getFileName());
}

ImportOutcome KorvaniMidiFxProcessor::completeLearn()
{
    lastLearnOutcome = applyImportedChords (MidiChordImport::analyseNotes (learn.takeCapturedNotes()),
                                            ChordImport::kLearnSourceName);
    ++learnOutcomeSerial;
    return lastLearnOutcome;
}

ImportOutcome KorvaniMidiFxProcessor::completeFinishedLearn()
{
    if (! learn.takeFinished())
        return {};

    return completeLearn();
}

//==============================================================================
namespace
{
    // How soon a learn the host's loop ended is turned into chords.
    constexpr int kLearnCompletionPollMs = 50;
}

void KorvaniMidiFxProcessor::startLearning()
{
    if (learn.isActive())
        return;

    completeFinishedLearn(); // an ended capture is kept, never replaced unheard
    learn.toggle();
    watchLearnCompletion();
}

void KorvaniMidiFxProcessor::stopLearning()
{
    learn.stop();
    watchLearnCompletion();
}

void KorvaniMidiFxProcessor::watchLearnCompletion()
{
    if (! learnCompletionPoll.onPoll)
        learnCompletionPoll.onPoll = [this] { pollLearnCompletion(); };

    if (! learnCompletionPoll.isRunning())
        learnCompletionPoll.start (kLearnCompletionPollMs);
}

void KorvaniMidiFxProcessor::pollLearnCompletion()
{
    if (learn.isActive())
    {
        learn.drain(); // the played notes leave their queue as they come
        return;
    }

    completeFinishedLearn();
    learnCompletionPoll.stop(); // idle until LEARN is pressed again
}
