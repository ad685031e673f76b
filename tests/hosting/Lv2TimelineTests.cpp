// The built LV2 plug-in in a lilv host, fed the host's transport the way the
// LV2 hosts on Linux send it, while notes are played over the progression:
// every note must snap to the chord under the playhead at its own time.
//
// A new instance plays its default progression, C natural minor over two
// bars: Cm7 for four beats, then Abmaj7 and Bb7 for two beats each.
#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

namespace
{
    constexpr double kTempo = 90.0; // not the plug-in's fallback of 120, so a lost tempo shows
    constexpr double kBeatsPerSample = kTempo / 60.0 / Lv2Instance::kSampleRate;
    constexpr int kChannel = 2; // the preview of a new instance plays on channel 1

    /** The chord under the playhead at a beat, with its 0.02-beat look-ahead. */
    const std::set<int>& chordAt (double beat)
    {
        static const std::set<int> cm7 { 0, 3, 7, 10 }, abmaj7 { 8, 0, 3, 7 }, bb7 { 10, 2, 5, 8 };
        const auto x = std::fmod (std::fmod (beat + 0.02, 8.0) + 8.0, 8.0);
        return x < 4.0 ? cm7 : (x < 6.0 ? abmaj7 : bb7);
    }

    /** The chord tone nearest to a played note; the lower one on a tie. */
    int nearestChordTone (int note, const std::set<int>& chord)
    {
        for (int distance = 0;; ++distance)
        {
            if (chord.count ((note - distance) % 12) != 0)
                return note - distance;
            if (chord.count ((note + distance) % 12) != 0)
                return note + distance;
        }
    }

    /** Where the host's transport is: a list of starts, stops and relocations. */
    struct TransportChange
    {
        int64_t sample;
        double beat;
        bool rolling;
    };

    struct Timeline
    {
        std::vector<TransportChange> changes;

        double beatAt (int64_t sample) const
        {
            const TransportChange* last = nullptr;
            for (const auto& change : changes)
                if (change.sample <= sample)
                    last = &change;
            if (last == nullptr)
                return 0.0;
            return last->beat + (last->rolling ? (double) (sample - last->sample) * kBeatsPerSample : 0.0);
        }

        bool rollingAt (int64_t sample) const
        {
            bool rolling = false;
            for (const auto& change : changes)
                if (change.sample <= sample)
                    rolling = change.rolling;
            return rolling;
        }
    };

    /** How a host writes its transport into time:Position. */
    enum class HostStyle
    {
        barAndBarBeatOnChange,  // jalv, Ardour: bar + barBeat, only when the transport changes
        carlaOnChange,          // Carla: bar + barBeat, and the whole beat within the bar in time:beat
        songBeatEveryBlock,     // a host that sends the song beat at the start of every block
    };

    std::string styleName (const testing::TestParamInfo<HostStyle>& info)
    {
        switch (info.param)
        {
            case HostStyle::barAndBarBeatOnChange: return "BarAndBarBeatOnChange";
            case HostStyle::carlaOnChange:         return "CarlaStyleOnChange";
            case HostStyle::songBeatEveryBlock:    return "SongBeatEveryBlock";
        }
        return "Unknown";
    }

    Lv2Position positionFor (HostStyle style, const Timeline& timeline, int64_t sample)
    {
        const auto beat = timeline.beatAt (sample);
        const auto bar = (int64_t) std::floor (beat / 4.0);
        const auto barBeat = beat - 4.0 * (double) bar;

        Lv2Position position;
        position.frame = (int64_t) std::llround (beat / kBeatsPerSample);
        position.speed = timeline.rollingAt (sample) ? 1.0f : 0.0f;
        position.beatUnit = 4;
        position.beatsPerBar = 4.0f;
        position.beatsPerMinute = (float) kTempo;

        switch (style)
        {
            case HostStyle::barAndBarBeatOnChange:
                position.bar = bar;
                position.barBeat = (float) barBeat;
                break;
            case HostStyle::carlaOnChange:
                position.bar = bar;
                position.barBeat = (float) barBeat;
                position.beat = std::floor (barBeat);
                break;
            case HostStyle::songBeatEveryBlock:
                position.beat = beat;
                break;
        }
        return position;
    }

    struct PlayedNote
    {
        int64_t on;
        int64_t off;
        int note;
    };

    int64_t samplesFor (double beats) { return (int64_t) std::llround (beats / kBeatsPerSample); }

    class Lv2TimelineTest : public testing::TestWithParam<HostStyle>
    {
    protected:
        /** Plays the notes over the timeline, block by block, and describes each
            snapped note-on as "beat B: in -> out", next to what it should be. */
        void playAndCompare (const Timeline& timeline, const std::vector<PlayedNote>& notes)
        {
            Lv2World world (KORVANI_LV2_BUNDLE);
            Lv2Instance plugin (world, world.findPlugin (KORVANI_LV2_URI));

            std::vector<std::string> expected, actual;
            for (const auto& note : notes)
            {
                const auto beat = timeline.beatAt (note.on);
                expected.push_back (describe (beat, note.note, nearestChordTone (note.note, chordAt (beat))));
            }

            const auto end = notes.back().off + (int64_t) Lv2Instance::kBlockSize;
            size_t nextNoteOn = 0;
            for (int64_t blockStart = 0; blockStart < end; blockStart += Lv2Instance::kBlockSize)
            {
                const auto blockEnd = blockStart + (int64_t) Lv2Instance::kBlockSize;
                std::vector<Lv2InputEvent> events;

                if (GetParam() == HostStyle::songBeatEveryBlock && ! timeline.changes.empty()
                    && timeline.changes.front().sample <= blockStart)
                    events.push_back ({ 0, {}, positionFor (GetParam(), timeline, blockStart) });

                for (const auto& change : timeline.changes)
                    if (change.sample >= blockStart && change.sample < blockEnd
                        && ! (change.sample == blockStart && ! events.empty()))
                        events.push_back ({ change.sample - blockStart, {}, positionFor (GetParam(), timeline, change.sample) });

                for (const auto& note : notes)
                {
                    if (note.on >= blockStart && note.on < blockEnd)
                        events.push_back ({ note.on - blockStart, { (uint8_t) (0x90 | (kChannel - 1)), (uint8_t) note.note, 100 }, {} });
                    if (note.off >= blockStart && note.off < blockEnd)
                        events.push_back ({ note.off - blockStart, { (uint8_t) (0x80 | (kChannel - 1)), (uint8_t) note.note, 0 }, {} });
                }

                std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.frame < b.frame; });

                for (const auto& sent : plugin.run (events))
                {
                    const auto status = sent.bytes.size() == 3 ? sent.bytes[0] : 0;
                    if (status != (0x90 | (kChannel - 1)) || sent.bytes[2] == 0)
                        continue;
                    ASSERT_LT (nextNoteOn, notes.size()) << "a note-on nobody played";
                    const auto& played = notes[nextNoteOn++];
                    EXPECT_EQ (blockStart + sent.frame, played.on) << "the note-on moved in time";
                    actual.push_back (describe (timeline.beatAt (played.on), played.note, sent.bytes[1]));
                }
            }

            EXPECT_EQ (actual, expected);
        }

        static std::string describe (double beat, int played, int sent)
        {
            std::ostringstream text;
            text.precision (4);
            text << "beat " << beat << ": " << played << " -> " << sent;
            return text.str();
        }
    };

    /** Notes every three quarters of a beat between two samples, each held
        for a quarter of a beat, walking round the octave above middle C. */
    void addNotes (std::vector<PlayedNote>& notes, int64_t from, int64_t to)
    {
        for (auto on = from; on < to; on += samplesFor (0.75))
            notes.push_back ({ on, on + samplesFor (0.25), 60 + (int) (notes.size() * 5 % 12) });
    }
}

TEST_P (Lv2TimelineTest, EveryNoteSnapsToTheChordUnderThePlayheadAcrossStartRelocationAndStop)
{
    // The transport starts at beat 0 in the middle of a block and rolls for
    // twelve beats, one and a half times round the progression.
    const int64_t start = 3 * Lv2Instance::kBlockSize + 100;
    Timeline timeline;
    timeline.changes.push_back ({ start, 0.0, true });

    // Then it jumps to bar 6, beat 3.5 (beat 22.5, in Bb7) in the middle of
    // a block, rolls on over the loop's end, and stops in Bb7 at beat 30.5.
    const auto relocation = start + samplesFor (12.0) + 300;
    timeline.changes.push_back ({ relocation, 22.5, true });
    const auto stop = relocation + samplesFor (8.0);
    timeline.changes.push_back ({ stop, 30.5, false });

    std::vector<PlayedNote> notes;
    addNotes (notes, start + samplesFor (0.3), relocation - samplesFor (0.3));

    // In the relocation's block: a note before it (still in Abmaj7) and one after.
    ASSERT_LT (relocation % Lv2Instance::kBlockSize, Lv2Instance::kBlockSize - 20);
    ASSERT_GE (relocation % Lv2Instance::kBlockSize, 300);
    notes.push_back ({ relocation - 300, relocation - 150, 62 });
    notes.push_back ({ relocation + 10, relocation + samplesFor (0.25), 62 });

    addNotes (notes, relocation + samplesFor (0.3), stop - samplesFor (0.3));

    // Stopped, the playhead stays in Bb7 however long the host waits.
    addNotes (notes, stop + samplesFor (0.5), stop + samplesFor (6.0));

    ASSERT_NE (&chordAt (timeline.beatAt (relocation - 200)), &chordAt (timeline.beatAt (relocation + 10)));
    playAndCompare (timeline, notes);
}

INSTANTIATE_TEST_SUITE_P (Hosts, Lv2TimelineTest,
                          testing::Values (HostStyle::barAndBarBeatOnChange, HostStyle::carlaOnChange, HostStyle::songBeatEveryBlock),
                          styleName);

TEST (Lv2Timeline, ANoteWrittenBeforeARelocationAtTheSameFrameSnapsAtTheNewPosition)
{
    Lv2World world (KORVANI_LV2_BUNDLE);
    Lv2Instance plugin (world, world.findPlugin (KORVANI_LV2_URI));

    const auto at = [] (double beat, float speed)
    {
        Lv2Position position;
        position.speed = speed;
        position.bar = (int64_t) std::floor (beat / 4.0);
        position.barBeat = (float) (beat - 4.0 * std::floor (beat / 4.0));
        position.beatsPerMinute = (float) kTempo;
        return position;
    };

    // Rolling from beat 0 (Cm7); ten blocks on, the host jumps to beat 6.5
    // (Bb7) at frame 200 and puts the note played there first in the sequence.
    plugin.run ({ { 0, {}, at (0.0, 1.0f) } });
    for (int block = 1; block < 10; ++block)
        plugin.run ({});

    const uint8_t noteOn = 0x90 | (kChannel - 1);
    const auto sent = plugin.run ({ { 200, { noteOn, 62, 100 }, {} }, { 200, {}, at (6.5, 1.0f) } });

    std::vector<std::pair<int64_t, int>> snapped;
    for (const auto& message : sent)
        if (message.bytes.size() == 3 && message.bytes[0] == noteOn)
            snapped.emplace_back (message.frame, message.bytes[1]);
    EXPECT_EQ (snapped, (std::vector<std::pair<int64_t, int>> { { 200, 62 } })); // D of Bb7, not Eb of Cm7
}
