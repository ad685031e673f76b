// The piano steals voices without allocating, and must steal the same voice
// the framework's synthesiser would, or chords would lose different notes.
#include "processor/piano/BuiltInPiano.h"
#include "processor/piano/PianoSampler.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
    /** The piano's synthesiser with both searches open to the test. */
    struct BothSearches : public PianoSynthesiser
    {
        juce::SynthesiserVoice* pianoChoice (juce::SynthesiserSound* sound, int channel, int note) const
        {
            return PianoSynthesiser::findVoiceToSteal (sound, channel, note);
        }

        juce::SynthesiserVoice* frameworkChoice (juce::SynthesiserSound* sound, int channel, int note) const
        {
            return juce::Synthesiser::findVoiceToSteal (sound, channel, note);
        }

        bool allVoicesBusy() const
        {
            for (auto* voice : voices)
                if (! voice->isVoiceActive())
                    return false;
            return true;
        }

        juce::SynthesiserSound* soundFor (int note)
        {
            for (int i = 0; i < getNumSounds(); ++i)
                if (getSound (i)->appliesToNote (note))
                    return getSound (i).get();
            return nullptr;
        }
    };
}

TEST (PianoVoiceStealing, PicksTheVoiceTheFrameworkWouldPick)
{
    BothSearches synth;
    loadSalamanderPiano (synth);
    synth.setCurrentPlaybackSampleRate (48000.0);
    juce::AudioBuffer<float> audio (2, 256);
    const juce::MidiBuffer noEvents;

    std::mt19937 random (5u);
    auto comparisons = 0;

    for (int step = 0; step < 4000; ++step)
    {
        const auto channel = 1 + (int) (random() % 2);
        const auto note = 21 + (int) (random() % 88);

        switch (random() % 10)
        {
            case 0: case 1: case 2: case 3:
                if (synth.allVoicesBusy())
                {
                    auto* sound = synth.soundFor (note);
                    ASSERT_NE (sound, nullptr);
                    EXPECT_EQ (synth.pianoChoice (sound, channel, note), synth.frameworkChoice (sound, channel, note))
                        << "step " << step << ", note " << note;
                    ++comparisons;
                }
                synth.noteOn (channel, note, 0.8f);
                break;
            case 4: case 5: synth.noteOff (channel, note, 0.0f, true); break;
            case 6: synth.handleSustainPedal (channel, random() % 2 == 0); break;
            case 7: synth.handleSostenutoPedal (channel, random() % 3 == 0); break;
            default: synth.renderNextBlock (audio, noEvents, 0, audio.getNumSamples()); break;
        }
    }

    EXPECT_GT (comparisons, 500);
}
