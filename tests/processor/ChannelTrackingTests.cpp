#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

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
    changes: once every key is up and the host has stopped, nothing sounds. */
TEST (NoteInvariant, NoOutputNoteIsLeftSounding)
{
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        std::mt19937 random (seed);
        ProcessorHarness h;
        selectPattern (h.processor, (int) (seed % 3), 1 << (seed % 4), (int) (seed % 12));

        std::map<std::pair<int, int>, int> lastOutput;    // (channel, note) -> last status kind
        std::set<std::pair<int, int>> held;               // (channel, input note)

        const auto record = [&] (const std::vector<TestEvent>& events)
        {
            for (const auto& e : events)
            {
                const auto key = std::make_pair (e.channel(), e.data1);
                if (e.isNoteOn())  lastOutput[key] = 1;
                if (e.isNoteOff()) lastOutput[key] = 0;
            }
        };

        for (int block = 0; block < 300; ++block)
        {
            std::vector<TestEvent> input;
            const auto eventCount = (int) (random() % 5);
            for (int i = 0; i < eventCount; ++i)
            {
                const auto channel = 1 + (int) (random() % 3);
                const auto note = 48 + (int) (random() % 24);
                const auto sample = (int) (random() % 512);
                const auto key = std::make_pair (channel, note);
                if (held.count (key) != 0 && random() % 3 != 0)
                {
                    input.push_back (TestEvent::off (note, channel, sample));
                    held.erase (key);
                }
                else
                {
                    input.push_back (TestEvent::on (note, 100, channel, sample)); // repeats included
                    held.insert (key);
                }
            }
            std::stable_sort (input.begin(), input.end(), [] (auto& a, auto& b) { return a.sample < b.sample; });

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
        record (h.processAndAdvance (releaseAll));
        h.playHead.playing = true;
        record (h.processAndAdvance());
        h.playHead.playing = false;
        record (h.processAndAdvance());

        for (const auto& [key, status] : lastOutput)
            EXPECT_EQ (status, 0) << "seed " << seed << ": channel " << key.first << " note " << key.second << " left sounding";
        for (int note = 0; note < 128; ++note)
            EXPECT_FALSE (h.processor.isOutputNoteSounding (note)) << "seed " << seed << " note " << note;
    }
}
