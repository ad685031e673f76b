/*
 * Builds the practice bar and keeps it in step with the transport. The buttons and the tempo
 * slider act on the transport directly, then tell the owner through the optional callbacks, each
 * checked before it is called. refresh redraws the play label and the position text from the
 * transport. After every refresh, keepTimerInStep picks the timer's rate from whether play is
 * requested, so the strip polls fast only while the transport moves.
 */
#include "TransportStrip.h"

#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"

TransportStrip::TransportStrip (PracticeTransport& transportToControl)
    : transport (transportToControl)
{
    for (auto* b : { static_cast<juce::Button*> (&playButton), static_cast<juce::Button*> (&click),
                     static_cast<juce::Button*> (&settingsButton) })
    {
        b->setWantsKeyboardFocus (false);   // the space bar belongs to play / stop
        addAndMakeVisible (*b);
    }

    playButton.onClick = [this] { togglePlaying(); };
    click.onClick = [this]
    {
        if (onClickChanged)
            onClickChanged (click.getToggleState());
    };
    settingsButton.onClick = [this]
    {
        if (onSettings)
            onSettings();
    };

    tempo.setRange (PracticeTransport::kMinTempo, PracticeTransport::kMaxTempo, 1.0);
    // Set quietly so that building the strip does not fire onValueChange and echo the stored tempo
    // back to the owner.
    tempo.setValue (transport.getTempo(), juce::dontSendNotification);
    tempo.setTextBoxIsEditable (true);
    tempo.setVelocityBasedMode (false);
    tempo.setMouseDragSensitivity (400);
    tempo.setDoubleClickReturnValue (true, PracticeTransport::kDefaultTempo);
    tempo.setTooltip ("Drag up or down, or click and type the tempo");
    tempo.onValueChange = [this]
    {
        // The owner is told the tempo the transport holds after taking the value, not the slider's
        // raw value.
        transport.setTempo (tempo.getValue());
        if (onTempoChanged)
            onTempoChanged (transport.getTempo());
    };
    addAndMakeVisible (tempo);

    for (auto* label : { &tempoCaption, &position })
    {
        label->setFont (KorvaniLookAndFeel::montserrat (14.0f, "SemiBold"));
        label->setColour (juce::Label::textColourId, KorvaniColours::text);
    }
    tempoCaption.setColour (juce::Label::textColourId, KorvaniColours::muted);
    tempoCaption.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (tempoCaption);

    position.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (position);

    refresh();
    keepTimerInStep();
}

TransportStrip::~TransportStrip()
{
    stopTimer();
}

void TransportStrip::togglePlaying()
{
    transport.togglePlaying();
    refresh();
    keepTimerInStep();
}

void TransportStrip::timerCallback()
{
    refresh();
    keepTimerInStep();
}

void TransportStrip::keepTimerInStep()
{
    const auto hz = transport.isPlayRequested() ? kPlayingRefreshHz : kStoppedRefreshHz;
    // startTimerHz sets an interval of 1000 / hz whole milliseconds (33 for 30 Hz, 250 for 4 Hz),
    // so the same sum tells whether the rate already matches; restarting on every tick would only
    // reset the countdown.
    if (! isTimerRunning() || getTimerInterval() != 1000 / hz)
        startTimerHz (hz);
}

void TransportStrip::setClickOn (bool on)
{
    click.setToggleState (on, juce::dontSendNotification);
}

void TransportStrip::refresh()
{
    const auto playing = transport.isPlayRequested();
    playButton.setButtonText (playing ? "Stop" : "Play");

    // With no isAudioRunning set, the check is skipped. When it reports no device, only the play
    // label is refreshed and the position shows the hint.
    if (isAudioRunning && ! isAudioRunning())
    {
        position.setText ("No audio device: choose one in Audio/MIDI...", juce::dontSendNotification);
        return;
    }

    const auto at = PracticeTransport::barAndBeatAt (transport.getPpq());
    // The button follows the requested state, while the position follows isPlaying, the
    // transport's own state.
    position.setText (transport.isPlaying() ? "Bar " + juce::String (at.bar) + "   Beat " + juce::String (at.beat)
                                            : juce::String ("Stopped   (space plays, keys A to K play notes)"),
                      juce::dontSendNotification);
}

void TransportStrip::paint (juce::Graphics& g)
{
    g.fillAll (KorvaniColours::bgDeep);
    g.fillAll (KorvaniColours::panel);
    g.setColour (KorvaniColours::border);
    g.fillRect (getLocalBounds().removeFromBottom (1));
}

void TransportStrip::resized()
{
    // At the 36-pixel height, the 5-pixel margins leave 26 pixels for each control; the position
    // label takes whatever width the fixed-width controls leave.
    auto r = getLocalBounds().reduced (6, 5);
    playButton.setBounds (r.removeFromLeft (64));
    r.removeFromLeft (10);
    tempo.setBounds (r.removeFromLeft (56));
    tempoCaption.setBounds (r.removeFromLeft (40));
    settingsButton.setBounds (r.removeFromRight (100));
    r.removeFromRight (8);
    click.setBounds (r.removeFromRight (64));
    position.setBounds (r);
}
