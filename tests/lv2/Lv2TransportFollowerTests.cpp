// How the LV2 wrapper reads a host's time:Position messages and carries the
// position forward between them.
#include "../third_party/juce-lv2-client/LV2TransportFollower.h"

#include <gtest/gtest.h>

#include <limits>

using lv2_transport::PositionMessage;
using lv2_transport::TransportFollower;

namespace
{
    // 48000 samples are one second, which makes the advance arithmetic below easy to follow.
    constexpr double kSampleRate = 48000.0;
    // Used to build messages the follower must ignore.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    // A rolling 4/4 message with a tempo but no position, so each case adds its own position
    // fields.
    PositionMessage rolling (double bpm = 120.0)
    {
        PositionMessage message;
        message.speed = 1.0;
        message.beatsPerMinute = bpm;
        message.beatsPerBar = 4.0;
        message.beatUnit = 4.0;
        return message;
    }
}

TEST (Lv2TransportFollower, ReadsThePositionWhereverTheHostPutsIt)
{
    struct Case
    {
        const char* host;
        PositionMessage message;
        double quarterNotes;
    };

    // Starts from a rolling 4/4 message at 120 and applies one change to it.
    const auto with = [] (auto change)
    {
        auto message = rolling();
        change (message);
        return message;
    };

    // In 4/4, bar 2 and barBeat 1.5 give 2 × 4 + 1.5 = 9.5. With bar 2, beat 1.0 counts inside the
    // bar (9.0), while beat 9.5 is taken as the song beat. In 3/4, 3 × 3 + 2 = 11. In 6/8, (6 + 3)
    // eighths are 4.5 quarter notes. In 2/2, 2.5 halves are 5.0 quarter notes.
    const Case cases[] {
        { "bar and beat in the bar (jalv, Ardour)", with ([] (auto& m) { m.bar = 2.0; m.barBeat = 1.5; }), 9.5 },
        { "Carla: the whole beat in the bar in time:beat", with ([] (auto& m) { m.bar = 2.0; m.barBeat = 1.5; m.beat = 1.0; }), 9.5 },
        { "beat in the bar without barBeat", with ([] (auto& m) { m.bar = 2.0; m.beat = 1.0; }), 9.0 },
        { "song beat with its bar", with ([] (auto& m) { m.bar = 2.0; m.beat = 9.5; }), 9.5 },
        { "song beat in the first bar", with ([] (auto& m) { m.bar = 0.0; m.beat = 2.5; }), 2.5 },
        { "song beat alone", with ([] (auto& m) { m.beat = 13.25; }), 13.25 },
        { "only the bar", with ([] (auto& m) { m.bar = 3.0; }), 12.0 },
        { "3/4", with ([] (auto& m) { m.beatsPerBar = 3.0; m.bar = 3.0; m.barBeat = 2.0; }), 11.0 },
        { "6/8 counts eighths", with ([] (auto& m) { m.beatsPerBar = 6.0; m.beatUnit = 8.0; m.bar = 1.0; m.barBeat = 3.0; }), 4.5 },
        { "2/2 counts halves", with ([] (auto& m) { m.beatsPerBar = 2.0; m.beatUnit = 2.0; m.bar = 1.0; m.barBeat = 0.5; }), 5.0 },
    };

    for (const auto& c : cases)
    {
        // A new follower for each case, so no position carries over from the case before.
        TransportFollower follower;
        follower.apply (c.message);
        EXPECT_TRUE (follower.state().hasPosition) << c.host;
        EXPECT_DOUBLE_EQ (follower.state().quarterNotes, c.quarterNotes) << c.host;
        EXPECT_TRUE (follower.state().isPlaying()) << c.host;
    }
}

TEST (Lv2TransportFollower, CarriesThePositionOnAtTheTempoAndSpeedUntilTheNextMessage)
{
    TransportFollower follower;
    // A new follower hasn't heard from the host until a message is applied.
    EXPECT_FALSE (follower.state().heardFromHost);

    auto start = rolling (90.0);
    start.bar = 0.0;
    start.barBeat = 0.0;
    follower.apply (start);

    // 90 quarter notes a minute: 1.5 per second, in blocks of any size.
    for (int i = 0; i < 100; ++i)
        follower.advance (480, kSampleRate);
    EXPECT_NEAR (follower.state().quarterNotes, 1.5, 1e-9);
    EXPECT_DOUBLE_EQ (follower.state().quarterNotesPerMinute, 90.0);

    // A tempo change without a position keeps the place and changes the pace.
    PositionMessage faster;
    // This message sets only the tempo, so the place at 1.5 is kept and one second at 180 adds 3,
    // giving 4.5.
    faster.beatsPerMinute = 180.0;
    follower.apply (faster);
    follower.advance (48000, kSampleRate);
    EXPECT_NEAR (follower.state().quarterNotes, 4.5, 1e-9);

    // Half speed (a host's varispeed) moves at half the tempo.
    PositionMessage halfSpeed;
    // The tempo stays 180 from the last message; at half speed one second adds 1.5, giving 6.0.
    halfSpeed.speed = 0.5;
    follower.apply (halfSpeed);
    follower.advance (48000, kSampleRate);
    EXPECT_NEAR (follower.state().quarterNotes, 6.0, 1e-9);

    // Stopped stays stopped, however long the host waits.
    PositionMessage stop;
    stop.speed = 0.0;
    follower.apply (stop);
    // 1000 blocks of 512 samples, over ten seconds, and the position must not move at all.
    for (int i = 0; i < 1000; ++i)
        follower.advance (512, kSampleRate);
    EXPECT_FALSE (follower.state().isPlaying());
    EXPECT_NEAR (follower.state().quarterNotes, 6.0, 1e-9);

    // A relocation replaces the carried position.
    auto relocate = rolling (180.0);
    relocate.bar = 10.0;
    relocate.barBeat = 0.25;
    follower.apply (relocate);
    // Bar 10 in 4/4 plus 0.25 is 40.25, a jump that replaces the carried value instead of adding
    // to it.
    EXPECT_DOUBLE_EQ (follower.state().quarterNotes, 40.25);
}

TEST (Lv2TransportFollower, AHostThatNeverSendsAPositionGivesNone)
{
    TransportFollower follower;
    // Advancing before any message must not invent a host.
    follower.advance (512, kSampleRate);
    EXPECT_FALSE (follower.state().heardFromHost);

    // Speed and tempo alone say the transport rolls, but not where.
    PositionMessage message;
    message.speed = 1.0;
    message.beatsPerMinute = 100.0;
    follower.apply (message);
    follower.advance (512, kSampleRate);
    EXPECT_TRUE (follower.state().heardFromHost);
    // The host has been heard from, but there is no position, so none is reported.
    EXPECT_FALSE (follower.state().hasPosition);
}

TEST (Lv2TransportFollower, IgnoresValuesThatMakeNoSense)
{
    TransportFollower follower;
    auto start = rolling (100.0);
    start.bar = 1.0;
    start.barBeat = 1.0;
    // Bar 1 and barBeat 1 in 4/4 give 5 quarter notes, the value every case below must leave
    // alone.
    follower.apply (start);

    struct Case { const char* what; PositionMessage message; };
    // These messages start from a default PositionMessage, not from rolling, so each holds only
    // the one bad value.
    const auto with = [] (auto change) { PositionMessage m; change (m); return m; };
    const Case cases[] {
        { "tempo 0", with ([] (auto& m) { m.beatsPerMinute = 0.0; }) },
        { "negative tempo", with ([] (auto& m) { m.beatsPerMinute = -120.0; }) },
        { "NaN tempo", with ([] (auto& m) { m.beatsPerMinute = kNaN; }) },
        { "beat unit 0", with ([] (auto& m) { m.beatUnit = 0.0; }) },
        { "huge beat unit", with ([] (auto& m) { m.beatUnit = 1.0e12; }) },
        { "no beats in a bar", with ([] (auto& m) { m.beatsPerBar = 0.0; }) },
        { "NaN position", with ([] (auto& m) { m.beat = kNaN; m.barBeat = kNaN; }) },
        { "infinite bar", with ([] (auto& m) { m.bar = std::numeric_limits<double>::infinity(); }) },
        { "NaN speed", with ([] (auto& m) { m.speed = kNaN; }) },
    };

    for (const auto& c : cases)
    {
        // No advance happens between cases, so the position must stay exactly at 5.0 and none of
        // tempo, bar length or playing may change.
        follower.apply (c.message);
        EXPECT_DOUBLE_EQ (follower.state().quarterNotes, 5.0) << c.what;
        EXPECT_DOUBLE_EQ (follower.state().quarterNotesPerMinute, 100.0) << c.what;
        EXPECT_DOUBLE_EQ (follower.state().quarterNotesPerBar(), 4.0) << c.what;
        EXPECT_TRUE (follower.state().isPlaying()) << c.what;
    }
}
