/*
 * Guesses up to eight chords from a list of notes. analyseNotes drops unusable notes and moves the
 * window to the bar line at or before the first note. It fits the window to 1, 2, 4 or 8 bars and
 * measures each half-bar slot's chroma: pitch-class weight from overlap, velocity and register,
 * plus a bass-weighted copy. cheapestSegmentation picks, by dynamic programming over segmentCost,
 * the cheapest split of the slots into consecutive segments. Each segment is scored by how well
 * the best of the allShapes() masks explains it. chordForRange turns each segment into pitch
 * classes and a root, and mergeRepeats joins neighbours holding equal notes.
 */
#include "recognition/MidiChordImport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace MidiChordImport
{
    namespace
    {
        using Chroma = std::array<double, 12>;
        using PitchClassMask = std::uint32_t;

        constexpr double kBeatsPerBar = 4.0;
        constexpr double kSlotBeats = 2.0;              // half a bar: chords change on half-bar lines
        constexpr int kSlotsPerBar = 2;
        constexpr int kMaxChords = 8;
        constexpr size_t kMaxChordNotes = 6;
        constexpr double kEarlyStartAllowance = 0.25;   // the first note may come a quarter beat early
        constexpr double kReleaseAllowance = 0.5;       // half a beat of release past a bar line is forgiven
        // Eight evenly spaced samples per slot each add 0.25 to the lowest sounding pitch class of
        // the bass chroma, so a bass held through a whole slot adds 2.0.
        constexpr int kBassSamplesPerSlot = 8;
        constexpr double kBassSampleWeight = 0.25;
        // A slot counts as heard when some bass chroma value is above this.
        constexpr double kAudibleLevel = 1.0e-9;
        // A pitch class is strong when its weight is at least this share of the slot's largest.
        constexpr double kStrongFraction = 0.2;
        // chordForRange keeps pitch classes at or above this share of its reference level.
        constexpr double kChordToneFraction = 0.3;
        constexpr int kRichSetSize = 3;                 // a strong set this big already says which chord it is
        // Weights of segmentCost; every segment pays kChordCost on top of its best shape, so an
        // extra chord must lower the rest by more than that to be chosen.
        constexpr double kShapeSizeCost = 0.03;
        constexpr double kMissingToneCost = 0.3;
        constexpr double kChordCost = 0.55;
        constexpr double kExtraSingleNoteCost = 1.5;
        constexpr double kMidBarStartCost = 0.2;
        constexpr double kLeadingRestCost = 0.01;
        constexpr double kInfinity = std::numeric_limits<double>::infinity();

        bool isPlayable (int noteNumber)  { return noteNumber >= 0 && noteNumber <= 127; }

        // Rejects infinite or NaN times, zero or negative lengths and note numbers outside 0 to
        // 127.
        bool isUsable (const Note& note)
        {
            return std::isfinite (note.startBeat) && std::isfinite (note.endBeat)
                && note.startBeat < note.endBeat
                && isPlayable (note.noteNumber);
        }

        // Callers pass only note numbers 0 to 127, so the remainder is never negative.
        size_t pitchClassOf (int noteNumber)  { return (size_t) (noteNumber % 12); }

        double velocityFactor (int velocity)
        {
            // Maps velocity linearly onto 0.5 to 1.0, after clamping: 127 gives 1.0, 0 gives 0.5,
            // 64 about 0.75.
            return juce::jlimit (0, 127, velocity) * 0.5 / 127.0 + 0.5;
        }

        // Low notes say most about the harmony; the top of the keyboard hardly counts.
        double registerFactor (int noteNumber)
        {
            // Piecewise linear: 1.0 up to note 60, 0.4 at 72, 0.15 at 84 and above; e.g. note 66
            // gives 1.0 - 0.6 * 6 / 12 = 0.7.
            if (noteNumber <= 60) return 1.0;
            if (noteNumber <= 72) return 1.0 - 0.6 * (noteNumber - 60) / 12.0;
            if (noteNumber <= 84) return 0.4 - 0.25 * (noteNumber - 72) / 12.0;
            return 0.15;
        }

        double overlapOf (const Note& note, double spanStart, double spanEnd)
        {
            // Length in beats of the part of the note inside the span, zero when they don't meet.
            return std::max (0.0, std::min (spanEnd, note.endBeat) - std::max (spanStart, note.startBeat));
        }

        Chroma chromaOver (const std::vector<Note>& notes, double spanStart, double spanEnd)
        {
            Chroma chroma {};

            for (const auto& note : notes)
            {
                if (! isPlayable (note.noteNumber))
                    continue;

                // A note held through a whole two-beat slot at velocity 127 and at or below note
                // 60 adds 2.0 to its pitch class.
                const auto weight = velocityFactor (note.velocity)
                                  * overlapOf (note, spanStart, spanEnd)
                                  * registerFactor (note.noteNumber);

                if (weight > 0.0)
                    chroma[pitchClassOf (note.noteNumber)] += weight;
            }

            return chroma;
        }

        void addTo (Chroma& sum, const Chroma& values)
        {
            for (size_t pc = 0; pc < sum.size(); ++pc)
                sum[pc] += values[pc];
        }

        PitchClassMask strongSetOf (const Chroma& chroma)
        {
            // An all-zero chroma gives an empty set; otherwise the largest class is always in the
            // set.
            const auto largest = *std::max_element (chroma.begin(), chroma.end());

            if (largest <= 0.0)
                return 0;

            PitchClassMask mask = 0;

            for (size_t pc = 0; pc < chroma.size(); ++pc)
                if (chroma[pc] >= kStrongFraction * largest)
                    mask |= PitchClassMask (1) << pc;

            return mask;
        }

        int countOf (PitchClassMask mask)
        {
            return juce::countNumberOfBits (mask);
        }

        //==============================================================================
        /** Half a bar of the window, measured once. */
        struct Slot
        {
            Chroma plain {};
            Chroma bass {};   // the plain chroma with extra weight on the lowest sounding note
            bool nonEmpty = false;
        };

        /** Adds one chroma (plain or bass) of every heard slot in [first, last)
            to sum; returns how many slots were heard. */
        int addHeardSlots (const std::vector<Slot>& slots, int first, int last, Chroma Slot::* chroma, Chroma& sum)
        {
            auto heardSlots = 0;
            for (auto s = first; s < last; ++s)
            {
                // The pointer to member chooses the plain or the bass chroma; silent slots add
                // nothing and are not counted.
                if (slots[(size_t) s].nonEmpty)
                {
                    addTo (sum, slots[(size_t) s].*chroma);
                    ++heardSlots;
                }
            }
            return heardSlots;
        }

        /** The lowest note number sounding at a moment, or -1. */
        int lowestNoteSoundingAt (const std::vector<Note>& notes, double beat)
        {
            auto lowest = -1;

            // Half-open in time: a note ending exactly at beat no longer sounds. Every note is
            // scanned for each of the eight samples of every slot.
            for (const auto& note : notes)
                if (note.startBeat <= beat && beat < note.endBeat && isPlayable (note.noteNumber)
                     && (lowest < 0 || note.noteNumber < lowest))
                    lowest = note.noteNumber;

            return lowest;
        }

        std::vector<Slot> measureSlots (const std::vector<Note>& notes, int numSlots)
        {
            std::vector<Slot> slots ((size_t) numSlots);

            for (int i = 0; i < numSlots; ++i)
            {
                auto& slot = slots[(size_t) i];
                // Slot i covers beats [2i, 2i + 2) of the window, e.g. slot 3 is [6, 8).
                const auto slotStart = kSlotBeats * i;

                slot.plain = chromaOver (notes, slotStart, slotStart + kSlotBeats);
                slot.bass = slot.plain;

                const auto sampleSpacing = kSlotBeats / kBassSamplesPerSlot;

                for (int sample = 0; sample < kBassSamplesPerSlot; ++sample)
                {
                    // Samples sit in the middle of each quarter beat: 0.125, 0.375 and so on up to
                    // 1.875 beats into the slot.
                    const auto lowest = lowestNoteSoundingAt (notes, slotStart + sampleSpacing * (sample + 0.5));

                    if (lowest >= 0)
                        slot.bass[pitchClassOf (lowest)] += kBassSampleWeight;
                }

                // Heard is judged on the bass chroma, which holds the plain weights plus the bass
                // samples.
                slot.nonEmpty = std::any_of (slot.bass.begin(), slot.bass.end(),
                                             [] (double value) { return value > kAudibleLevel; });
            }

            return slots;
        }

        //==============================================================================
        /** The slots [first, last) of one bar that a segment [k, e) covers, for
            every bar the segment touches. */
        template <typename Visit>
        void forEachBarOfSegment (int k, int e, Visit&& visit)
        {
            // Starts at the bar that holds slot k; e.g. k = 3, e = 6 with two slots a bar visits
            // [3, 4) and then [4, 6).
            for (auto barStart = k - k % kSlotsPerBar; barStart < e; barStart += kSlotsPerBar)
                visit (std::max (k, barStart), std::min (barStart + kSlotsPerBar, e));
        }

        /** The pitch-class sets a chord over the segment must explain: every rich
            slot on its own, and poorer music pooled until it is rich enough. */
        std::vector<PitchClassMask> observedSets (const std::vector<Slot>& slots, int k, int e)
        {
            std::vector<PitchClassMask> observed;
            Chroma pooled {};

            forEachBarOfSegment (k, e, [&] (int first, int last)
            {
                auto everySlotRich = true;

                for (auto s = first; s < last; ++s)
                {
                    const auto& slot = slots[(size_t) s];

                    // Silent slots don't break richness; one heard slot with fewer than three
                    // strong classes sends the whole bar to the pool.
                    if (slot.nonEmpty && countOf (strongSetOf (slot.plain)) < kRichSetSize)
                        everySlotRich = false;
                }

                if (everySlotRich)
                {
                    for (auto s = first; s < last; ++s)
                        if (slots[(size_t) s].nonEmpty)
                            observed.push_back (strongSetOf (slots[(size_t) s].plain));

                    return;
                }

                // The bar joins whatever is still pooled from earlier bars, and the pool is
                // emitted and emptied once its strong set reaches three classes.
                for (auto s = first; s < last; ++s)
                    addTo (pooled, slots[(size_t) s].plain);

                const auto pooledSet = strongSetOf (pooled);

                if (countOf (pooledSet) >= kRichSetSize)
                {
                    observed.push_back (pooledSet);
                    pooled = {};
                }
            });

            // What remains pooled at the end counts only if it is rich; a poorer remainder is not
            // observed at all.
            const auto leftover = strongSetOf (pooled);

            if (countOf (leftover) >= kRichSetSize)
                observed.push_back (leftover);

            return observed;
        }

        /** The pitch classes of bars in the segment that hold one single note. */
        PitchClassMask singleNoteBars (const std::vector<Slot>& slots, int k, int e)
        {
            PitchClassMask singles = 0;

            forEachBarOfSegment (k, e, [&] (int first, int last)
            {
                Chroma barSum {};

                // Bars with nothing heard are skipped; a bar counts as one note when its summed
                // plain chroma has exactly one strong class.
                if (addHeardSlots (slots, first, last, &Slot::plain, barSum) > 0)
                {
                    const auto strongSet = strongSetOf (barSum);

                    if (countOf (strongSet) == 1)
                        singles |= strongSet;
                }
            });

            return singles;
        }

        /** How badly one chord explains slots [k, e): lower is better. */
        double segmentCost (const std::vector<Slot>& slots, int k, int e)
        {
            Chroma bassSum {};
            const auto heardSlots = addHeardSlots (slots, k, e, &Slot::bass, bassSum);

            // An all-silent segment costs infinity, so every chosen segment holds at least one
            // heard slot. The total below is then positive, because a heard slot has a bass value
            // above kAudibleLevel.
            if (heardSlots == 0)
                return kInfinity;

            const auto observed = observedSets (slots, k, e);

            auto total = 0.0;
            for (const auto value : bassSum)
                total += value;

            // A shape's missing tones, summed over the observed sets, are the
            // sum over its pitch classes of the sets each one is absent from.
            std::array<int, 12> setsWithout {};

            // E.g. with observed sets {C, E, G} and {C, E}, setsWithout for G is 1, so a C major
            // shape is charged one missing tone.
            for (const auto set : observed)
                for (size_t pc = 0; pc < setsWithout.size(); ++pc)
                    if (((set >> pc) & 1u) == 0)
                        ++setsWithout[pc];

            auto bestShapeCost = kInfinity;

            for (const auto& shape : allShapes())
            {
                auto fitted = 0.0;
                auto missing = 0;

                for (size_t pc = 0; pc < bassSum.size(); ++pc)
                {
                    if ((shape.mask >> pc) & 1u)
                    {
                        fitted += bassSum[pc];
                        missing += setsWithout[pc];
                    }
                }

                // E.g. a triad holding 90% of the bass weight over 2 heard slots, with nothing
                // missing, costs 3 * 0.03 + 0 + 2 * 2 * 0.1 = 0.49.
                const auto shapeCost = shape.size * kShapeSizeCost
                                     + missing * kMissingToneCost
                                     + 2.0 * heardSlots * (1.0 - fitted / total);

                bestShapeCost = std::min (bestShapeCost, shapeCost);
            }

            auto cost = bestShapeCost + kChordCost;

            // Bars that each hold one different note are a bass line, not one chord.
            const auto singleNotes = countOf (singleNoteBars (slots, k, e));

            // E.g. three bars, each on a different single note, add 2 * 1.5 = 3.0, which pushes
            // toward one chord per bar.
            if (singleNotes >= 2)
                cost += (singleNotes - 1) * kExtraSingleNoteCost;

            // The first segment pays neither cost. Later ones pay 0.2 for starting mid-bar and
            // 0.01 per silent slot they open with, so a rest tends to stay at the end of the
            // segment before it.
            if (k != 0)
            {
                if (k % kSlotsPerBar != 0)
                    cost += kMidBarStartCost;

                for (auto s = k; s < e && ! slots[(size_t) s].nonEmpty; ++s)
                    cost += kLeadingRestCost;
            }

            return cost;
        }

        /** The cheapest cut of the slots into at most eight consecutive
            segments, as [first slot, end slot) pairs in time order. On equal
            costs the fewer chords win, and then the earlier boundaries. */
        std::vector<std::pair<int, int>> cheapestSegmentation (const std::vector<Slot>& slots)
        {
            const auto numSlots = (int) slots.size();
            // Never more segments than slots: a one-bar window of 2 slots allows two chords.
            const auto maxChords = std::min (numSlots, kMaxChords);
            const auto width = (size_t) numSlots + 1;

            // costs[k * width + e] holds segmentCost of [k, e); every pair is computed up front,
            // and pairs with k >= e stay infinite.
            std::vector<double> costs (width * width, kInfinity);

            for (int k = 0; k < numSlots; ++k)
                for (int e = k + 1; e <= numSlots; ++e)
                    costs[(size_t) k * width + (size_t) e] = segmentCost (slots, k, e);

            // best[j][e] is the cheapest cover of slots [0, e) by exactly j segments;
            // previousEnd[j][e] is where the last of those segments starts.
            std::vector<std::vector<double>> best ((size_t) maxChords + 1, std::vector<double> (width, kInfinity));
            std::vector<std::vector<int>> previousEnd ((size_t) maxChords + 1, std::vector<int> (width, -1));
            best[0][0] = 0.0;

            for (int j = 1; j <= maxChords; ++j)
            {
                auto& bestWithJ = best[(size_t) j];
                const auto& bestWithFewer = best[(size_t) j - 1];

                for (int e = j; e <= numSlots; ++e)
                {
                    // k starts at j - 1 because j - 1 segments need at least j - 1 slots; the
                    // strict < keeps the earliest k among equal costs.
                    for (int k = j - 1; k < e; ++k)
                    {
                        if (bestWithFewer[(size_t) k] == kInfinity)
                            continue;

                        const auto candidate = bestWithFewer[(size_t) k] + costs[(size_t) k * width + (size_t) e];

                        if (candidate < bestWithJ[(size_t) e])
                        {
                            bestWithJ[(size_t) e] = candidate;
                            previousEnd[(size_t) j][(size_t) e] = k;
                        }
                    }
                }
            }

            // The strict < keeps the smallest count among equal costs. analyseNotes calls this
            // only when some slot is heard, so one segment over all slots is finite.
            auto chordCount = 1;

            for (int j = 2; j <= maxChords; ++j)
                if (best[(size_t) j][(size_t) numSlots] < best[(size_t) chordCount][(size_t) numSlots])
                    chordCount = j;

            std::vector<std::pair<int, int>> segments;

            // Walks back through previousEnd from the full range, collecting segments last first.
            for (int j = chordCount, e = numSlots; j > 0 && e > 0; --j)
            {
                const auto k = previousEnd[(size_t) j][(size_t) e];
                if (k < 0)
                    break;

                segments.emplace_back (k, e);
                e = k;
            }

            std::reverse (segments.begin(), segments.end());
            return segments;
        }

        /** Folds each chord into the one before it when they hold the same notes;
            the longer part gives the root. */
        std::vector<Chord> mergeRepeats (std::vector<Chord> chords)
        {
            std::vector<Chord> merged;
            merged.reserve (chords.size());

            for (auto& chord : chords)
            {
                // Compares whole sorted pitch-class lists; e.g. C-E-G for 2 beats then C-E-G for 6
                // beats becomes one 8-beat chord with the 6-beat part's root. Later repeats are
                // measured against the already merged length.
                if (! merged.empty() && merged.back().notes == chord.notes)
                {
                    auto& earlier = merged.back();

                    if (chord.endBeat - chord.startBeat > earlier.endBeat - earlier.startBeat)
                        earlier.root = chord.root;

                    earlier.endBeat = chord.endBeat;
                    continue;
                }

                merged.push_back (std::move (chord));
            }

            return merged;
        }
    }

    //==============================================================================
    const std::vector<Shape>& allShapes()
    {
        // 27 interval sets, each placed on all 12 roots below, give 324 shapes; segmentCost uses
        // each shape's mask and note count.
        static const std::array<std::vector<int>, 27> intervals
        {{
            { 0 },                      // single note
            { 0, 7 },                   // fifth
            { 0, 4 },                   // major third
            { 0, 3 },                   // minor third
            { 0, 4, 7 },                // major
            { 0, 3, 7 },                // minor
            { 0, 3, 6 },                // diminished
            { 0, 4, 8 },                // augmented
            { 0, 2, 7 },                // suspended second
            { 0, 5, 7 },                // suspended fourth
            { 0, 4, 7, 11 },            // major seventh
            { 0, 4, 7, 10 },            // dominant seventh
            { 0, 3, 7, 10 },            // minor seventh
            { 0, 3, 6, 10 },            // half-diminished seventh
            { 0, 3, 6, 9 },             // diminished seventh
            { 0, 3, 7, 11 },            // minor-major seventh
            { 0, 5, 7, 10 },            // seventh, suspended fourth
            { 0, 4, 7, 9 },             // sixth
            { 0, 3, 7, 9 },             // minor sixth
            { 0, 2, 4, 7 },             // added ninth
            { 0, 2, 3, 7 },             // minor, added ninth
            { 0, 2, 4, 7, 11 },         // major ninth
            { 0, 2, 4, 7, 10 },         // ninth
            { 0, 2, 3, 7, 10 },         // minor ninth
            { 0, 2, 3, 5, 7, 10 },      // minor eleventh
            { 0, 2, 4, 7, 9, 10 },      // thirteenth, without the eleventh
            { 0, 2, 4, 5, 7, 10 }       // eleventh
        }};

        // Built once, on the first call; function-local static initialisation is thread-safe in
        // C++11.
        static const std::vector<Shape> shapes = []
        {
            std::vector<Shape> list;
            list.reserve (intervals.size() * 12);

            for (const auto& set : intervals)
            {
                for (int root = 0; root < 12; ++root)
                {
                    Shape shape;
                    shape.size = (int) set.size();

                    // The sum wraps within the octave, e.g. root 9 with interval 4 sets bit 1.
                    for (const auto interval : set)
                        shape.mask |= PitchClassMask (1) << ((root + interval) % 12);

                    list.push_back (shape);
                }
            }

            return list;
        }();

        return shapes;
    }

    Chord chordForRange (const std::vector<Note>& notes, double startBeat, double endBeat)
    {
        Chord chord;
        chord.startBeat = startBeat;
        chord.endBeat = endBeat;

        // Measured from the notes themselves over the exact range, not from the slot chromas.
        const auto chroma = chromaOver (notes, startBeat, endBeat);

        // Measured against the second-loudest pitch class, so that one dominant
        // note (a pedal, a doubled root) doesn't hide the rest of the chord.
        auto descending = chroma;
        std::sort (descending.begin(), descending.end(), std::greater<double>());
        // With only one pitch class sounding, that class is the reference.
        const auto reference = descending[1] > 0.0 ? descending[1] : descending[0];

        // A silent range gives a chord with no notes and an untouched root.
        if (reference <= 0.0)
            return chord;

        // The loudest class is always kept, since it is at least the reference, so notes is never
        // empty past this point.
        for (int pc = 0; pc < 12; ++pc)
            if (chroma[(size_t) pc] >= kChordToneFraction * reference)
                chord.notes.push_back (pc);

        // The root is the lowest note that sounds long enough to be meant.
        std::array<double, 128> soundingBeats {};

        for (const auto& note : notes)
            if (isPlayable (note.noteNumber))
                soundingBeats[(size_t) note.noteNumber] += overlapOf (note, startBeat, endBeat);

        // At least a fifth of the range, capped at one beat: a two-beat range needs 0.4 beats, an
        // eight-beat range 1.0.
        const auto threshold = std::min (0.2 * (endBeat - startBeat), 1.0);

        // Scanning upward from note 0 makes the first match the lowest note that sounds long
        // enough and whose pitch class is a chord tone.
        for (int noteNumber = 0; noteNumber < 128; ++noteNumber)
        {
            const auto pc = (int) pitchClassOf (noteNumber);

            if (soundingBeats[(size_t) noteNumber] >= threshold
                 && std::find (chord.notes.begin(), chord.notes.end(), pc) != chord.notes.end())
            {
                chord.root = pc;
                break;
            }
        }

        // Over six tones, the root goes first and the rest by falling weight; stable_sort keeps
        // the ascending order among equal weights before the cut.
        if (chord.notes.size() > kMaxChordNotes)
        {
            const auto root = chord.root;
            std::stable_sort (chord.notes.begin(), chord.notes.end(), [&] (int a, int b)
            {
                if ((a == root) != (b == root))
                    return a == root;

                return chroma[(size_t) a] > chroma[(size_t) b];
            });

            chord.notes.resize (kMaxChordNotes);
        }

        // Back to ascending pitch classes, the order mergeRepeats compares.
        std::sort (chord.notes.begin(), chord.notes.end());

        // No note lasted long enough: the loudest chord tone becomes the root, and the lowest
        // pitch class wins ties.
        if (chord.root < 0)
        {
            chord.root = chord.notes.front();

            for (const auto pc : chord.notes)
                if (chroma[(size_t) pc] > chroma[(size_t) chord.root])
                    chord.root = pc;
        }

        return chord;
    }

    Result analyseNotes (std::vector<Note> notes)
    {
        Result result;

        // notes is taken by value, so removing unusable notes leaves the caller's list alone.
        notes.erase (std::remove_if (notes.begin(), notes.end(),
                                     [] (const Note& note) { return ! isUsable (note); }),
                     notes.end());

        if (notes.empty())
        {
            result.message = kNoNotesMessage;
            return result;
        }

        // The window starts on the bar line at or before the first note.
        auto firstStart = notes.front().startBeat;
        auto lastEnd = notes.front().endBeat;

        for (const auto& note : notes)
        {
            firstStart = std::min (firstStart, note.startBeat);
            lastEnd = std::max (lastEnd, note.endBeat);
        }

        // A note up to a quarter beat early still opens the next bar: a first note at 3.8 gives
        // floor(4.05 / 4) * 4 = 4, one at 3.7 gives 0.
        const auto origin = std::floor ((firstStart + kEarlyStartAllowance) / kBeatsPerBar) * kBeatsPerBar;
        result.windowStartBeat = origin;

        for (auto& note : notes)
        {
            // Only notes within that quarter beat can start before the origin, and they are
            // clipped to 0.
            note.startBeat = std::max (note.startBeat - origin, 0.0);
            note.endBeat -= origin;
        }

        // Kept as a double: a far-away note must not overflow an int.
        const auto spanBars = std::ceil ((lastEnd - origin - kReleaseAllowance) / kBeatsPerBar);

        // Rounded up to 1, 2, 4 or 8 bars: 3 bars become 4, zero or negative spans become 1, and
        // anything over 8 is cut to 8 and flagged truncated.
        result.bars = spanBars < 2.0 ? 1 : (spanBars == 2.0 ? 2 : (spanBars <= 4.0 ? 4 : 8));
        result.truncated = spanBars > 8.0;

        const auto windowEnd = result.bars * kBeatsPerBar;

        // Notes starting at or past the window end are dropped, and the rest are cut at it, so
        // slots and chords see only the window.
        notes.erase (std::remove_if (notes.begin(), notes.end(),
                                     [windowEnd] (const Note& note) { return note.startBeat >= windowEnd; }),
                     notes.end());

        for (auto& note : notes)
            note.endBeat = std::min (note.endBeat, windowEnd);

        const auto slots = measureSlots (notes, result.bars * kSlotsPerBar);

        // Happens when every remaining note is so short that its weight stays below kAudibleLevel
        // and no bass sample falls inside it.
        if (std::none_of (slots.begin(), slots.end(), [] (const Slot& slot) { return slot.nonEmpty; }))
        {
            result.message = kNoNotesMessage;
            return result;
        }

        std::vector<Chord> chords;

        // Slot indices become window beats: segment [2, 5) is beats 4 to 10, counted from
        // windowStartBeat.
        for (const auto& [firstSlot, endSlot] : cheapestSegmentation (slots))
            chords.push_back (chordForRange (notes, kSlotBeats * firstSlot, kSlotBeats * endSlot));

        result.chords = mergeRepeats (std::move (chords));
        result.success = true;
        return result;
    }
}
