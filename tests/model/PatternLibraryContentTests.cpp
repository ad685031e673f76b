// Content of the shipped pattern library, read through the real
// loader from the compiled-in resource. The library is produced by
// tools/pattern-library/generate_patterns.py; these tests pin down what the
// rest of the plug-in relies on: the distribution tables, the id form, the
// curated favourites, the default pattern and the musical invariants.

#include "model/PatternLibrary.h"
#include "model/Theory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
    // The built-in library is loaded once, on the first call, and this one list is shared by every
    // test below, so a test must only read it.
    const PatternList& library()
    {
        static const SharedPatternList shared = PatternLibrary::builtIn();
        return *shared;
    }

    // Their order only sets the alternation order in the id regex built in IdsFollowTheirFields.
    const std::vector<std::string> kModes { "natural_minor", "major", "dorian", "phrygian",
                                            "lydian", "mixolydian", "locrian", "harmonic_minor" };

    // Used both as the set every descriptor must belong to and as both descriptor alternations in
    // the id regex.
    const std::vector<std::string> kMoods { "Uplifting", "Dark", "Moody", "Dreamy", "Emotional",
                                            "Melancholic", "Mysterious", "Cinematic", "Sinister" };

    // Converts to std::string so the value can serve as a std::map key and be compared with regex
    // submatches.
    std::string text (const juce::String& s) { return s.toStdString(); }

    // Degrees are 1..7, so each adds one digit: {1, 6, 7} gives "167", the form filenameDegrees
    // must take.
    std::string digitsOf (const std::vector<int>& degrees)
    {
        std::string digits;
        for (auto d : degrees)
            digits += std::to_string (d);
        return digits;
    }

    // degree is 1-based and must be 1..7. The scale's pitch class at that degree is raised by the
    // interval and wrapped mod 12, and the result must be one of the scale's pitch classes.
    bool isDiatonic (const juce::String& mode, int degree, int interval)
    {
        const auto& scale = Theory::scaleFor (mode);
        const auto pc = (scale[(size_t) degree - 1] + interval) % 12;
        return std::find (scale.begin(), scale.end(), pc) != scale.end();
    }

    // The chord stacked in thirds on a degree: `tones` scale steps 0, 2, 4, 6, 8.
    std::vector<int> stackedChord (const juce::String& mode, int degree, int tones)
    {
        const auto& scale = Theory::scaleFor (mode);
        std::vector<int> chord;
        for (int i = 0; i < tones; ++i)
        {
            // The step wraps mod 7. For degree 6 with four tones, i = 0..3 gives steps 5, 0, 2 and
            // 4.
            const auto step = (degree - 1 + 2 * i) % 7;
            // After a wrap the upper note's pitch class can be below the root's, making the
            // difference negative; (x % 12 + 12) % 12 maps it into 0..11 above the root.
            chord.push_back (((scale[(size_t) step] - scale[(size_t) degree - 1]) % 12 + 12) % 12);
        }
        return chord;
    }

    // Any other folder name, including the empty one, gives 0, which
    // ChordShapesFollowTheQualityClass treats as a failure.
    int stackSize (const juce::String& quality)
    {
        if (quality == "triad") return 3;
        if (quality == "extended") return 4;
        if (quality == "five_notes") return 5;
        return 0;
    }
}

TEST (PatternLibraryContent, LoadsAllPatterns)
{
    // The exact total pins the generated content, so any regeneration that adds or drops patterns
    // shows up here first.
    ASSERT_EQ (library().size(), 1281u);
}

TEST (PatternLibraryContent, ModeTableMatchesTheSpec)
{
    // Per mode: the total, how many patterns have 1, 2, 3 and 4 chords, and the quality folders
    // seen, where "" stands for patterns with no quality. Each row's four counts add up to its
    // total, e.g. 34 + 27 + 49 + 114 = 224.
    struct Row { int total, one, two, three, four; std::set<std::string> qualities; };
    const std::map<std::string, Row> expected {
        { "natural_minor",  { 224, 34, 27, 49, 114, { "triad", "extended", "five_notes", "" } } },
        { "major",          { 209, 0, 6, 36, 167, { "triad" } } },
        { "dorian",         { 182, 0, 3, 27, 152, { "triad" } } },
        { "phrygian",       { 49, 4, 11, 17, 17, { "triad", "extended", "" } } },
        { "lydian",         { 183, 0, 3, 27, 153, { "triad" } } },
        { "mixolydian",     { 184, 0, 3, 27, 154, { "triad" } } },
        { "locrian",        { 209, 0, 6, 36, 167, { "triad" } } },
        { "harmonic_minor", { 41, 0, 8, 15, 18, { "triad", "extended", "five_notes" } } },
    };

    std::map<std::string, Row> actual;
    for (const auto& p : library())
    {
        auto& row = actual[text (p.mode)];
        ++row.total;
        switch (p.chordCount)
        {
            case 1: ++row.one; break;
            case 2: ++row.two; break;
            case 3: ++row.three; break;
            case 4: ++row.four; break;
            // A count outside 1..4 is reported but still counted in the total, so the total
            // comparison also fails.
            default: ADD_FAILURE() << "chord count " << p.chordCount << " in " << p.id;
        }
        row.qualities.insert (text (p.qualityFolder));
    }

    // Comparing sizes first makes a mode missing from the expected table fail, not only a mode
    // missing from the library.
    ASSERT_EQ (actual.size(), expected.size());
    for (const auto& [mode, want] : expected)
    {
        // ASSERT stops the test here so that at() below never throws on a missing mode.
        ASSERT_TRUE (actual.count (mode)) << mode;
        const auto& got = actual.at (mode);
        EXPECT_EQ (got.total, want.total) << mode;
        EXPECT_EQ (got.one, want.one) << mode;
        EXPECT_EQ (got.two, want.two) << mode;
        EXPECT_EQ (got.three, want.three) << mode;
        EXPECT_EQ (got.four, want.four) << mode;
        EXPECT_EQ (got.qualities, want.qualities) << mode;
    }
}

TEST (PatternLibraryContent, QualityTotals)
{
    std::map<std::string, int> counts;
    for (const auto& p : library())
        ++counts[text (p.qualityFolder)];

    // 1134 + 79 + 36 + 32 = 1281, the full library, and the size check rules out any fifth folder
    // name.
    EXPECT_EQ (counts["triad"], 1134);
    EXPECT_EQ (counts["extended"], 79);
    EXPECT_EQ (counts["five_notes"], 36);
    EXPECT_EQ (counts[""], 32);
    EXPECT_EQ (counts.size(), 4u);
}

TEST (PatternLibraryContent, OneChordPatternsAreMelodicClusters)
{
    int oneChord = 0, withoutQuality = 0;
    for (const auto& p : library())
    {
        // Checked before the chord-count filter so that a quality-less pattern with more chords is
        // still caught.
        if (p.qualityFolder.isEmpty())
        {
            ++withoutQuality;
            EXPECT_EQ (p.chordCount, 1) << p.id; // null quality only on single chords
        }
        if (p.chordCount != 1)
            continue;

        ++oneChord;
        // A cluster lists three to five degrees but has a single chord, unlike progressions, which
        // have one degree per chord.
        EXPECT_GE (p.degrees.size(), 3u) << p.id;
        EXPECT_LE (p.degrees.size(), 5u) << p.id;
        ASSERT_EQ (p.chordIntervals.size(), 1u) << p.id;
        EXPECT_EQ (p.chordDurationsTicks, (std::vector<int> { 1536 })) << p.id;

        // The chord is the cluster itself: the listed degrees as pitch classes
        // above the first one, which is the chord's degree.
        const auto& scale = Theory::scaleFor (p.mode);
        std::vector<int> cluster;
        for (auto d : p.degrees)
            cluster.push_back (((scale[(size_t) d - 1] - scale[(size_t) p.degrees[0] - 1]) % 12 + 12) % 12);
        EXPECT_EQ (p.chordIntervals[0], cluster) << p.id;
    }
    // 38 one-chord patterns of which 32 have no quality, so 6 clusters carry a quality class.
    EXPECT_EQ (oneChord, 38);
    EXPECT_EQ (withoutQuality, 32);
}

TEST (PatternLibraryContent, ChordCountsAndLengths)
{
    // The fixed layout for each chord count; every layout sums to 1536 ticks.
    const std::map<int, std::vector<int>> lengths {
        { 1, { 1536 } }, { 2, { 768, 768 } }, { 3, { 768, 384, 384 } }, { 4, { 384, 384, 384, 384 } }
    };

    for (const auto& p : library())
    {
        ASSERT_TRUE (lengths.count (p.chordCount)) << p.id;
        EXPECT_EQ (p.chordDurationsTicks, lengths.at (p.chordCount)) << p.id;

        int sum = 0;
        for (auto ticks : p.chordDurationsTicks)
            sum += ticks;
        EXPECT_EQ (sum, 1536) << p.id;

        // Clusters are left out because their degree list is longer than their single chord.
        if (p.chordCount >= 2)
        {
            EXPECT_EQ ((int) p.degrees.size(), p.chordCount) << p.id;
            EXPECT_EQ ((int) p.chordIntervals.size(), p.chordCount) << p.id;
            EXPECT_EQ ((int) p.chordDurationsTicks.size(), p.chordCount) << p.id;
        }
    }
}

TEST (PatternLibraryContent, DegreesAndIntervalsInRange)
{
    for (const auto& p : library())
    {
        // filenameDegrees must match the degrees, e.g. {1, 4, 5} must read "145".
        EXPECT_EQ (p.filenameDegrees.toStdString(), digitsOf (p.degrees)) << p.id;
        for (auto d : p.degrees)
            EXPECT_TRUE (d >= 1 && d <= 7) << p.id;
        for (const auto& chord : p.chordIntervals)
        {
            EXPECT_FALSE (chord.empty()) << p.id;
            for (auto x : chord)
                EXPECT_TRUE (x >= 0 && x <= 11) << p.id;
        }
    }
}

TEST (PatternLibraryContent, MoodWords)
{
    std::map<std::string, std::set<std::string>> pairsPerMode;
    std::set<std::string> primaries, secondaries;
    const std::set<std::string> moods (kMoods.begin(), kMoods.end());

    for (const auto& p : library())
    {
        const auto primary = text (p.primaryDescriptor), secondary = text (p.secondaryDescriptor);
        EXPECT_TRUE (moods.count (primary)) << p.id;
        EXPECT_TRUE (moods.count (secondary)) << p.id;
        primaries.insert (primary);
        secondaries.insert (secondary);
        pairsPerMode[text (p.mode)].insert (primary + "-" + secondary);

        // Every phrygian pattern has Dark as either its primary or its secondary word.
        if (p.mode == "phrygian")
        {
            EXPECT_TRUE (primary == "Dark" || secondary == "Dark") << p.id;
        }
    }

    // All nine words must occur in both positions, not merely be allowed there.
    EXPECT_EQ (primaries, moods);
    EXPECT_EQ (secondaries, moods);

    // These five modes use one descriptor pair for all their patterns; the three below must use
    // more than one.
    for (const auto* mode : { "major", "dorian", "lydian", "mixolydian", "locrian" })
        EXPECT_EQ (pairsPerMode[mode].size(), 1u) << mode;
    for (const auto* mode : { "natural_minor", "harmonic_minor", "phrygian" })
        EXPECT_GT (pairsPerMode[mode].size(), 1u) << mode;
}

TEST (PatternLibraryContent, IdsFollowTheirFields)
{
    std::string modes;
    for (const auto& m : kModes)
        modes += (modes.empty() ? "" : "|") + m;
    std::string words;
    for (const auto& w : kMoods)
        words += (words.empty() ? "" : "|") + w;

    // Groups: 1 the degrees, 2 an optional letter A–D, 3 an _5n right after the letter, 4 the
    // mode, 5 and 6 the two words, 7 an _5n at the very end. "14C_natural_minor_Dark-Moody_5n"
    // fills group 7 and leaves group 3 unmatched.
    const std::regex form ("^([1-7]+)([A-D]?)(_5n)?_(" + modes + ")_(" + words + ")-(" + words + ")(_5n)?$");

    int endMarks = 0, letterMarks = 0;
    for (const auto& p : library())
    {
        std::smatch m;
        const auto id = text (p.id);
        ASSERT_TRUE (std::regex_match (id, m, form)) << id;

        EXPECT_EQ (m[1].str(), text (p.filenameDegrees)) << id;
        EXPECT_EQ (m[2].str(), text (p.variantLetter)) << id;
        EXPECT_EQ (m[4].str(), text (p.mode)) << id;
        EXPECT_EQ (m[5].str(), text (p.primaryDescriptor)) << id;
        EXPECT_EQ (m[6].str(), text (p.secondaryDescriptor)) << id;

        const bool afterLetter = m[3].matched, atEnd = m[7].matched;
        // The _5n mark may appear in only one of its two places.
        EXPECT_FALSE (afterLetter && atEnd) << id;
        // Group 2 is optional, so the regex alone would accept a mark after the degrees with no
        // letter; this check rules that out.
        if (afterLetter)
        {
            ++letterMarks;
            EXPECT_FALSE (p.variantLetter.isEmpty()) << id;
        }
        if (atEnd)
            ++endMarks;
        if (afterLetter || atEnd)
        {
            EXPECT_EQ (p.qualityFolder, "five_notes") << id;
        }
    }
    // Twelve ids carry the mark: nine at the end and three after a letter, all in five_notes.
    EXPECT_EQ (endMarks, 9);
    EXPECT_EQ (letterMarks, 3);
}

TEST (PatternLibraryContent, IdsAreUnique)
{
    std::map<std::string, int> counts;
    for (const auto& p : library())
        ++counts[text (p.id)];

    for (const auto& [id, n] : counts)
    {
        // Only the default id may repeat (a triad entry before the extended one).
        if (id == PatternLibrary::kDefaultPatternId)
            EXPECT_LE (n, 2) << id;
        else
            EXPECT_EQ (n, 1) << id;
    }
}

TEST (PatternLibraryContent, CuratedFavouritesNameLibraryPatterns)
{
    const juce::StringArray expected {
        "125_harmonic_minor_Dark-Cinematic", "12356_natural_minor_Dark-Emotional",
        "1256_natural_minor_Dark-Mysterious", "12456_natural_minor_Dark-Moody",
        "14_natural_minor_Moody-Melancholic", "14A_natural_minor_Moody-Melancholic",
        "14C_natural_minor_Dark-Moody", "14C_natural_minor_Dark-Moody_5n",
        "16_natural_minor_Emotional-Dark", "16A_natural_minor_Emotional-Dark",
        "16B_natural_minor_Emotional-Dark", "16B_natural_minor_Dark-Emotional",
        "134_natural_minor_Dreamy-Moody", "145_natural_minor_Moody-Melancholic",
        "147_natural_minor_Moody-Uplifting", "165_natural_minor_Emotional-Melancholic",
        "167_natural_minor_Emotional-Uplifting", "145B_natural_minor_Moody-Dark",
        "147A_natural_minor_Moody-Uplifting", "147A_natural_minor_Moody-Uplifting_5n",
        "167A_natural_minor_Emotional-Uplifting", "167A_natural_minor_Emotional-Uplifting_5n",
        "145A_natural_minor_Dark-Melancholic", "145C_natural_minor_Melancholic-Dreamy",
        "165A_natural_minor_Emotional-Melancholic", "165C_natural_minor_Dreamy-Melancholic",
        "167B_natural_minor_Dark-Uplifting", "1341_natural_minor_Dreamy-Moody",
        "1451_natural_minor_Moody-Melancholic", "1471_natural_minor_Moody-Melancholic",
        "1645_natural_minor_Emotional-Melancholic", "1651_natural_minor_Emotional-Melancholic",
        "1671_natural_minor_Emotional-Uplifting", "1451A_natural_minor_Moody-Melancholic",
        "1645A_natural_minor_Emotional-Melancholic", "1645A_natural_minor_Emotional-Melancholic_5n",
        "1645C_natural_minor_Dreamy-Melancholic", "145_harmonic_minor_Emotional-Cinematic",
        "145A_harmonic_minor_Dark-Moody", "165_harmonic_minor_Cinematic-Mysterious",
        "165A_harmonic_minor_Emotional-Dark", "1451_harmonic_minor_Emotional-Cinematic",
        "1465_harmonic_minor_Melancholic-Cinematic", "1645_harmonic_minor_Emotional-Mysterious",
        "1651_harmonic_minor_Emotional-Cinematic", "12356_phrygian_Dark-Mysterious",
        "12456_phrygian_Dark-Mysterious", "1256_phrygian_Dark-Sinister",
        "12_phrygian_Dark-Mysterious", "12A_phrygian_Dark-Mysterious",
        "12C_phrygian_Dark-Mysterious", "123_phrygian_Dark-Mysterious",
        "123A_phrygian_Dark-Mysterious", "123B_phrygian_Dark-Dreamy",
        "132_phrygian_Dark-Mysterious"
    };
    // Guards the expected list itself, so an edit to it has to update this count as well.
    ASSERT_EQ (expected.size(), 55);

    const auto curated = PatternLibrary::builtInCuratedFavorites();
    // StringArray equality compares element by element, so the curated order is pinned too, not
    // just the membership.
    EXPECT_EQ (curated, expected);

    int ending5n = 0;
    for (const auto& id : curated)
    {
        // findPatternIndex returns -1 for an unknown id, so this proves each curated id resolves
        // in the loaded library.
        EXPECT_GE (PatternLibrary::findPatternIndex (library(), id), 0) << id;
        if (id.endsWith ("_5n"))
            ++ending5n;
    }
    // Four curated ids end in _5n: 14C, 147A, 167A and 1645A.
    EXPECT_EQ (ending5n, 4);
}

TEST (PatternLibraryContent, DefaultPatternIsTheExtendedOneSixSeven)
{
    const auto index = PatternLibrary::findDefaultPatternIndex (library());
    ASSERT_GE (index, 0);
    const auto& p = library()[(size_t) index];
    EXPECT_EQ (p.id, PatternLibrary::kDefaultPatternId);
    EXPECT_EQ (p.qualityFolder, "extended");
    EXPECT_EQ (p.mode, "natural_minor");
    EXPECT_EQ (p.chordCount, 3);
    EXPECT_EQ (p.degrees, (std::vector<int> { 1, 6, 7 }));
    // i7, bVImaj7, bVII7
    EXPECT_EQ (p.chordIntervals, (std::vector<std::vector<int>> { { 0, 3, 7, 10 }, { 0, 4, 7, 11 }, { 0, 4, 7, 10 } }));
    // The three-chord layout: the first chord holds for half of the 1536 ticks and the other two
    // split the rest.
    EXPECT_EQ (p.chordDurationsTicks, (std::vector<int> { 768, 384, 384 }));
}

TEST (PatternLibraryContent, EveryChordIsDiatonicToItsMode)
{
    for (const auto& p : library())
    {
        const auto& scale = Theory::scaleFor (p.mode);
        // The smaller size is used because a cluster has more degrees than chords; only its first
        // degree pairs with its one chord.
        const auto chords = std::min (p.chordIntervals.size(), p.degrees.size());
        for (size_t i = 0; i < chords; ++i)
        {
            const auto degree = p.degrees[i];
            const auto& chord = p.chordIntervals[i];
            ASSERT_FALSE (chord.empty()) << p.id;
            // Interval 0 is the chord's own root, and it must come first.
            EXPECT_EQ (chord.front(), 0) << p.id << " chord " << i << " lacks its root";
            // Building a set from the chord removes repeats, so equal sizes mean no tone appears
            // twice.
            EXPECT_EQ (std::set<int> (chord.begin(), chord.end()).size(), chord.size()) << p.id;

            for (auto x : chord)
                EXPECT_TRUE (isDiatonic (p.mode, degree, x)) << p.id << " chord " << i << " interval " << x;

            // The same through the progression builder's own helper, in another key.
            for (auto pc : Theory::absolutePitchClasses (p.mode, degree, chord, 5))
                EXPECT_NE (std::find (scale.begin(), scale.end(), (pc + 7) % 12), scale.end()) << p.id;
        }
    }
}

TEST (PatternLibraryContent, ChordShapesFollowTheQualityClass)
{
    for (const auto& p : library())
    {
        // A pattern with no quality would give stackSize 0 and fail the assertion below.
        if (p.chordCount == 1 || p.qualityFolder.isEmpty())
            continue; // clusters are checked on their own

        const auto size = stackSize (p.qualityFolder);
        ASSERT_GT (size, 0) << p.id;
        for (size_t i = 0; i < p.chordIntervals.size(); ++i)
        {
            const auto& chord = p.chordIntervals[i];
            if (p.variantLetter.isEmpty())
            {
                // Without a variant letter every chord is stacked in thirds.
                EXPECT_EQ (chord, stackedChord (p.mode, p.degrees[i], size)) << p.id << " chord " << i;
            }
            else if (p.qualityFolder == "triad")
            {
                // Lettered triad variants may add one tone, so 3 or 4 tones are both accepted.
                EXPECT_TRUE (chord.size() == 3 || chord.size() == 4) << p.id << " chord " << i;
            }
            else
            {
                // Lettered variants in the other classes may change which tones are used but not
                // how many.
                EXPECT_EQ ((int) chord.size(), size) << p.id << " chord " << i;
            }
        }
    }

    // Clusters with a quality class spell that class's stacked chord.
    for (const auto& p : library())
    {
        if (p.chordCount == 1 && p.qualityFolder.isNotEmpty())
        {
            // For a cluster with a quality, the cluster starting on its first degree must be that
            // class's stacked chord.
            EXPECT_EQ (p.chordIntervals[0], stackedChord (p.mode, p.degrees[0], stackSize (p.qualityFolder))) << p.id;
        }
    }
}

TEST (PatternLibraryContent, VariantsOfTheSameDegreesSoundDifferent)
{
    std::map<std::string, std::set<std::vector<std::vector<int>>>> voicings;
    std::map<std::string, int> sizes;
    for (const auto& p : library())
    {
        // Patterns that share mode, degree digits and chord count, such as 14, 14A and 14C, land
        // under one key, so the set of their chord lists must be as large as their number.
        const auto key = text (p.mode) + "/" + text (p.filenameDegrees) + "/" + std::to_string (p.chordCount);
        voicings[key].insert (p.chordIntervals);
        ++sizes[key];
    }
    for (const auto& [key, n] : sizes)
        EXPECT_EQ ((int) voicings[key].size(), n) << key;
}

TEST (PatternLibraryContent, ProgressionsAreTonicAnchored)
{
    for (const auto& p : library())
    {
        if (p.chordCount < 2)
            continue;
        // Every progression contains the tonic somewhere.
        EXPECT_NE (std::find (p.degrees.begin(), p.degrees.end(), 1), p.degrees.end()) << p.id;
        // Patterns with up to three chords must also start on the tonic; four-chord ones may start
        // elsewhere.
        if (p.chordCount <= 3)
        {
            EXPECT_EQ (p.degrees.front(), 1) << p.id; // the held first chord is the tonic
        }
        // No chord directly repeats the degree of the chord before it.
        for (size_t i = 1; i < p.degrees.size(); ++i)
            EXPECT_NE (p.degrees[i], p.degrees[i - 1]) << p.id;
    }
}
