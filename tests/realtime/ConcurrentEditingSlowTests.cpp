// The block loop on an audio thread of its own while the message thread edits
// everything the editor and the host can edit. Built with the sanitizers this
// is where a data race, a use after free or an out-of-bounds read between the
// two threads shows up; in any build it must end with nothing left sounding.
#include "realtime/RealtimeHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kEditingTime = std::chrono::seconds (5);

    int randomInt (std::mt19937& random, int lowest, int highest)
    {
        return lowest + (int) (random() % (unsigned) (highest - lowest + 1));
    }

    /** A chord set as a damaged file or a confused host could bring it: counts,
        pitch classes, roots and lengths partly out of range. */
    CustomChordSet randomChordSet (std::mt19937& random)
    {
        CustomChordSet set;
        set.customChordCount = randomInt (random, -1, 9);
        for (size_t slot = 0; slot < (size_t) CustomChordSet::kMaxChords; ++slot)
        {
            const auto notes = randomInt (random, 0, 6);
            for (int i = 0; i < notes; ++i)
                set.customChordNotes[slot].push_back (randomInt (random, -2, 13));
            set.customChordRoots[slot] = randomInt (random, -2, 13);
        }
        set.rotationOffset = randomInt (random, -9, 9);
        if (random() % 2 == 0)
            set.rememberedKeyScale = { 0, 2, 4, 5, 7, 9, 11 };
        set.rememberedKeyTonic = randomInt (random, -1, 12);
        const auto lengths = randomInt (random, 0, 9);
        for (int i = 0; i < lengths; ++i)
            set.durationsBeats.push_back (randomInt (random, -1, 16) * 0.5);
        set.timingDragged = random() % 2 == 0;
        return set;
    }

    /** One thing the editor or the host does on the message thread. */
    void editAtRandom (KorvaniMidiFxProcessor& p, std::mt19937& random, juce::MemoryBlock& savedState)
    {
        const auto patterns = (int) p.getPatternLibrary().size();

        switch (random() % 26)
        {
            case 0:  p.selectPattern (randomInt (random, -1, patterns)); break;
            case 1:  p.setKeyOffset (randomInt (random, -13, 13)); break;
            case 2:  p.setLoopBars (randomInt (random, 0, 9)); break;
            case 3:  p.setPatternRotation (randomInt (random, -5, 5)); break;
            case 4:  p.setUseCustomProgression (random() % 2 == 0); break;
            case 5:  p.installCustomChordSet (randomChordSet (random), randomInt (random, 0, 9)); break;
            case 6:  p.addCustomChord(); break;
            case 7:  p.removeLastCustomChord(); break;
            case 8:  p.rotateCustomChords (randomInt (random, -3, 3)); break;
            case 9:  p.transposeCustomChords (randomInt (random, -13, 13)); break;
            case 10: p.setCustomChordBoundaryBeat (randomInt (random, -1, 8), randomInt (random, -4, 40) * 0.5); break;
            case 11: p.setChordBoundaryBeat (randomInt (random, -1, 4), randomInt (random, -4, 40) * 0.5); break;
            case 12: p.snapMode = randomInt (random, -1, 3); break;
            case 13: p.snapShift += randomInt (random, -3, 3); break;
            case 14: p.spreadVoicing = random() % 2 == 0; p.bypassed = random() % 5 == 0; break;
            case 15: p.internalSound = random() % 4 != 0; break;
            case 16:
                if (p.previewActive.load())
                    p.stopPreview();
                else
                    p.startPreview();
                break;
            case 17:
                // The chord map's boundary drag: press, and later release.
                if (! p.boundaryDragActive.exchange (true))
                    p.previewSilenceRequested.store (true);
                else
                    p.boundaryDragActive.store (false);
                break;
            case 18: p.getStateInformation (savedState); break;
            case 19: p.setStateInformation (savedState.getData(), (int) savedState.getSize()); break;
            case 20:
                if (p.isRecording())
                    p.stopRecording();
                else
                    p.startRecording();
                break;
            case 21: if (! p.getRecordedNotes().empty() && random() % 8 == 0) p.writeTakeMidiFile(); break;
            case 22: p.toggleLearn(); break;
            case 23: p.completeFinishedLearn(); break;
            case 24:
                for (int i = randomInt (random, 1, 4); --i >= 0;)
                    p.queueAuditionNote (randomInt (random, -1, 128));
                break;
            default:
                // What the editor's timers read.
                p.getCurrentProgressionSnapshot();
                p.getCurrentKeyScaleInfo();
                p.getCustomChordSet();
                p.getSelection();
                p.currentChordIndex.load();
                for (int note = 0; note < 128; ++note)
                    p.isOutputNoteSounding (note);
                if (random() % 4 == 0)
                {
                    p.resetCurrentPatternTiming();
                    p.forkCurrentPatternIntoCustom();
                }
                if (random() % 16 == 0)
                    p.clearCustomChords();
                break;
        }
    }

    /** The host's transport between blocks: mostly playing on, now and then
        stopping, starting, jumping, looping, changing tempo or losing its position. */
    void moveTransport (TestPlayHead& playHead, std::mt19937& random, double& loopEnd)
    {
        switch (random() % 120)
        {
            case 0:  playHead.playing = ! playHead.playing; break;
            case 1:  playHead.ppq = randomInt (random, -8, 64) * 0.25; break;
            case 2:  playHead.tempo = randomInt (random, 40, 240); break;
            case 3:  playHead.hasPpq = false; break;
            case 4:  playHead.present = false; break;
            case 5:  loopEnd = 4.0 * (1 << randomInt (random, 0, 4)); break;
            case 6:  playHead.ppq = loopEnd - 0.01; break;
            default: playHead.hasPpq = true; playHead.present = true; break;
        }
        if (playHead.ppq >= loopEnd)
            playHead.ppq -= loopEnd;
    }

    /** What the audio thread saw; read by the test once it has joined. */
    struct AudioReport
    {
        long blocks = 0;
        long eventsOutsideTheirBlock = 0;
        long badNoteNumbers = 0;
        long samplesOutOfRange = 0;
        SoundingNotes sounding;
    };

    void checkBlock (const RealtimeHost& host, AudioReport& report)
    {
        const auto numSamples = host.lastBlockSize();
        for (const auto& e : host.lastOutput())
        {
            if (e.sample < 0 || e.sample >= numSamples)
                ++report.eventsOutsideTheirBlock;
            if ((e.isNoteOn() || e.isNoteOff()) && (e.data1 < 0 || e.data1 > 127))
                ++report.badNoteNumbers;
        }
        report.sounding.track (host.lastOutput());

        const auto& audio = host.audioBuffer();
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        {
            const auto* samples = audio.getReadPointer (channel);
            for (int i = 0; i < numSamples; ++i)
                if (! std::isfinite (samples[i]) || std::abs (samples[i]) > 1.0f)
                    ++report.samplesOutOfRange;
        }
    }
}

TEST (RealtimeStressSlow, BlockLoopSurvivesConcurrentEditingAndLeavesNothingSounding)
{
    RealtimeHost host (PatternLibrary::builtIn());
    auto& p = host.processor;
    p.setTakeFileFolder (host.documents.getFile());
    p.startPreview();

    std::atomic<bool> finish { false };
    AudioReport report;

    std::thread audio ([&]
    {
        // Keys are now and then struck again while down, also across the end
        // of a learn, whose notes must be released like snapped ones.
        RandomPlayer player (7u, 10, 3, true);
        auto& random = player.generator();
        auto loopEnd = 16.0;

        while (! finish.load())
        {
            moveTransport (host.playHead, random, loopEnd);
            const auto numSamples = randomInt (random, 1, host.maxBlockSize);
            host.runBlock (player.nextBlock (numSamples, 6), numSamples);
            checkBlock (host, report);
            ++report.blocks;
        }

        // Let go of every key, play one block, stop the host, and wait out the
        // audition notes still sounding.
        host.playHead.present = host.playHead.hasPpq = true;
        host.runBlock (player.releaseAll(), 256);
        checkBlock (host, report);
        host.playHead.playing = true;
        host.runBlock ({}, 256);
        checkBlock (host, report);
        host.playHead.playing = false;
        const auto blocksInASecondAndAHalf = (int) (1.5 * host.processor.getSampleRateInUse() / 512);
        for (int i = 0; i < blocksInASecondAndAHalf; ++i)
        {
            host.runBlock ({}, 512);
            checkBlock (host, report);
        }
    });

    std::mt19937 random (11u);
    juce::MemoryBlock savedState;
    p.getStateInformation (savedState);
    long edits = 0;

    for (const auto end = Clock::now() + kEditingTime; Clock::now() < end; ++edits)
    {
        editAtRandom (p, random, savedState);
        if (random() % 8 == 0)
            std::this_thread::sleep_for (std::chrono::microseconds (random() % 2000));
    }

    finish.store (true);
    audio.join();

    EXPECT_GT (report.blocks, 500);
    EXPECT_GT (edits, 1000);
    EXPECT_EQ (report.eventsOutsideTheirBlock, 0);
    EXPECT_EQ (report.badNoteNumbers, 0);
    EXPECT_EQ (report.samplesOutOfRange, 0);
    EXPECT_EQ (report.sounding.describeSounding(), "");
    for (int note = 0; note < 128; ++note)
        EXPECT_FALSE (p.isOutputNoteSounding (note)) << "note " << note;
}
