#pragma once

// The random editing and transport moves of the stress runs: everything the
// editor and the host can change between or during blocks, with values partly
// out of range, as a damaged file or a confused host would bring them.
#include "realtime/RealtimeHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace RandomSession
{
    inline int randomInt (std::mt19937& random, int lowest, int highest)
    {
        return lowest + (int) (random() % (unsigned) (highest - lowest + 1));
    }

    /** A chord set as a damaged file or a confused host could bring it: counts,
        pitch classes, roots and lengths partly out of range. */
    inline CustomChordSet randomChordSet (std::mt19937& random)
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
    inline void editAtRandom (KorvaniMidiFxProcessor& p, std::mt19937& random, juce::MemoryBlock& savedState)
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
    inline void moveTransport (TestPlayHead& playHead, std::mt19937& random, double& loopEnd)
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

    inline void checkBlock (const RealtimeHost& host, AudioReport& report)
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
    /** Lets go of every key, plays one block, stops the host and waits out the
        audition notes still sounding: afterwards nothing may sound. */
    inline void endSession (RealtimeHost& host, RandomPlayer& player, AudioReport& report)
    {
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
    }

    /** What must hold after endSession: every event inside its block, every
        note number and sample in range, and no note left sounding. */
    inline void expectCleanEnd (const AudioReport& report, const KorvaniMidiFxProcessor& p)
    {
        EXPECT_EQ (report.eventsOutsideTheirBlock, 0);
        EXPECT_EQ (report.badNoteNumbers, 0);
        EXPECT_EQ (report.samplesOutOfRange, 0);
        EXPECT_EQ (report.sounding.describeSounding(), "");
        for (int note = 0; note < 128; ++note)
            EXPECT_FALSE (p.isOutputNoteSounding (note)) << "note " << note;
    }
}
