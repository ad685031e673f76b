// Thousands of damaged and random state frames: restoring never crashes, never
// hangs, and never leaves a pitch class or loop length outside its range.
#include "persistence/StateDocument.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
    // Builds a state with a moved chord boundary and an installed four-chord custom set carrying
    // durations, the dragged-timing flag and a remembered key, so the frame the fuzzer damages
    // holds many fields rather than defaults.
    juce::MemoryBlock richDocument (ProcessorHarness& h)
    {
        h.processor.setChordBoundaryBeat (0, 2.0);
        CustomChordSet set;
        set.customChordCount = 4;
        for (int i = 0; i < 4; ++i)
        {
            // Each chord is a major triad on pitch class i: for i = 3 the notes are 3, 7 and 10.
            set.customChordNotes[(size_t) i] = { i, i + 4, i + 7 };
            set.customChordRoots[(size_t) i] = i;
        }
        set.durationsBeats = { 4, 4, 4, 4 };
        set.timingDragged = true;
        set.rememberedKeyScale = { 0, 2, 4, 5, 7, 9, 11 };
        set.rememberedKeyTonic = 0;
        h.processor.installCustomChordSet (set, 4);
        juce::MemoryBlock block;
        h.processor.getStateInformation (block);
        return block;
    }

    // Applies one to eight random edits: overwrite a byte, write one of the literal's characters,
    // delete, insert a '9', truncate, or insert up to 16 bytes copied from elsewhere in the frame;
    // every position is taken modulo the size, so the loop stops once truncation or deletion
    // empties the frame.
    void mutate (std::vector<char>& bytes, std::mt19937& random)
    {
        const auto edits = 1 + random() % 8;
        for (unsigned e = 0; e < edits && ! bytes.empty(); ++e)
        {
            const auto at = random() % bytes.size();
            switch (random() % 6)
            {
                case 0: bytes[at] = (char) (random() & 0xFF); break;
                case 1: bytes[at] = "0123456789-,.<>/=\" e"[random() % 20]; break;
                case 2: bytes.erase (bytes.begin() + (long) at); break;
                case 3: bytes.insert (bytes.begin() + (long) at, "9999999999"[random() % 10]); break;
                case 4: bytes.resize (at); break;
                default:
                {
                    const auto length = 1 + random() % 16;
                    const auto from = random() % bytes.size();
                    for (unsigned i = 0; i < length && from + i < bytes.size(); ++i)
                        bytes.insert (bytes.begin() + (long) at, bytes[from + i]);
                    break;
                }
            }
        }
    }

    // Each failure message carries the seed, so the failing frame can be rebuilt and replayed
    // alone.
    void expectModelInRange (KorvaniMidiFxProcessor& p, unsigned seed)
    {
        const auto selection = p.getSelection();
        const auto bars = selection.loopBars;
        ASSERT_TRUE (bars == 1 || bars == 2 || bars == 4 || bars == 8) << "seed " << seed;
        const auto progression = p.getCurrentProgressionSnapshot();
        for (const auto& segment : progression.segments)
        {
            for (const auto pc : segment.pitchClasses)
                ASSERT_TRUE (pc >= 0 && pc < 12) << "seed " << seed;
            ASSERT_TRUE (segment.root >= -1 && segment.root < 12) << "seed " << seed;
            ASSERT_TRUE (std::isfinite (segment.endBeat)) << "seed " << seed;
        }
        const auto key = p.getCurrentKeyScaleInfo();
        for (const auto pc : key.scalePitchClasses)
            ASSERT_TRUE (pc >= 0 && pc < 12) << "seed " << seed;
    }
}

TEST (StateFuzzSlow, MutatedAndRandomFramesAreHandledSafely)
{
    ProcessorHarness source;
    const auto original = richDocument (source);
    const auto* start = static_cast<const char*> (original.getData());

    // One processor restores every frame in turn, so each restore has to replace whatever the
    // previous frame left behind.
    ProcessorHarness h;
    for (unsigned seed = 0; seed < 4000; ++seed)
    {
        std::mt19937 random (seed);
        std::vector<char> bytes (start, start + original.getSize());
        // Every tenth seed (9, 19, ...) keeps only the first 8 bytes of the document and fills the
        // rest with random bytes, 8 to 307 bytes in all; the other seeds mutate a copy of the full
        // document.
        if (seed % 10 == 9)
        {
            bytes.resize (8 + random() % 300);
            for (size_t i = 8; i < bytes.size(); ++i)
                bytes[i] = (char) (random() & 0xFF);
        }
        else
        {
            mutate (bytes, random);
        }

        h.processor.setStateInformation (bytes.data(), (int) bytes.size());
        expectModelInRange (h.processor, seed);

        // the restored state plays: a note and its release go through
        const auto out = h.process ({ TestEvent::on (60 + (int) (seed % 12)) });
        h.process ({ TestEvent::off (60 + (int) (seed % 12)) });
        // Whatever state was restored, the note-on block yields at most one event.
        ASSERT_LE (out.size(), 1u);

        juce::MemoryBlock again;
        h.processor.getStateInformation (again);
        // After any restore, saving again must still give more than 9 bytes.
        ASSERT_GT (again.getSize(), 9u);
    }
}
