#include "model/Snapping.h"

#include <gtest/gtest.h>

namespace
{
    const std::array<int, 128> nothingSounding {};

    int snap (const std::vector<int>& pcs, int root, int note, int shift = 0)
    {
        return Snapping::snapToLadder (note, Snapping::buildLadder (pcs, root), shift, true, nothingSounding);
    }
}

TEST (Snapping, NearestChordToneWithShiftStoppingAtTheLadderEnds)
{
    const std::vector<int> cMajor { 0, 4, 7 };
    struct Case { int note; int shift; int expected; };
    const std::vector<Case> cases {
        { 61, 0, 60 }, { 62, 0, 60 },   // equally far from 60 and 64: the lower wins
        { 66, 0, 67 }, { 60, 0, 60 },
        { 61, 1, 64 }, { 61, -1, 55 },
        { 21, -5, 24 },                 // the ladder starts on the root at or above A0
        { 127, 0, 115 }, { 127, 3, 115 }, // and never goes above 119
        { 0, 0, 24 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (snap (cMajor, 0, c.note, c.shift), c.expected) << c.note << " shift " << c.shift;
}

TEST (Snapping, NearestRungIsTheClosestOneAndTheLowerOnATieForEveryNote)
{
    const std::vector<std::vector<int>> ladders {
        Snapping::buildLadder ({ 0, 4, 7 }, 0),
        Snapping::buildLadder ({ 0, 2, 4, 5, 7, 9, 11 }, 0),
        Snapping::buildLadder ({ 3 }, 3),
        { 60 },
        { 40, 42, 80 },
    };

    for (const auto& ladder : ladders)
        for (int note = -5; note < 133; ++note)
        {
            // Every rung looked at in turn: the first of the nearest wins.
            auto expected = 0;
            for (size_t i = 1; i < ladder.size(); ++i)
                if (std::abs (ladder[i] - note) < std::abs (ladder[(size_t) expected] - note))
                    expected = (int) i;
            EXPECT_EQ (Snapping::nearestRungIndex (ladder, note), expected) << "note " << note;
        }

    EXPECT_EQ (Snapping::nearestRungIndex ({}, 60), -1);
}

TEST (Snapping, LadderStartsOnTheRootAndSpansTheKeyboard)
{
    const auto ladder = Snapping::buildLadder ({ 9, 0, 4 }, 9); // A minor
    ASSERT_FALSE (ladder.empty());
    EXPECT_EQ (ladder.front(), 21);
    EXPECT_EQ (ladder.back(), 117);

    const auto noRoot = Snapping::buildLadder ({ 0 }, -1);
    EXPECT_EQ (noRoot.front(), 24);
    EXPECT_TRUE (Snapping::buildLadder ({}, 0).empty());
    EXPECT_EQ (Snapping::buildLadder ({ 1 }, 1).front(), 25); // C#1: first root above A0
    EXPECT_EQ (Snapping::buildLadder ({ 0, 12, -3 }, 0).size(), 8u); // invalid pitch classes are never rungs
}

TEST (Snapping, ResolveTonesForEachMode)
{
    const std::vector<int> chord { 2, 5, 9 };  // D minor
    const std::vector<int> scale { 0, 2, 4, 5, 7, 9, 11 };
    struct Case { int mode; std::vector<int> scalePcs; int chordRoot; std::vector<int> tones; int root; };
    const std::vector<Case> cases {
        { Snapping::chordTones, scale, 2, chord, 2 },
        { Snapping::keyScale, scale, 2, scale, 0 },
        { Snapping::keyScale, {}, 2, chord, 2 },           // a custom set without a key keeps chord tones
        { Snapping::rootOnly, scale, 2, { 2 }, 2 },
        { Snapping::rootOnly, scale, -1, chord, -1 },      // no root: chord tones
        { 7, scale, 2, chord, 2 },                          // unknown modes behave as chord tones
    };
    for (const auto& c : cases)
    {
        std::vector<int> tones;
        int root = -99;
        Snapping::resolveSnapModePitches (c.mode, chord, c.chordRoot, c.scalePcs, 0, tones, root);
        EXPECT_EQ (tones, c.tones) << "mode " << c.mode;
        EXPECT_EQ (root, c.root) << "mode " << c.mode;
    }
}

TEST (Snapping, RootModeSnapsToTheNearestRoot)
{
    for (const auto& [note, expected] : std::vector<std::pair<int, int>> { { 0, 24 }, { 29, 24 }, { 30, 24 },
                                                                          { 31, 36 }, { 66, 60 }, { 127, 108 } })
        EXPECT_EQ (snap ({ 0 }, 0, note), expected) << note;
}

TEST (Snapping, SpreadTakesTheNearestFreeToneWithinTwoOctaves)
{
    const auto ladder = Snapping::buildLadder ({ 0, 4, 7 }, 0);
    std::array<int, 128> sounding {};

    sounding[60] = 1;
    EXPECT_EQ (Snapping::snapToLadder (61, ladder, 0, true, sounding), 64);
    sounding[64] = 1;
    EXPECT_EQ (Snapping::snapToLadder (62, ladder, 0, true, sounding), 67);
    EXPECT_EQ (Snapping::snapToLadder (62, ladder, 0, false, sounding), 60); // spread off doubles

    // measured from the played note, not the shifted target
    EXPECT_EQ (Snapping::snapToLadder (59, ladder, 1, true, sounding), 55);

    // every tone within reach already sounds: the note doubles
    std::array<int, 128> crowded {};
    for (const auto n : ladder)
        if (std::abs (n - 60) <= 24)
            crowded[(size_t) n] = 1;
    EXPECT_EQ (Snapping::snapToLadder (60, ladder, 0, true, crowded), 60);
}
