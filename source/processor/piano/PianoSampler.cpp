#include "processor/piano/PianoSampler.h"

#include "processor/RealtimeContext.h"

#include <algorithm>
#include <array>

PianoSound::PianoSound (std::shared_ptr<const PianoRecordings> recordingSet, size_t recordingIndex,
                        const juce::BigInteger& notes, double attackSeconds, double releaseSeconds)
    : recordings (std::move (recordingSet)),
      recording (recordings->getRecordings()[recordingIndex]),
      midiNotes (notes)
{
    envelope.attack = (float) attackSeconds;
    envelope.release = (float) releaseSeconds;
}

//==============================================================================
// The synthesiser calls these from inside its own locked code, which the
// block loop leaves unchecked by the real-time sanitizer (BuiltInPiano::render):
// each puts the checks back on for Korvani's own code.
bool PianoVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    const RealtimeContext::OwnCode checked;
    return dynamic_cast<const PianoSound*> (sound) != nullptr;
}

void PianoVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* s, int)
{
    const RealtimeContext::OwnCode checked;
    const auto* sound = dynamic_cast<const PianoSound*> (s);
    if (sound == nullptr)
    {
        jassertfalse; // this voice can only play piano sounds
        return;
    }

    const auto& recording = sound->getRecording();
    pitchRatio = std::pow (2.0, (midiNoteNumber - recording.rootNote) / 12.0)
                 * recording.sourceSampleRate / getSampleRate();

    sourceSamplePosition = 0.0;
    leftGain = velocity;
    rightGain = velocity;

    // The envelope advances once per output sample, so it runs at the output rate.
    adsr.setSampleRate (getSampleRate());
    adsr.setParameters (sound->getEnvelope());
    adsr.noteOn();
}

void PianoVoice::stopNote (float, bool allowTailOff)
{
    const RealtimeContext::OwnCode checked;
    if (allowTailOff)
    {
        adsr.noteOff();
    }
    else
    {
        clearCurrentNote();
        adsr.reset();
    }
}

void PianoVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    const RealtimeContext::OwnCode checked;
    const auto* sound = static_cast<const PianoSound*> (getCurrentlyPlayingSound().get());
    if (sound == nullptr)
        return;

    const auto& recording = sound->getRecording();
    const auto* inL = recording.channels[0].data();
    const auto* inR = recording.getNumChannels() > 1 ? recording.channels[1].data() : nullptr;
    constexpr auto scale = PianoRecording::kSampleScale;

    auto* outL = outputBuffer.getWritePointer (0, startSample);
    auto* outR = outputBuffer.getNumChannels() > 1 ? outputBuffer.getWritePointer (1, startSample) : nullptr;

    while (--numSamples >= 0)
    {
        const auto pos = (int) sourceSamplePosition;
        const auto alpha = (float) (sourceSamplePosition - pos);
        const auto invAlpha = 1.0f - alpha;

        auto l = (float) inL[pos] * scale * invAlpha + (float) inL[pos + 1] * scale * alpha;
        auto r = inR != nullptr ? (float) inR[pos] * scale * invAlpha + (float) inR[pos + 1] * scale * alpha : l;

        const auto envelopeValue = adsr.getNextSample();
        l *= leftGain * envelopeValue;
        r *= rightGain * envelopeValue;

        if (outR != nullptr)
        {
            *outL++ += l;
            *outR++ += r;
        }
        else
        {
            *outL++ += (l + r) * 0.5f;
        }

        sourceSamplePosition += pitchRatio;

        // The voice is free once the recording runs out or the release has
        // faded it to nothing.
        if (sourceSamplePosition > recording.length || ! adsr.isActive())
        {
            stopNote (0.0f, false);
            break;
        }
    }
}

//==============================================================================
juce::SynthesiserVoice* PianoSynthesiser::findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int,
                                                            int midiNoteNumber) const
{
    const RealtimeContext::OwnCode checked;
    // The base class's choice: the oldest voice playing the same note; else the
    // oldest released voice; else the oldest voice without a key down; else the
    // oldest one; the lowest and the highest held notes are protected from the
    // last three while there is another choice.
    std::array<juce::SynthesiserVoice*, kMaxStealableVoices> candidates {};
    size_t count = 0;
    juce::SynthesiserVoice* low = nullptr;   // lowest sounding note that is not released
    juce::SynthesiserVoice* top = nullptr;   // highest sounding note that is not released

    for (auto* voice : voices)
    {
        if (count == candidates.size() || ! voice->canPlaySound (soundToPlay))
            continue;

        candidates[count++] = voice;

        if (! voice->isPlayingButReleased())
        {
            const auto note = voice->getCurrentlyPlayingNote();
            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;
            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    const auto oldestFirst = candidates.begin();
    const auto end = candidates.begin() + (std::ptrdiff_t) count;
    std::sort (oldestFirst, end, [] (const juce::SynthesiserVoice* a, const juce::SynthesiserVoice* b)
    {
        return a->wasStartedBefore (*b);
    });

    // Only one note held: it is protected as the lowest.
    if (top == low)
        top = nullptr;

    const auto unprotected = [&] (const juce::SynthesiserVoice* voice) { return voice != low && voice != top; };

    for (auto it = oldestFirst; it != end; ++it)
        if ((*it)->getCurrentlyPlayingNote() == midiNoteNumber)
            return *it;

    for (auto it = oldestFirst; it != end; ++it)
        if (unprotected (*it) && (*it)->isPlayingButReleased())
            return *it;

    for (auto it = oldestFirst; it != end; ++it)
        if (unprotected (*it) && ! (*it)->isKeyDown())
            return *it;

    for (auto it = oldestFirst; it != end; ++it)
        if (unprotected (*it))
            return *it;

    // Only protected voices are left: the highest note gives way, keeping the bass.
    return top != nullptr ? top : low;
}
