/*
 * Tests the sampled piano loaded into a juce::Synthesiser: which recording each MIDI note plays
 * from, that decoded recordings match their FLAC resources and are shared between pianos, that
 * unreadable or missing resources are dropped, that notes render at their equal-tempered pitch,
 * and that a release lasts about one second and frees its voice. Pitch is measured by evaluating a
 * Hann-windowed single-frequency DFT around the expected pitch, first in 1-cent and then in
 * 0.02-cent steps.
 */
#include "processor/piano/BuiltInPiano.h"
#include "processor/piano/PianoRecordings.h"
#include "processor/piano/PianoSampler.h"
#include "support/ProcessorHarness.h"

#include "KorvaniBinaryData.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
    // Collects every loaded sound whose range covers the note; a correct mapping yields exactly
    // one.
    std::vector<const PianoSound*> soundsFor (juce::Synthesiser& synth, int note)
    {
        std::vector<const PianoSound*> sounds;
        for (int i = 0; i < synth.getNumSounds(); ++i)
            if (auto* sound = dynamic_cast<PianoSound*> (synth.getSound (i).get()); sound->appliesToNote (note))
                sounds.push_back (sound);
        return sounds;
    }

    /** Magnitude of the Hann-windowed spectrum of x at one frequency. */
    double magnitudeAt (const std::vector<double>& windowed, double sampleRate, double hz)
    {
        // Each sample is weighted by a phasor that turns by -2π·hz/sampleRate per sample, so the
        // sum is the DFT at exactly hz rather than at an FFT bin.
        const auto step = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * hz / sampleRate);
        std::complex<double> phasor (1.0, 0.0), sum (0.0, 0.0);
        for (const auto sample : windowed)
        {
            sum += sample * phasor;
            phasor *= step;
        }
        return std::abs (sum);
    }

    /** The fundamental near an expected frequency: the peak of the spectrum
        within a semitone of it, found in 1-cent steps and then in 0.02-cent
        steps. Looking at the fundamental alone keeps the piano's slightly
        sharp upper partials out of the estimate. */
    double estimateFrequency (const std::vector<float>& x, double sampleRate, double expectedHz)
    {
        std::vector<double> windowed (x.size());
        for (size_t i = 0; i < x.size(); ++i)
            windowed[i] = x[i] * (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) i
                                                        / (double) (x.size() - 1)));

        // Converts cents from the expected pitch to Hz: 100 cents above 440 Hz gives about 466.16
        // Hz.
        const auto hzAt = [&] (double cents) { return expectedHz * std::pow (2.0, cents / 1200.0); };
        // Keeps the first strongest frequency in the range; the coarse pass makes 201 evaluations
        // over ±100 cents, the fine pass 101 over ±1 cent around the coarse peak.
        const auto peakCents = [&] (double from, double to, double step)
        {
            auto best = from;
            auto bestMagnitude = -1.0;
            for (auto cents = from; cents <= to; cents += step)
                if (const auto magnitude = magnitudeAt (windowed, sampleRate, hzAt (cents)); magnitude > bestMagnitude)
                {
                    best = cents;
                    bestMagnitude = magnitude;
                }
            return best;
        };

        const auto coarse = peakCents (-100.0, 100.0, 1.0);
        return hzAt (peakCents (coarse - 1.0, coarse + 1.0, 0.02));
    }

    /** One note played through the processor at a sample rate, left channel. */
    std::vector<float> renderNote (int note, double sampleRate, double fromSeconds, double seconds)
    {
        ProcessorHarness h (TestLibrary::popLoopLibrary(), sampleRate, 512);
        h.processor.bypassed = true; // the note sounds as played

        std::vector<float> left;
        // For 0.3 s skipped and 1 s kept at 48 kHz, total is 62400 samples; whole blocks are
        // appended until that is reached, and the returned range cuts off the excess.
        const auto total = (size_t) ((fromSeconds + seconds) * sampleRate);
        while (left.size() < total)
        {
            // The note-on goes only in the first block, so the note is struck once and left to
            // ring.
            h.process (left.empty() ? std::vector<TestEvent> { TestEvent::on (note, 100) } : std::vector<TestEvent> {});
            left.insert (left.end(), h.buffer.getReadPointer (0), h.buffer.getReadPointer (0) + h.numSamples);
        }
        return { left.begin() + (long) (fromSeconds * sampleRate), left.begin() + (long) total };
    }

    // Resource lookup for decode: A7 yields bytes that are not FLAC, C8 yields its real resource,
    // and every other name yields nothing.
    const char* hideAllButTwo (const char* name, int& size)
    {
        static const char notFlac[] = "this is not a FLAC stream";
        if (juce::String (name) == "A7_flac")
        {
            size = (int) sizeof (notFlac);
            return notFlac;
        }
        if (juce::String (name) == "C8_flac")
            return KorvaniBinaryData::getNamedResource (name, size);
        size = 0;
        return nullptr;
    }
}

TEST (PianoSampler, EveryNotePlaysFromTheNearestRecording)
{
    juce::Synthesiser synth;
    loadSalamanderPiano (synth);
    ASSERT_EQ (synth.getNumSounds(), 30);
    ASSERT_EQ (synth.getNumVoices(), 16);

    for (int note = 0; note < 128; ++note)
        ASSERT_EQ (soundsFor (synth, note).size(), 1u) << "note " << note;

    struct Case { int note; const char* stem; };
    // Each note takes the recording with the nearest root: 22 is one above A0 (21) and two below
    // C1 (24), so it uses A0, while 23 uses C1; 61 and 62 split C4 (60) and Ds4 (63) the same way,
    // and notes beyond the ends use A0 or C8.
    const std::vector<Case> cases {
        { 0, "A0" }, { 22, "A0" }, { 23, "C1" }, { 59, "C4" }, { 61, "C4" }, { 62, "Ds4" },
        { 106, "A7" }, { 107, "C8" }, { 127, "C8" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (soundsFor (synth, c.note).front()->getName(), juce::String (c.stem)) << "note " << c.note;
}

TEST (PianoSampler, KeepsEachWholeRecordingWithTheSamplersEnvelope)
{
    juce::Synthesiser synth;
    loadSalamanderPiano (synth);
    juce::FlacAudioFormat flac;

    for (int i = 0; i < synth.getNumSounds(); ++i)
    {
        const auto* sound = dynamic_cast<PianoSound*> (synth.getSound (i).get());
        const auto& recording = sound->getRecording();

        int size = 0;
        const auto* bytes = KorvaniBinaryData::getNamedResource ((recording.stem + "_flac").toRawUTF8(), size);
        std::unique_ptr<juce::AudioFormatReader> reader (
            flac.createReaderFor (new juce::MemoryInputStream (bytes, (size_t) size, false), true));
        ASSERT_NE (reader, nullptr) << recording.stem;

        EXPECT_EQ (recording.length, (int) reader->lengthInSamples) << recording.stem;
        ASSERT_EQ (recording.getNumChannels(), juce::jmin (2, (int) reader->numChannels)) << recording.stem;
        // Each stored channel holds four samples past the recording's end, and the last of them is
        // zero.
        EXPECT_EQ (recording.channels[0].size(), (size_t) recording.length + 4) << recording.stem;
        EXPECT_EQ (recording.sample (0, recording.length + 3), 0.0f) << recording.stem;

        // Kept as 16-bit integers, the samples are exactly what the decoder gives as floats.
        juce::AudioBuffer<float> decoded (recording.getNumChannels(), recording.length);
        reader->read (&decoded, 0, recording.length, 0, true, true);
        auto differences = 0;
        for (int ch = 0; ch < recording.getNumChannels(); ++ch)
            for (int s = 0; s < recording.length; ++s)
                differences += decoded.getSample (ch, s) != recording.sample (ch, s) ? 1 : 0;
        EXPECT_EQ (differences, 0) << recording.stem;
        // A peak above 0.01 keeps a silent decode from passing the exact comparison.
        EXPECT_GT (decoded.getMagnitude (0, 0, recording.length), 0.01f) << recording.stem;

        const auto& envelope = sound->getEnvelope();
        EXPECT_FLOAT_EQ (envelope.attack, 0.002f);
        EXPECT_FLOAT_EQ (envelope.decay, 0.1f);
        EXPECT_FLOAT_EQ (envelope.sustain, 1.0f);
        EXPECT_FLOAT_EQ (envelope.release, 1.0f);
    }
}

TEST (PianoSampler, PianosShareOneDecodedCopyOfTheRecordings)
{
    juce::Synthesiser first, second;
    loadSalamanderPiano (first);
    loadSalamanderPiano (second);

    // Equal addresses show both pianos read one decoded copy of each recording.
    for (int i = 0; i < first.getNumSounds(); ++i)
        EXPECT_EQ (&dynamic_cast<PianoSound*> (first.getSound (i).get())->getRecording(),
                   &dynamic_cast<PianoSound*> (second.getSound (i).get())->getRecording());
}

TEST (PianoSampler, MissingOrUnreadableRecordingsAreLeftOut)
{
    const auto recordings = PianoRecordings::decode (&hideAllButTwo);
    // The unreadable A7 and every missing name are dropped; C8 remains, rooted at note 108.
    ASSERT_EQ (recordings->getRecordings().size(), 1u);
    EXPECT_EQ (recordings->getRecordings().front().stem, "C8");
    EXPECT_EQ (recordings->getRecordings().front().rootNote, 108);
}

TEST (PianoSampler, RendersNotesAtTheirPitch)
{
    struct Case { double sampleRate; int note; };
    const std::vector<Case> cases {
        { 48000.0, 69 },   // A4 as recorded
        { 44100.0, 69 },   // resampled for the host's rate
        { 48000.0, 70 },   // a semitone above its recording
        { 44100.0, 56 },   // a semitone below A3's recording
    };
    for (const auto& c : cases)
    {
        // Equal temperament from A4 at 440 Hz: note 70 expects about 466.16 Hz and note 56 about
        // 207.65 Hz.
        const auto expectedHz = 440.0 * std::pow (2.0, (c.note - 69) / 12.0);
        const auto measured = estimateFrequency (renderNote (c.note, c.sampleRate, 0.3, 1.0), c.sampleRate, expectedHz);
        // A pitch 1% sharp would measure about 17 cents, well over the 5-cent limit.
        const auto cents = 1200.0 * std::log2 (measured / expectedHz);
        EXPECT_LT (std::abs (cents), 5.0) << "note " << c.note << " at " << c.sampleRate << " Hz measured "
                                          << measured << " Hz (" << cents << " cents)";
    }
}

TEST (PianoSampler, AReleaseLastsOneSecondAtEveryRateAndFreesItsVoice)
{
    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (sampleRate);
        juce::Synthesiser synth;
        loadSalamanderPiano (synth);
        synth.setCurrentPlaybackSampleRate (sampleRate);
        juce::AudioBuffer<float> audio (2, 64);
        const juce::MidiBuffer noEvents;

        // Sixteen notes, as many as there are voices, held a moment and released.
        for (int i = 0; i < 16; ++i)
            synth.noteOn (1, 40 + 3 * i, 0.8f);
        // Holds the notes for 0.2 s of whole 64-sample blocks, 137 blocks at 44.1 kHz.
        for (int block = 0; block < (int) (0.2 * sampleRate) / 64; ++block)
            synth.renderNextBlock (audio, noEvents, 0, 64);
        // With tail-off allowed the voices enter their release instead of stopping at once.
        synth.allNotesOff (1, true);

        // The last sound of the release falls one second after it began.
        int lastSound = 0;
        for (int block = 0; block * 64 < (int) (3.0 * sampleRate); ++block)
        {
            audio.clear();
            synth.renderNextBlock (audio, noEvents, 0, 64);
            if (audio.getMagnitude (0, 64) > 0.0f)
                lastSound = (block + 1) * 64;
        }
        EXPECT_NEAR (lastSound / sampleRate, 1.0, 0.01);

        // Their voices are free again: a new note takes one without stealing.
        for (int i = 0; i < synth.getNumVoices(); ++i)
            EXPECT_FALSE (synth.getVoice (i)->isVoiceActive()) << "voice " << i;
    }
}
