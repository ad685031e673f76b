#include "korvani-render/OutputFiles.h"

#include "untrusted/OutputTarget.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <unistd.h>

namespace
{
    /** A symbolic link is written through: the file it names is replaced. */
    juce::File fileReplacedBy (const juce::File& target)
    {
        juce::String error;
        const auto resolved = OutputTarget::resolve (target, error);
        return resolved != juce::File() ? resolved : target;
    }
}

PendingOutputFile::PendingOutputFile (const juce::File& targetFile)
    : target (targetFile), temporary (fileReplacedBy (targetFile), juce::TemporaryFile::useHiddenFile)
{
}

bool PendingOutputFile::commit (juce::String& error)
{
    // Checked again: something else may have appeared there since.
    if (OutputTarget::resolve (target, error) != temporary.getTargetFile())
    {
        if (error.isEmpty())
            error = "Couldn't write " + target.getFullPathName() + ": it changed while it was being written.";
        return false;
    }

    if (temporary.overwriteTargetFileWithTemporary())
        return true;

    error = "Couldn't write " + target.getFullPathName() + ".";
    return false;
}

bool PendingOutputFile::commitIfAbsent (juce::String& error, bool& targetExisted)
{
    targetExisted = false;
    const auto from = temporary.getFile().getFullPathName();
    const auto to = target.getFullPathName();

    // A link to the new name fails when the name is taken, whatever is there
    // (a dangling symbolic link included); then the temporary goes.
    if (::link (from.toRawUTF8(), to.toRawUTF8()) == 0)
    {
        temporary.getFile().deleteFile();
        return true;
    }

    const auto linkError = errno;

    if (linkError == EEXIST || target.exists() || target.isSymbolicLink())
    {
        targetExisted = true;
        return false;
    }

    // A file system without hard links: checked just above, then moved as usual.
    if (linkError == EPERM || linkError == EOPNOTSUPP || linkError == ENOSYS)
        return commit (error);

    error = "Couldn't write " + to + ": " + juce::String (std::strerror (linkError));
    return false;
}

//==============================================================================
namespace RenderedMidiFile
{
    juce::MemoryBlock toBytes (const std::vector<Event>& events, double tempo,
                               int timeSignatureNumerator, int timeSignatureDenominator)
    {
        juce::MidiMessageSequence conductor;
        conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (timeSignatureNumerator, timeSignatureDenominator), 0.0);
        conductor.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::lround (60000000.0 / tempo)), 0.0);

        juce::MidiMessageSequence track;

        for (const auto& event : events)
        {
            // addEvent adds its time to the message's own, so the message carries the tick.
            juce::MidiMessage message (event.message);
            message.setTimeStamp ((double) std::llround (event.beat * kTicksPerQuarterNote));
            track.addEvent (message);
        }

        juce::MidiFile file;
        file.setTicksPerQuarterNote (kTicksPerQuarterNote);
        file.addTrack (conductor);
        file.addTrack (track);

        juce::MemoryOutputStream out;
        file.writeTo (out, 1);
        return out.getMemoryBlock();
    }

    bool write (PendingOutputFile& file, const juce::MemoryBlock& bytes, juce::String& error)
    {
        {
            juce::FileOutputStream out (file.getTemporaryFile());

            if (out.openedOk() && out.write (bytes.getData(), bytes.getSize()))
            {
                out.flush();

                // A write the disk took only part of shows only in the size.
                if (out.getStatus().wasOk() && file.getTemporaryFile().getSize() == (juce::int64) bytes.getSize())
                    return true;
            }

            error = "Couldn't write " + file.getTarget().getFullPathName() + ": "
                  + (out.getStatus().failed() ? out.getStatus().getErrorMessage()
                                              : juce::String ("not all of it reached the disk"));
        }

        return false;
    }
}

//==============================================================================
WavFileWriter::WavFileWriter (PendingOutputFile& file, double sampleRate, int numChannels)
    : path (file.getTarget().getFullPathName()), temporaryFile (file.getTemporaryFile()), channels (numChannels)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file.getTemporaryFile());

    if (! stream->openedOk())
    {
        error = "Couldn't write " + path + ": " + stream->getStatus().getErrorMessage();
        return;
    }

    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                       kBitsPerSample, {}, 0));

    if (writer == nullptr)
    {
        error = "Couldn't write " + path + ": WAV files can't have that sample rate.";
        return;
    }

    stream.release();   // the writer owns it now
}

WavFileWriter::~WavFileWriter() = default;

bool WavFileWriter::write (const juce::AudioBuffer<float>& audio, int numSamples)
{
    if (writer == nullptr)
        return false;

    if (writer->writeFromAudioSampleBuffer (audio, 0, numSamples))
    {
        samplesWritten += numSamples;
        return true;
    }

    error = "Couldn't write " + path + ": not all of it reached the disk.";
    writer.reset();
    return false;
}

bool WavFileWriter::finish()
{
    if (writer == nullptr)
        return false;

    // Deleting the writer completes the header and closes the stream; a
    // failure there shows only in the file's size.
    writer.reset();

    const auto dataBytes = samplesWritten * channels * (kBitsPerSample / 8);

    if (temporaryFile.getSize() >= dataBytes)
        return true;

    error = "Couldn't write " + path + ": not all of it reached the disk.";
    return false;
}
