/*
 * Decodes the compiled-in FLAC piano recordings into 16-bit sample arrays and shares one decoded
 * set across the process. decode() runs the calling thread plus up to three helpers. Each claims
 * table indices from an atomic counter and writes only its own slot of a fixed array. Afterwards
 * the successful results are gathered in table order. shared() keeps only a weak reference under a
 * mutex, so a new set is decoded only after every holder has released the last one.
 */
#include "processor/piano/PianoRecordings.h"

#include "KorvaniBinaryData.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace
{
    // The voice reads the sample after its position, and a position may equal length, so these
    // zeros keep that read inside the vector.
    constexpr int kPaddingSamples = 4;           // zeros past the end for the interpolation
    constexpr double kLengthMarginSeconds = 0.5; // the whole recording is kept
    constexpr unsigned kMaxDecodeThreads = 4;

    /** Reads the first length samples of up to two channels as 16-bit
        integers, with kPaddingSamples zeros after them. The reader gives
        integers left-aligned in 32 bits; a deeper recording keeps its top
        16 bits. */
    void readAs16Bit (juce::AudioFormatReader& reader, int numChannels, int length,
                      std::vector<std::vector<int16_t>>& channels)
    {
        constexpr int kChunk = 16384;
        std::vector<std::vector<int>> chunk ((size_t) numChannels, std::vector<int> (kChunk));
        std::vector<int*> chunkPointers;
        for (auto& c : chunk)
            chunkPointers.push_back (c.data());

        // assign fills with zeros up front, which is what leaves the padding zero.
        channels.assign ((size_t) numChannels, std::vector<int16_t> ((size_t) (length + kPaddingSamples), 0));
        for (int start = 0; start < length; start += kChunk)
        {
            // The last chunk is shorter: a length of 40000 reads 16384, 16384, then 7232.
            const auto count = juce::jmin (kChunk, length - start);
            reader.read (chunkPointers.data(), numChannels, start, count, true);
            for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
                for (int i = 0; i < count; ++i)
                    channels[ch][(size_t) (start + i)] = (int16_t) (chunk[ch][(size_t) i] >> 16);
        }
    }

    std::optional<PianoRecording> decodeRecording (juce::FlacAudioFormat& format, const PianoRecordings::Root& root,
                                                   PianoRecordings::ResourceLookup lookup)
    {
        int size = 0;
        const auto resourceName = juce::String (root.stem) + "_flac";
        const auto* bytes = lookup (resourceName.toRawUTF8(), size);
        if (bytes == nullptr || size <= 0)
            return std::nullopt;

        std::unique_ptr<juce::AudioFormatReader> reader (
            format.createReaderFor (new juce::MemoryInputStream (bytes, (size_t) size, false), true));
        if (reader == nullptr)
            return std::nullopt;

        // A recording without a rate or without samples has nothing to play.
        const auto rate = reader->sampleRate;
        if (! (rate > 0.0) || reader->lengthInSamples <= 0)
            return std::nullopt;

        // The margin puts the time limit above the recording's own length: 96000 samples at 48000
        // Hz give 2.5 s, or 120000 samples.
        const auto maxLengthSeconds = (double) reader->lengthInSamples / rate + kLengthMarginSeconds;

        PianoRecording recording;
        recording.stem = root.stem;
        recording.rootNote = root.note;
        recording.sourceSampleRate = rate;
        // So the jmin keeps lengthInSamples, given the margin above.
        recording.length = juce::jmin ((int) reader->lengthInSamples, (int) (maxLengthSeconds * rate));
        // Only the first two channels are read; a mono recording keeps one.
        readAs16Bit (*reader, juce::jmin (2, (int) reader->numChannels), recording.length, recording.channels);
        return recording;
    }
}

int PianoRecordings::nearestRootIndex (int midiNote) noexcept
{
    int best = 0;
    // Strict < keeps the earlier index on a tie. Notes below 21 map to index 0 and notes above 108
    // to index 29.
    for (int i = 1; i < (int) kRoots.size(); ++i)
        if (std::abs (kRoots[(size_t) i].note - midiNote) < std::abs (kRoots[(size_t) best].note - midiNote))
            best = i;
    return best;
}

juce::BigInteger PianoRecordings::noteRangeOf (int rootIndex)
{
    juce::BigInteger notes;
    // For index 0 this sets notes 0 to 22, since 22 is one from 21 and two from 24.
    for (int note = 0; note < 128; ++note)
        if (nearestRootIndex (note) == rootIndex)
            notes.setBit (note);
    return notes;
}

std::shared_ptr<const PianoRecordings> PianoRecordings::decode (ResourceLookup lookup)
{
    // Each index is written by exactly one thread, so the array needs no lock.
    std::array<std::optional<PianoRecording>, kRoots.size()> decoded;
    juce::FlacAudioFormat format; // one format object serves every reader
    std::atomic<size_t> nextIndex { 0 };

    const auto decodeUntilDone = [&]
    {
        // fetch_add hands each index to one thread only; a thread stops once the counter passes
        // the table's end.
        for (auto i = nextIndex.fetch_add (1); i < kRoots.size(); i = nextIndex.fetch_add (1))
        {
            try
            {
                decoded[i] = decodeRecording (format, kRoots[i], lookup);
            }
            catch (const std::bad_alloc&)
            {
                // Out of memory: this recording's notes stay silent.
            }
        }
    };

    // The recordings are independent, so the other cores decode alongside the calling thread.
    std::vector<std::thread> helpers;
    // hardware_concurrency may return 0; the limit raises that to 1, so only the caller decodes.
    const auto cores = juce::jlimit (1u, kMaxDecodeThreads, std::thread::hardware_concurrency());
    try
    {
        for (unsigned i = 1; i < cores; ++i)
            helpers.emplace_back (decodeUntilDone);
    }
    catch (const std::system_error&)
    {
        // No thread to spare: the calling thread decodes what is left.
    }

    // Helpers write into decoded, so all must be joined before it is read below.
    decodeUntilDone();
    for (auto& helper : helpers)
        helper.join();

    auto result = std::make_shared<PianoRecordings>();
    for (auto& recording : decoded)
        if (recording.has_value())
            result->recordings.push_back (std::move (*recording));
    return result;
}

std::shared_ptr<const PianoRecordings> PianoRecordings::shared()
{
    static std::mutex mutex;
    // A weak reference does not keep the set alive; it lives only while some holder does.
    static std::weak_ptr<const PianoRecordings> current;

    const std::lock_guard<std::mutex> lock (mutex);
    if (auto existing = current.lock())
        return existing;

    // Decoding happens under the lock, so a second caller waits and gets the same set instead of
    // decoding another.
    auto fresh = decode (&KorvaniBinaryData::getNamedResource);
    current = fresh;
    return fresh;
}
