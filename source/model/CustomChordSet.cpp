/*
 * Edits a fixed-capacity custom chord set and turns it into a ChordProgression. Slots past
 * customChordCount are kept cleared. When durationsBeats holds exactly one length per chord it is
 * used as is; otherwise lengths come from a bar layout table scaled to the loop. Adding, removing
 * and rotating carry explicit lengths along while timingDragged is set, and buildProgression and
 * moveBoundary read lengths through beatDurations. sanitise clamps every field back into range.
 */
#include "model/CustomChordSet.h"

#include "model/Theory.h"

#include <algorithm>
#include <cmath>

// Bar lengths by chord count at a four-bar loop; each row sums to 4 bars, and beatDurations scales
// them to other loop lengths.
const std::array<std::vector<double>, CustomChordSet::kMaxChords> kBarLayoutAtFourBars {{
    { 4 },
    { 2, 2 },
    { 2, 1, 1 },
    { 1, 1, 1, 1 },
    { 1, 1, 1, 0.5, 0.5 },
    { 1, 1, 0.5, 0.5, 0.5, 0.5 },
    { 1, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5 },
    { 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5 },
}};

bool CustomChordSet::operator== (const CustomChordSet& other) const
{
    return customChordNotes == other.customChordNotes && customChordRoots == other.customChordRoots
        && customChordCount == other.customChordCount && rotationOffset == other.rotationOffset
        && rememberedKeyScale == other.rememberedKeyScale && rememberedKeyTonic == other.rememberedKeyTonic
        && durationsBeats == other.durationsBeats && timingDragged == other.timingDragged;
}

void CustomChordSet::clearSlot (int slot)
{
    // Callers pass a slot below kMaxChords; the index is not checked here.
    customChordNotes[(size_t) slot].clear();
    customChordRoots[(size_t) slot] = -1;
}

namespace CustomChords
{
    namespace
    {
        constexpr double kMinimumChordBeats = 0.5;
        constexpr int kMinimumPatternChordTicks = 24;

        // Rounds to the half-beat grid, halves away from zero.
        double snapToHalfBeat (double beat)
        {
            // Example: 2.3 becomes 2.5, 2.2 becomes 2.0, and 2.25 becomes 2.5.
            return std::round (beat * 2.0) * 0.5;
        }

        int positiveModulo (int value, int divisor)
        {
            // Unlike %, this keeps negatives in 0..divisor-1 for a positive divisor: -1 modulo 8
            // is 7.
            return ((value % divisor) + divisor) % divisor;
        }
    }

    std::vector<double> beatDurations (const CustomChordSet& set, int count, int loopBars)
    {
        if (count < 1)
            return {};

        // Explicit lengths win whenever there is exactly one per chord.
        if ((int) set.durationsBeats.size() == count)
            return set.durationsBeats;

        std::vector<double> lengths;
        auto tooShort = count > CustomChordSet::kMaxChords;
        if (! tooShort)
        {
            for (const auto bars : kBarLayoutAtFourBars[(size_t) count - 1])
            {
                // loopBars / 4 scales the four-bar row to the loop, and 4 turns bars into beats:
                // three chords in an 8-bar loop give 16, 8 and 8 beats.
                lengths.push_back (bars * (loopBars * 0.25) * 4.0);
                tooShort = tooShort || lengths.back() < kMinimumChordBeats;
            }
        }

        if (tooShort)
        {
            lengths.assign ((size_t) count, kMinimumChordBeats);
            // Fallback when the table has no row or a scaled chord would be under half a beat:
            // every chord but the first gets half a beat and the first takes the rest, floored at
            // half a beat. Nine chords in a 4-bar loop give 12 beats then eight of 0.5.
            lengths[0] = std::max (loopBars * 4.0 + (count - 1) * -0.5, kMinimumChordBeats);
        }
        return lengths;
    }

    ChordProgression buildProgression (const CustomChordSet& set, int loopBars)
    {
        ChordProgression progression;
        // Clamped so a count outside 0..kMaxChords never indexes past the slot arrays.
        const auto count = std::clamp (set.customChordCount, 0, CustomChordSet::kMaxChords);
        if (count == 0)
            return progression;

        const auto lengths = beatDurations (set, count, loopBars);
        double start = 0.0;
        for (int i = 0; i < count; ++i)
        {
            ChordSegment segment;
            segment.startBeat = start;
            segment.endBeat = start + lengths[(size_t) i];
            segment.pitchClasses = set.customChordNotes[(size_t) i];
            segment.root = set.customChordRoots[(size_t) i];
            start = segment.endBeat;
            progression.segments.push_back (std::move (segment));
        }
        // The loop length is the sum of the chord lengths, so explicit lengths decide it rather
        // than loopBars.
        progression.totalBeats = start;
        return progression;
    }

    bool moveBoundary (CustomChordSet& set, int loopBars, int boundaryIndex, double beat)
    {
        const auto count = set.customChordCount;
        // Boundary i is the edge between chord i and chord i + 1, so a set of count chords has
        // count - 1 of them.
        if (boundaryIndex < 0 || boundaryIndex >= count - 1 || ! std::isfinite (beat))
            return false;

        auto lengths = beatDurations (set, count, loopBars);
        // edges holds count + 1 running sums from 0; the pair around boundary i spans edges[i] to
        // edges[i + 2].
        std::vector<double> edges (1, 0.0);
        for (const auto length : lengths)
            edges.push_back (edges.back() + length);

        const auto pairStart = edges[(size_t) boundaryIndex];
        const auto pairEnd = edges[(size_t) boundaryIndex + 2];

        // A pair shorter than one beat cannot keep both chords half a beat long:
        // leave it alone rather than push the boundary outside the pair.
        if (pairEnd - pairStart < 2.0 * kMinimumChordBeats)
            return false;

        // Example: two 4-beat chords, boundary 0 dragged to beat 6.3, snap to 6.5, inside
        // 0.5..7.5, giving lengths 6.5 and 1.5. Only the pair changes, so the loop length stays
        // the same.
        const auto boundary = std::clamp (snapToHalfBeat (beat), pairStart + kMinimumChordBeats,
                                          pairEnd - kMinimumChordBeats);
        lengths[(size_t) boundaryIndex] = boundary - pairStart;
        lengths[(size_t) boundaryIndex + 1] = pairEnd - boundary;

        set.durationsBeats = std::move (lengths);
        // With timing marked as dragged, addChord and removeLastChord adjust these lengths instead
        // of dropping them.
        set.timingDragged = true;
        return true;
    }

    std::vector<int> movePatternBoundary (const std::vector<int>& ticks, int loopBars, int boundaryIndex, double beat)
    {
        // An empty result tells the caller the move was rejected.
        if (boundaryIndex < 0 || boundaryIndex >= (int) ticks.size() - 1 || ! std::isfinite (beat) || loopBars <= 0)
            return {};

        std::vector<int> edges (1, 0);
        for (const auto length : ticks)
            edges.push_back (edges.back() + length);

        // The beat on the half-beat grid, in ticks of the four-bar layout.
        auto target = juce::roundToInt (snapToHalfBeat (beat) * 96.0 / (loopBars * 0.25));
        auto lower = edges[(size_t) boundaryIndex] + kMinimumPatternChordTicks;
        auto upper = edges[(size_t) boundaryIndex + 2] - kMinimumPatternChordTicks;
        // A pair shorter than 48 ticks makes the bounds cross; swapping them keeps std::clamp's
        // requirement that lower is not above upper.
        if (lower > upper)
            std::swap (lower, upper);
        target = std::clamp (target, lower, upper);

        auto lengths = ticks;
        lengths[(size_t) boundaryIndex] = target - edges[(size_t) boundaryIndex];
        lengths[(size_t) boundaryIndex + 1] = edges[(size_t) boundaryIndex + 2] - target;
        return lengths;
    }

    bool transpose (CustomChordSet& set, int semitones)
    {
        // Reduced into 0..11, so -1 and 11 shift the same way; a whole-octave shift changes
        // nothing and reports false.
        const auto s = positiveModulo (semitones, 12);
        if (s == 0)
            return false;

        for (auto& notes : set.customChordNotes)
            for (auto& pc : notes)
                pc = (pc + s) % 12;
        // -1 marks a missing root or tonic and is left as is.
        for (auto& root : set.customChordRoots)
            if (root != -1)
                root = (root + s) % 12;
        // The remembered key moves with the chords so it keeps matching them.
        for (auto& pc : set.rememberedKeyScale)
            pc = (pc + s) % 12;
        if (set.rememberedKeyTonic != -1)
            set.rememberedKeyTonic = (set.rememberedKeyTonic + s) % 12;
        return true;
    }

    void forkFrom (CustomChordSet& set, const ChordProgression& progression, const KeyScaleInfo& key,
                   bool patternTimingWasOverridden)
    {
        const auto n = (int) progression.segments.size();
        // Chords beyond kMaxChords are dropped, and every slot at or past n is cleared.
        const auto count = std::min (n, CustomChordSet::kMaxChords);

        set.rememberedKeyScale = key.scalePitchClasses;
        set.rememberedKeyTonic = key.tonic;
        for (int i = 0; i < CustomChordSet::kMaxChords; ++i)
        {
            if (i < n)
            {
                auto notes = progression.segments[(size_t) i].pitchClasses;
                // Notes are sorted and deduplicated: {4, 0, 7, 0} is stored as {0, 4, 7}.
                std::sort (notes.begin(), notes.end());
                notes.erase (std::unique (notes.begin(), notes.end()), notes.end());
                set.customChordNotes[(size_t) i] = std::move (notes);
                set.customChordRoots[(size_t) i] = progression.segments[(size_t) i].root;
            }
            else
            {
                set.clearSlot (i);
            }
        }
        set.customChordCount = count;
        set.durationsBeats.clear();
        set.timingDragged = false;
        // The fork copies the source segment lengths, so it keeps the progression's timing; it
        // counts as dragged only when the caller says the pattern timing was overridden.
        if (n > 0)
        {
            for (int i = 0; i < count; ++i)
                set.durationsBeats.push_back (progression.segments[(size_t) i].endBeat
                                              - progression.segments[(size_t) i].startBeat);
            set.timingDragged = patternTimingWasOverridden;
        }
        // Rotation is measured from the forked order, so it starts again at 0.
        set.rotationOffset = 0;
    }

    bool addChord (CustomChordSet& set)
    {
        const auto a = set.customChordCount;
        if (a >= CustomChordSet::kMaxChords)
            return false;

        set.clearSlot (a);
        set.customChordCount = a + 1;

        std::vector<double> lengths;
        // The new chord takes part of the last one only under dragged timing with one length per
        // chord and a last chord of at least a beat; otherwise lengths are dropped and the table
        // layout applies.
        if (a > 0 && set.timingDragged && (int) set.durationsBeats.size() == a && set.durationsBeats.back() >= 1.0)
        {
            lengths = set.durationsBeats;
            const auto b = lengths.back();
            // the last chord keeps half of its length on the half-beat grid
            auto kept = std::min (std::round (b) * 0.5, b - kMinimumChordBeats);
            kept = std::max (kept, kMinimumChordBeats);
            lengths.back() = kept;
            lengths.push_back (b - kept);
        }
        set.durationsBeats = std::move (lengths);
        // Dragged timing stays on only while explicit lengths survive.
        set.timingDragged = ! set.durationsBeats.empty();
        set.rotationOffset = 0;
        return true;
    }

    bool removeLastChord (CustomChordSet& set)
    {
        const auto a = set.customChordCount;
        if (a <= 0)
            return false;

        set.clearSlot (a - 1);
        set.customChordCount = a - 1;

        if (set.timingDragged && a > 1 && (int) set.durationsBeats.size() == a)
        {
            // The removed chord's length goes to the one before it, so the loop length is
            // unchanged.
            set.durationsBeats[(size_t) a - 2] += set.durationsBeats[(size_t) a - 1];
            set.durationsBeats.pop_back();
        }
        else
        {
            set.durationsBeats.clear();
            set.timingDragged = false;
        }
        set.rotationOffset = 0;
        return true;
    }

    void clear (CustomChordSet& set)
    {
        set = CustomChordSet {};
    }

    bool rotate (CustomChordSet& set, int step)
    {
        const auto count = set.customChordCount;
        if (count < 2)
            return false;

        // Copies are needed because slots are overwritten while still being read.
        const auto oldNotes = set.customChordNotes;
        const auto oldRoots = set.customChordRoots;
        for (int i = 0; i < count; ++i)
        {
            // Slot i takes the chord step places later: with 4 chords and step 1, slot 0 gets old
            // slot 1 and slot 3 gets old slot 0.
            const auto from = (size_t) positiveModulo (i + step, count);
            set.customChordNotes[(size_t) i] = oldNotes[from];
            set.customChordRoots[(size_t) i] = oldRoots[from];
        }

        if ((int) set.durationsBeats.size() == count)
        {
            const auto oldLengths = set.durationsBeats;
            for (int i = 0; i < count; ++i)
                set.durationsBeats[(size_t) i] = oldLengths[(size_t) positiveModulo (i + step, count)];
        }

        // rotationOffset keeps the running total of steps, folded into 0..count-1.
        set.rotationOffset = positiveModulo (set.rotationOffset + step, count);
        return true;
    }

    void sanitise (CustomChordSet& set)
    {
        const auto isPitchClass = [] (int pc) { return pc >= 0 && pc < 12; };

        set.customChordCount = std::clamp (set.customChordCount, 0, CustomChordSet::kMaxChords);
        for (int i = 0; i < CustomChordSet::kMaxChords; ++i)
        {
            auto& notes = set.customChordNotes[(size_t) i];
            // Values outside 0..11 are removed rather than wrapped.
            notes.erase (std::remove_if (notes.begin(), notes.end(), [&] (int pc) { return ! isPitchClass (pc); }),
                         notes.end());
            auto& root = set.customChordRoots[(size_t) i];
            if (! isPitchClass (root))
                root = -1;
            // Slots past the clamped count are emptied, so later adds start from a clean slot.
            if (i >= set.customChordCount)
                set.clearSlot (i);
        }

        auto& scale = set.rememberedKeyScale;
        scale.erase (std::remove_if (scale.begin(), scale.end(), [&] (int pc) { return ! isPitchClass (pc); }),
                     scale.end());
        if (! isPitchClass (set.rememberedKeyTonic))
            set.rememberedKeyTonic = -1;

        set.rotationOffset = set.customChordCount > 0 ? positiveModulo (set.rotationOffset, set.customChordCount) : 0;

        double total = 0.0;
        auto lengthsUsable = true;
        for (const auto length : set.durationsBeats)
        {
            // Once one length is not finite or is under 1/16 beat, every later length counts as
            // unusable too, and the total sums only the lengths before it.
            lengthsUsable = lengthsUsable && std::isfinite (length) && length >= 1.0 / 16.0;
            total += lengthsUsable ? length : 0.0;
        }
        // Any unusable length or a total over 32 beats drops the explicit timing, so beatDurations
        // falls back to the table layout.
        if (! lengthsUsable || total > 32.0)
        {
            set.durationsBeats.clear();
            set.timingDragged = false;
        }
    }
}
