#pragma once

#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

/** Drives a processor as a host's audio callback does: one MIDI buffer and one
    audio buffer, kept for the life of the host and reused for every block, and
    blocks of varying length up to the size given to prepareToPlay. The host's
    MIDI buffer starts without reserved room, as a host's may, and grows while
    the host fills it.

    Only processBlock itself runs inside the allocation counter; filling the
    input and reading the output are the host's business. */
class RealtimeHost
{
public:
    explicit RealtimeHost (SharedPatternList library = TestLibrary::popLoopLibrary(),
                           double sampleRate = 48000.0, int maximumBlockSize = 512)
        : processor (std::move (library), testProcessorOptions (documents.getFile())),
          maxBlockSize (maximumBlockSize)
    {
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (sampleRate, maximumBlockSize);
        audio.setSize (2, maximumBlockSize);
        output.reserve (4096);
    }

    ~RealtimeHost() { processor.setPlayHead (nullptr); }

    /** What a host does when its settings change: prepareToPlay again, with
        blocks of up to maximumBlockSize from now on. */
    void prepare (double sampleRate, int maximumBlockSize)
    {
        processor.prepareToPlay (sampleRate, maximumBlockSize);
        maxBlockSize = maximumBlockSize;
        if (maximumBlockSize > audio.getNumSamples())
            audio.setSize (2, maximumBlockSize);
    }

    /** An input event with this status is a system exclusive message of data1 bytes. */
    static constexpr int kSysExStatus = 0xF0;

    /** Runs one block of numSamples with these input events (sorted by
        sample), through the host's bypass while bypassing is set, moves the
        play head on when it plays, and returns what the block allocated and
        freed. The output is in lastOutput(). */
    AllocationCounter::Counts runBlock (const std::vector<TestEvent>& input, int numSamples)
    {
        midi.clear();
        for (const auto& e : input)
        {
            if (e.status == kSysExStatus)
            {
                // data1 bytes of system exclusive, longer than a MidiMessage keeps inline
                const std::vector<juce::uint8> payload ((size_t) e.data1, (juce::uint8) 0x11);
                midi.addEvent (juce::MidiMessage::createSysExMessage (payload.data(), (int) payload.size()), e.sample);
                continue;
            }
            const juce::uint8 bytes[] = { (juce::uint8) e.status, (juce::uint8) e.data1, (juce::uint8) e.data2 };
            midi.addEvent (bytes, 3, e.sample);
        }

        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), numSamples);

        AllocationCounter::Counts counts;
        {
            const AllocationCounter::Scope scope;
            if (bypassing)
                processor.processBlockBypassed (block, midi);
            else
                processor.processBlock (block, midi);
            counts = scope.counts();
        }

        output.clear();
        for (const auto event : midi)
            output.push_back ({ event.samplePosition, event.data[0],
                                event.numBytes > 1 ? event.data[1] : -1,
                                event.numBytes > 2 ? event.data[2] : -1 });
        lastBlockSamples = numSamples;

        if (playHead.playing && playHead.hasPpq)
            playHead.ppq += numSamples * playHead.tempo / 60.0 / processor.getSampleRateInUse();
        return counts;
    }

    const std::vector<TestEvent>& lastOutput() const noexcept { return output; }
    const juce::AudioBuffer<float>& audioBuffer() const noexcept { return audio; }
    int lastBlockSize() const noexcept { return lastBlockSamples; }

    TemporaryFolder documents; // before the processor, which reads from it
    KorvaniMidiFxProcessor processor;
    TestPlayHead playHead;
    int maxBlockSize;
    bool bypassing = false;  // the host's own bypass is on

private:
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> audio;
    std::vector<TestEvent> output;
    int lastBlockSamples = 0;
};

/** A player at a keyboard: random note-ons and note-offs on a few channels,
    never more than a given number of keys down, with the odd stray note-off,
    controller and system exclusive message (and if asked, a key struck again
    while down, as a sequencer's overlapping notes of one pitch are, each with
    its own note-off) thrown in. Keeps track of the keys it holds, so it can
    let go of all of them. */
class RandomPlayer
{
public:
    /** strikesHeldKeysAgain: a key that is down is now and then struck again
        without being let go first, as overlapping notes of a host's clips do. */
    explicit RandomPlayer (unsigned seed, int maxHeldKeys = 8, int channels = 2, bool strikesHeldKeysAgain = true)
        : random (seed), maxHeld (maxHeldKeys), channelCount (channels), strikeHeldKeysAgain (strikesHeldKeysAgain) {}

    /** The events of one block of numSamples, sorted by sample. */
    std::vector<TestEvent> nextBlock (int numSamples, int maxEvents = 4)
    {
        // The keys change in the order of the events' times, so the player
        // knows which are down at the end of the block.
        std::vector<int> samples ((size_t) (random() % (unsigned) (maxEvents + 1)));
        for (auto& sample : samples)
            sample = (int) (random() % (unsigned) numSamples);
        std::sort (samples.begin(), samples.end());

        std::vector<TestEvent> events;
        for (const auto sample : samples)
        {
            const auto channel = 1 + (int) (random() % (unsigned) channelCount);
            const auto note = 36 + (int) (random() % 48);
            const auto key = std::make_pair (channel, note);
            const auto roll = random() % 20;

            if (roll == 0)
                events.push_back ({ sample, 0xB0 | (channel - 1), (int) (random() % 120), (int) (random() % 128) });
            else if (roll == 3)
                events.push_back ({ sample, RealtimeHost::kSysExStatus, 16 + (int) (random() % 48), 0 });
            else if (roll == 1)
                events.push_back (TestEvent::off (note, channel, sample)); // a key that was not down
            else if (held.count (key) != 0)
            {
                if (roll == 2 && strikeHeldKeysAgain && (int) held.size() < maxHeld)
                {
                    events.push_back (TestEvent::on (note, 90, channel, sample)); // the same key again
                    held.insert (key);
                }
                else
                {
                    events.push_back (TestEvent::off (note, channel, sample));
                    held.erase (held.find (key));
                }
            }
            else if ((int) held.size() < maxHeld)
            {
                events.push_back (TestEvent::on (note, 1 + (int) (random() % 127), channel, sample));
                held.insert (key);
            }
            else
            {
                // Hands full: let go of the oldest-looking key instead.
                const auto first = *held.begin();
                events.push_back (TestEvent::off (first.second, first.first, sample));
                held.erase (held.begin());
            }
        }
        return events;
    }

    /** Note-offs for every key still down, at sample 0. */
    std::vector<TestEvent> releaseAll()
    {
        std::vector<TestEvent> events;
        for (const auto& [channel, note] : held)
            events.push_back (TestEvent::off (note, channel));
        held.clear();
        return events;
    }

    std::mt19937& generator() noexcept { return random; }

private:
    std::mt19937 random;
    int maxHeld;
    int channelCount;
    bool strikeHeldKeysAgain;
    std::multiset<std::pair<int, int>> held; // (channel, note), once for every note-on not yet released
};

/** Which output notes sound, per channel, judged by the last note-on or
    note-off each got. */
class SoundingNotes
{
public:
    /** Follows a block's output; returns how many of its note-ons struck a
        note that was still sounding (no note-off between). */
    int track (const std::vector<TestEvent>& events)
    {
        int secondNoteOns = 0;
        for (const auto& e : events)
        {
            if (e.data1 < 0 || e.data1 > 127)
                continue;
            auto& note = sounding[(size_t) (e.channel() - 1)][(size_t) e.data1];
            if (e.isNoteOn())
            {
                secondNoteOns += note ? 1 : 0;
                note = true;
            }
            else if (e.isNoteOff())
            {
                note = false;
            }
        }
        return secondNoteOns;
    }

    int count() const noexcept
    {
        int total = 0;
        for (const auto& channel : sounding)
            total += (int) std::count (channel.begin(), channel.end(), true);
        return total;
    }

    /** "channel 1 note 60, ..." for every note still sounding; empty when none. */
    std::string describeSounding() const
    {
        std::string text;
        for (size_t channel = 0; channel < 16; ++channel)
            for (size_t note = 0; note < 128; ++note)
                if (sounding[channel][note])
                    text += (text.empty() ? "" : ", ") + std::string ("channel ") + std::to_string (channel + 1)
                          + " note " + std::to_string (note);
        return text;
    }

private:
    std::array<std::array<bool, 128>, 16> sounding {};
};
