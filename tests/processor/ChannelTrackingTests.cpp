#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <random>

namespace
{
    struct ChannelTracking : public ::testing::Test
    {
        ChannelTracking() { selectPattern (h.processor, 0, 4); }
        ProcessorHarness h;
    };
}

TEST_F (ChannelTracking, HostStopReleasesEachNoteOnItsOwnChannel)
{
    h.process ({ TestEvent::on (61, 100, 2), TestEvent::on (66, 100, 5) });
    h.playHead.playing = false;
    const auto out = h.process();
    EXPECT_EQ (out, (std::vector<TestEvent> { TestEvent::off (60, 2), TestEvent::off (67, 5) }));
}

TEST_F (ChannelTracking, SameKeyOnTwoChannelsIsReleasedOnBoth)
{
    h.processor.spreadVoicing = false;
    const auto ons = h.process ({ TestEvent::on (61, 100, 1), TestEvent::on (61, 100, 2) });
    EXPECT_EQ (ons, (std::vector<TestEvent> { TestEvent::on (60, 100, 1), TestEvent::on (60, 100, 2) }));
    EXPECT_EQ (h.process ({ TestEvent::off (61, 1) }), std::vector<TestEvent> { TestEvent::off (60, 1) });
    EXPECT_TRUE (h.processor.isOutputNoteSounding (60)); // still sounding on channel 2
    EXPECT_EQ (h.process ({ TestEvent::off (61, 2) }), std::vector<TestEvent> { TestEvent::off (60, 2) });
    EXPECT_FALSE (h.processor.isOutputNoteSounding (60));
}

TEST_F (ChannelTracking, SpreadSeesNotesHeldOnOtherChannels)
{
    // one note per channel, as an MPE controller sends them
    const auto out = h.process ({ TestEvent::on (60, 100, 2), TestEvent::on (61, 100, 3), TestEvent::on (62, 100, 4) });
    EXPECT_EQ (noteOnsIn (out), (std::vector<int> { 60, 64, 67 }));
}

/** Random streams of notes on several channels with host stops and setting
    changes: no note-on ever lands on a note still sounding on its channel,
    and once every key is up nothing sounds, with the host still playing. */
TEST (NoteInvariant, NoOutputNoteIsLeftSounding)
{
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        std::mt19937 random (seed);
        ProcessorHarness h;
        selectPattern (h.processor, (int) (seed % 3), 1 << (seed % 4), (int) (seed % 12));

        std::map<std::pair<int, int>, int> lastOutput;    // (channel, note) -> last status kind
        std::multiset<std::pair<int, int>> held;          // (channel, input note), once per note-on

        const auto record = [&] (const std::vector<TestEvent>& events)
        {
            for (const auto& e : events)
            {
                const auto key = std::make_pair (e.channel(), e.data1);
                if (e.isNoteOn())
                {
                    EXPECT_NE (lastOutput[key], 1) << "seed " << seed << ": channel " << key.first << " note "
                                                   << key.second << " struck again while sounding";
                    lastOutput[key] = 1;
                }
                if (e.isNoteOff()) lastOutput[key] = 0;
            }
        };

        for (int block = 0; block < 300; ++block)
        {
            // The events in the order of their samples, so the keys held are
            // known at the end of the block.
            std::vector<TestEvent> input;
            std::vector<int> samples ((size_t) (random() % 5));
            for (auto& sample : samples)
                sample = (int) (random() % 512);
            std::sort (samples.begin(), samples.end());
            for (const auto sample : samples)
            {
                const auto channel = 1 + (int) (random() % 3);
                const auto note = 48 + (int) (random() % 24);
                const auto key = std::make_pair (channel, note);
                if (held.count (key) != 0 && random() % 3 != 0)
                {
                    input.push_back (TestEvent::off (note, channel, sample));
                    held.erase (held.find (key));
                }
                else
                {
                    // Repeats included: a sequencer's overlapping notes, each with its own note-off.
                    input.push_back (TestEvent::on (note, 100, channel, sample));
                    held.insert (key);
                }
            }

            switch (random() % 12)
            {
                case 0: h.processor.snapMode = (int) (random() % 3); break;
                case 1: h.processor.snapShift += (int) (random() % 5) - 2; break;
                case 2: h.processor.spreadVoicing = ! h.processor.spreadVoicing; break;
                case 3: h.processor.bypassed = ! h.processor.bypassed; break;
                case 4: h.playHead.playing = ! h.playHead.playing; break;
                case 5: h.playHead.ppq = (double) (random() % 64) - 8.0; break;
                default: break;
            }
            record (h.processAndAdvance (input));
        }

        std::vector<TestEvent> releaseAll;
        for (const auto& [channel, note] : held)
            releaseAll.push_back (TestEvent::off (note, channel));
        h.playHead.playing = true;
        record (h.processAndAdvance (releaseAll));

        for (const auto& [key, status] : lastOutput)
            EXPECT_EQ (status, 0) << "seed " << seed << ": channel " << key.first << " note " << key.second << " left sounding";
        for (int note = 0; note < 128; ++note)
            EXPECT_FALSE (h.processor.isOutputNoteSounding (note)) << "seed " << seed << " note " << note;
    }
}
