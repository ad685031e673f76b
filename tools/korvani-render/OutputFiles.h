#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

/** An output file that is never seen half-written: everything goes into a
    hidden temporary file next to the target, which is renamed over the
    target by commit(). Without a commit the temporary is deleted. A target
    that is a symbolic link is written through (the file it names is
    replaced); commit() refuses a target that is not a regular file (see
    OutputTarget), which the renderer checks before it starts. */
class PendingOutputFile
{
public:
    explicit PendingOutputFile (const juce::File& target);

    const juce::File& getTarget() const noexcept { return target; }
    const juce::File& getTemporaryFile() const noexcept { return temporary.getFile(); }

    /** Moves the temporary over the target; false (with the reason) when that failed. */
    bool commit (juce::String& error);

    /** Moves the temporary to the target only if nothing is there yet, in
        one step, so a file that appeared meanwhile is never replaced; false
        with targetExisted set when something was there, false with the
        reason when the move failed. */
    bool commitIfAbsent (juce::String& error, bool& targetExisted);

private:
    juce::File target;
    juce::TemporaryFile temporary;
};

/** The rendered MIDI as a standard MIDI file: format 1 at 960 ticks per
    quarter note, a first track with the tempo and time signature, and a
    second track with every event the processor sent out. */
namespace RenderedMidiFile
{
    inline constexpr int kTicksPerQuarterNote = 960;

    struct Event
    {
        double beat = 0.0;
        juce::MidiMessage message;
    };

    /** The file's bytes. Events keep their order; ticks are rounded to the nearest. */
    juce::MemoryBlock toBytes (const std::vector<Event>& events, double tempo,
                               int timeSignatureNumerator, int timeSignatureDenominator);

    /** Writes the bytes into the pending file; false (with the reason) on failure. */
    bool write (PendingOutputFile& file, const juce::MemoryBlock& bytes, juce::String& error);
}

/** The built-in piano's sound written as a stereo 24-bit WAV file, block by
    block as it is rendered. */
class WavFileWriter
{
public:
    static constexpr int kBitsPerSample = 24;

    WavFileWriter (PendingOutputFile& file, double sampleRate, int numChannels);
    ~WavFileWriter();

    /** False when the file could not be created; the reason is in getError(). */
    bool isOpen() const noexcept { return writer != nullptr; }

    /** Appends samples; false once anything failed. */
    bool write (const juce::AudioBuffer<float>& audio, int numSamples);

    /** Completes the header and closes the file; false when it failed. */
    bool finish();

    const juce::String& getError() const noexcept { return error; }

private:
    juce::String path;
    juce::File temporaryFile;
    int channels = 2;
    juce::int64 samplesWritten = 0;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::String error;
};
