#pragma once

// Follows an LV2 host's transport from its time:Position messages.
//
// LV2 hosts send a time:Position object only when the transport changes
// (start, stop, relocation, tempo or meter change); between two of them the
// plug-in carries the position forward itself, at the reported tempo and
// speed. Hosts also differ in where they put the position:
//   - bar + barBeat: the bar number and the beat within it (jalv, Ardour, Carla);
//   - beat: the song beat from the start of the timeline (some hosts), or, in
//     a host that sends barBeat too, the whole beat within the bar.
// Beats are beats of time:beatUnit (a quarter note when the host names no
// unit); the position and the tempo handed on count quarter notes.
//
// Plain C++ without the framework, so that it can be tested on its own.

#include <cmath>
#include <cstdint>
#include <optional>

namespace lv2_transport
{

/** The fields of one time:Position object, each one the host may leave out,
    as numbers whatever atom type the host wrote them in. */
struct PositionMessage
{
    std::optional<double> speed;          // time:speed, 0 when stopped, 1 when rolling
    std::optional<double> frame;          // time:frame
    std::optional<double> bar;            // time:bar, counted from 0
    std::optional<double> barBeat;        // time:barBeat
    std::optional<double> beat;           // time:beat
    std::optional<double> beatsPerBar;    // time:beatsPerBar
    std::optional<double> beatUnit;       // time:beatUnit (4 = quarter note)
    std::optional<double> beatsPerMinute; // time:beatsPerMinute
};

/** The transport at one sample, as far as the host has told it. */
struct TransportState
{
    bool heardFromHost = false;   // at least one time:Position has arrived
    bool hasPosition = false;     // ... and one of them carried a position
    bool hasTempo = false;
    bool hasTimeSignature = false;
    bool hasFrame = false;

    double quarterNotes = 0.0;            // the position
    double quarterNotesPerMinute = 120.0; // the tempo
    double speed = 0.0;
    double beatsPerBar = 4.0;
    int beatUnit = 4;
    double frame = 0.0;

    bool isPlaying() const noexcept { return speed != 0.0; }

    double quarterNotesPerBar() const noexcept { return beatsPerBar * 4.0 / beatUnit; }
};

class TransportFollower
{
public:
    const TransportState& state() const noexcept { return current; }

    /** Takes in a time:Position at the sample it applies to. Values that are
        not finite, and meters and tempi that are not positive, are ignored. */
    void apply (const PositionMessage& message) noexcept
    {
        current.heardFromHost = true;

        if (usable (message.beatsPerBar) && *message.beatsPerBar > 0.0 && *message.beatsPerBar <= kMaxBeatsPerBar)
        {
            current.beatsPerBar = *message.beatsPerBar;
            current.hasTimeSignature = true;
        }

        if (usable (message.beatUnit) && *message.beatUnit >= 1.0 && *message.beatUnit <= kMaxBeatUnit)
            current.beatUnit = (int) std::lround (*message.beatUnit);

        if (usable (message.beatsPerMinute) && *message.beatsPerMinute > 0.0)
        {
            hostTempo = *message.beatsPerMinute;
            current.hasTempo = true;
        }

        if (current.hasTempo)
            current.quarterNotesPerMinute = hostTempo * 4.0 / current.beatUnit;

        if (usable (message.speed))
            current.speed = *message.speed;

        if (usable (message.frame))
        {
            current.frame = *message.frame;
            current.hasFrame = true;
        }

        if (const auto beats = positionInBeats (message))
        {
            current.quarterNotes = *beats * 4.0 / current.beatUnit;
            current.hasPosition = true;
        }
    }

    /** Moves the transport on by this many samples at the current tempo and speed. */
    void advance (uint32_t samples, double sampleRate) noexcept
    {
        if (current.speed == 0.0 || ! isFinitePositive (sampleRate))
            return;

        if (current.hasPosition)
            current.quarterNotes += samples * current.speed * current.quarterNotesPerMinute / 60.0 / sampleRate;

        if (current.hasFrame)
            current.frame += samples * current.speed;
    }

private:
    static constexpr double kMaxBeatsPerBar = 1024.0;
    static constexpr double kMaxBeatUnit = 256.0;

    static bool isFinitePositive (double value) noexcept { return std::isfinite (value) && value > 0.0; }
    static bool usable (const std::optional<double>& value) noexcept { return value && std::isfinite (*value); }

    /** The position the message carries, in beats of the meter's unit, if any. */
    std::optional<double> positionInBeats (const PositionMessage& message) const noexcept
    {
        const auto hasBar = usable (message.bar);
        const auto barStart = [&] { return std::floor (*message.bar) * current.beatsPerBar; };

        if (hasBar && usable (message.barBeat))
            return barStart() + *message.barBeat;

        if (usable (message.beat))
        {
            // A song beat is never less than the start of its bar; a beat
            // below one bar's length in a later bar counts within that bar.
            if (hasBar && *message.bar >= 1.0 && *message.beat < current.beatsPerBar)
                return barStart() + *message.beat;

            return *message.beat;
        }

        if (hasBar)
            return barStart();

        return std::nullopt;
    }

    TransportState current;
    double hostTempo = 120.0;
};

} // namespace lv2_transport
