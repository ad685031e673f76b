#pragma once

// The random editing and transport moves of the stress runs: everything the
// editor and the host can change between or during blocks, with values partly
// out of range, as a damaged file or a confused host would bring them.
#include "realtime/RealtimeHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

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

    struct AudioReport;
    inline void checkBlock (const RealtimeHost& host, AudioReport& report);

    /** What the host does now and then besides playing: its own bypass on
        and off, reset, prepareToPlay with another rate or block size, and a
        panic (All Notes Off or All Sound Off on a channel). Returns events to
        send in the next block. Before it leaves bypass the player lets go of
        its keys: keys held across the end of a bypass are the host's. */
    inline std::vector<TestEvent> hostEventAtRandom (RealtimeHost& host, std::mt19937& random, RandomPlayer& player,
                                                     AudioReport& report)
    {
        switch (random() % 400)
        {
            case 0:
                if (host.bypassing)
                {
                    host.runBlock (player.releaseAll(), 64);
                    checkBlock (host, report);
                    host.bypassing = false;
                }
                else
                {
                    host.bypassing = true;
                }
                break;
            case 1: host.processor.reset(); break;
            case 2:
            {
                const double rates[] { 44100.0, 48000.0, 96000.0 };
                const int sizes[] { 64, 256, 512, 1024 };
                host.prepare (rates[random() % 3], sizes[random() % 4]);
                break;
            }
            case 3: case 4:
                return { { 0, 0xB0 | (int) (random() % 4), random() % 2 == 0 ? 123 : 120, 0 } };
            default: break;
        }
        return {};
    }

    /** What the audio thread saw; read by the test once it has joined. */
    struct AudioReport
    {
        long blocks = 0;
        long eventsOutsideTheirBlock = 0;
        long badNoteNumbers = 0;
        long samplesOutOfRange = 0;
        long secondNoteOns = 0;       // a note-on for a note still sounding on its channel
        long quietChecks = 0;
        std::string soundingWhenQuiet; // what sounded once everything had ended, with the step
        SoundingNotes sounding;
    };

    inline void checkBlock (const RealtimeHost& host, AudioReport& report)
    {
        const auto numSamples = host.lastBlockSize();
        for (const auto& e : host.lastOutput())
        {
            if (e.sample < 0 || e.sample >= juce::jmax (1, numSamples))
                ++report.eventsOutsideTheirBlock;
            if ((e.isNoteOn() || e.isNoteOff()) && (e.data1 < 0 || e.data1 > 127))
                ++report.badNoteNumbers;
        }

        // While bypassed the player's own notes pass through as played.
        const auto secondNoteOns = report.sounding.track (host.lastOutput());
        if (! host.bypassing)
            report.secondNoteOns += secondNoteOns;

        const auto& audio = host.audioBuffer();
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        {
            const auto* samples = audio.getReadPointer (channel);
            for (int i = 0; i < numSamples; ++i)
                if (! std::isfinite (samples[i]) || std::abs (samples[i]) > 1.0f)
                    ++report.samplesOutOfRange;
        }
    }

    /** Runs blocks of 256 with nothing played for a number of seconds. */
    inline void playSilence (RealtimeHost& host, AudioReport& report, double seconds)
    {
        const auto blockSize = juce::jmin (256, host.maxBlockSize);
        const auto blocks = (int) std::ceil (seconds * host.processor.getSampleRateInUse() / blockSize);
        for (int i = 0; i < blocks; ++i)
        {
            host.runBlock ({}, blockSize);
            checkBlock (host, report);
        }
    }

    /** Leaves bypass, lets go of every key and pedal and stops the preview,
        with the host still playing. Once the audition notes have had their
        0.7 s nothing may sound. */
    inline void checkQuietOnceEverythingEnds (RealtimeHost& host, RandomPlayer& player, AudioReport& report, int step)
    {
        host.playHead.present = host.playHead.hasPpq = host.playHead.playing = true;
        if (host.bypassing)
        {
            host.runBlock (player.releaseAll(), 64);
            checkBlock (host, report);
            host.bypassing = false;
        }
        host.processor.stopPreview();

        // Every key up, and the player's random controllers may have left a
        // sustain or sostenuto pedal down: those go up too.
        auto letGo = player.releaseAll();
        for (int channel = 0; channel < 4; ++channel)
            for (const auto pedal : { 64, 66 })
                letGo.push_back ({ 0, 0xB0 | channel, pedal, 0 });
        host.runBlock (letGo, 64);
        checkBlock (host, report);

        playSilence (host, report, 0.75);
        auto sounding = report.sounding.describeSounding();
        for (int note = 0; note < 128; ++note)
            if (host.processor.isOutputNoteSounding (note))
                sounding += " lit " + std::to_string (note);
        if (! sounding.empty() && report.soundingWhenQuiet.empty())
            report.soundingWhenQuiet = "step " + std::to_string (step) + ": " + sounding;
        ++report.quietChecks;
    }

    /** Ends a session: everything let go with the host playing, then the host
        stopped and the audition notes waited out. */
    inline void endSession (RealtimeHost& host, RandomPlayer& player, AudioReport& report)
    {
        checkQuietOnceEverythingEnds (host, player, report, -1);
        host.playHead.playing = false;
        playSilence (host, report, 1.5);
    }

    /** What must hold after endSession: every event inside its block, every
        note number and sample in range, no note struck again while it
        sounded, and nothing left sounding whenever everything had ended. */
    inline void expectCleanEnd (const AudioReport& report, const KorvaniMidiFxProcessor& p)
    {
        EXPECT_EQ (report.eventsOutsideTheirBlock, 0);
        EXPECT_EQ (report.badNoteNumbers, 0);
        EXPECT_EQ (report.samplesOutOfRange, 0);
        EXPECT_EQ (report.secondNoteOns, 0);
        EXPECT_EQ (report.soundingWhenQuiet, "");
        EXPECT_EQ (report.sounding.describeSounding(), "");
        for (int note = 0; note < 128; ++note)
            EXPECT_FALSE (p.isOutputNoteSounding (note)) << "note " << note;
    }
}
