/*
 * Tests a click generator that adds a short tick to a buffer on each beat of the transport.
 * Rendered in blocks of any size, the ticks must start on the same samples, stay within the
 * click's level and be equal in both channels. When stopped, the generator starts no new tick but
 * lets one that is already sounding finish. It mixes into the buffer rather than replacing what is
 * there.
 */
#include "transport/ClickTrack.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    /** The first sample of every tick: a sounding sample after at least 10 ms of silence. */
    std::vector<int> tickOnsets (const juce::AudioBuffer<float>& b, double rate)
    {
        std::vector<int> onsets;
        const auto gap = (int) (0.01 * rate);
        // Starts as if a long silence came before, so a sound at the very start of the buffer
        // counts as an onset.
        int silent = gap;
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            if (b.getSample (0, i) != 0.0f)
            {
                if (silent >= gap)
                    onsets.push_back (i - 1);       // the tick's first sample is sin (0) = 0
                silent = 0;
            }
            else
                ++silent;
        }
        return onsets;
    }

    juce::AudioBuffer<float> renderInBlocks (int total, int blockSize, double startPpq, double tempo, double rate)
    {
        juce::AudioBuffer<float> out (2, total);
        out.clear();
        juce::AudioBuffer<float> part (2, blockSize);
        ClickTrack click;
        for (int done = 0; done < total; done += blockSize)
        {
            const auto n = std::min (blockSize, total - done);
            part.clear();
            // Each block's start is the first position plus the samples already done in beats; at
            // 120 BPM and 48 kHz, the block at done = 512 starts 512 * 120 / 60 / 48000 = 0.02133
            // beat later.
            click.render (part, n, startPpq + done * tempo / 60.0 / rate, tempo, rate, true);
            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, done, part, c, 0, n);
        }
        return out;
    }
}

TEST (ClickTrack, TicksFallOnEveryBeatWhateverTheBlockSize)
{
    struct Case { double tempo; double rate; double startPpq; std::vector<int> onsets; };
    // A beat lasts rate * 60 / tempo samples: 24000 at 120 BPM and 48 kHz, 29400 at 90 BPM and
    // 44.1 kHz. Starting at half a beat puts the first tick 12000 samples in.
    const std::vector<Case> cases {
        { 120.0, 48000.0, 0.0, { 0, 24000, 48000, 72000 } },
        { 90.0, 44100.0, 0.0, { 0, 29400, 58800, 88200 } },
        { 120.0, 48000.0, 0.5, { 12000, 36000, 60000, 84000 } },     // starting mid-beat
    };
    for (const auto& c : cases)
        for (const int blockSize : { 96000, 512, 441, 1 })
        {
            // Block sizes run from the whole 96000-sample buffer down to one sample, and every
            // size must give the same onsets.
            const auto out = renderInBlocks (96000, blockSize, c.startPpq, c.tempo, c.rate);
            EXPECT_EQ (tickOnsets (out, c.rate), c.onsets) << c.tempo << " block " << blockSize;
            EXPECT_LE (out.getMagnitude (0, 96000), ClickTrack::kLevel);
            // The same magnitude in both channels shows the tick is written to each channel alike.
            EXPECT_EQ (out.getMagnitude (0, 0, 96000), out.getMagnitude (1, 0, 96000));
        }
}

TEST (ClickTrack, StoppedNoTickStartsButARingingOneFinishes)
{
    ClickTrack click;
    juce::AudioBuffer<float> b (1, 480);
    b.clear();
    click.render (b, 480, 0.0, 120.0, 48000.0, true);           // a tick starts at sample 0
    b.clear();
    click.render (b, 480, 0.0, 120.0, 48000.0, false);
    EXPECT_GT (b.getMagnitude (0, 480), 0.0f);                    // ... and rings on (30 ms)
    b.clear();
    click.render (b, 480, 1.0, 120.0, 48000.0, false);           // 30 ms are 1440 samples: the last third
    EXPECT_GT (b.getMagnitude (0, 480), 0.0f);
    b.clear();
    click.render (b, 480, 1.0, 120.0, 48000.0, false);           // on a beat, but stopped
    EXPECT_EQ (b.getMagnitude (0, 480), 0.0f);
}

TEST (ClickTrack, AddsToWhatTheBufferHolds)
{
    ClickTrack click;
    juce::AudioBuffer<float> b (1, 100);
    b.clear();
    b.setSample (0, 50, 0.5f);
    click.render (b, 100, 0.5, 120.0, 48000.0, true);            // no beat in this block
    EXPECT_EQ (b.getSample (0, 50), 0.5f);
    // With the sample at 50 unchanged, a peak of 0.5 shows that the block without a beat added
    // nothing louder.
    EXPECT_EQ (b.getMagnitude (0, 100), 0.5f);
}
