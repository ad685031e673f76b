/*
 * Draws the drop veil: a translucent fill over the whole component, a dashed rounded outline inset
 * by a fixed margin, and a title and subtitle placed around the middle of that outline. The
 * constructor turns off mouse hits for the overlay and its children, so the window's file-drag
 * handling underneath keeps getting the events. paint works everything out from the current size,
 * so no resized step is needed.
 */
#include "editor/widgets/MidiDropOverlay.h"

#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"

#include <iterator>

namespace
{
    constexpr float kMargin = 14.0f;
    constexpr float kCornerRadius = 16.0f;
    constexpr float kDashLengths[] = { 12.0f, 8.0f };
    constexpr float kOutlineThickness = 2.5f;
    constexpr float kTitleFontHeight = 30.0f;
    constexpr float kSubtitleFontHeight = 15.0f;
}

MidiDropOverlay::MidiDropOverlay()
{
    setInterceptsMouseClicks (false, false);
}

juce::Rectangle<float> MidiDropOverlay::innerBox() const noexcept
{
    // Both sizes are clamped at zero, so a window smaller than two margins (28 px) gives an empty
    // box rather than a negative size.
    return { kMargin, kMargin,
             juce::jmax (0.0f, (float) getWidth() - 2.0f * kMargin),
             juce::jmax (0.0f, (float) getHeight() - 2.0f * kMargin) };
}

void MidiDropOverlay::paint (juce::Graphics& g)
{
    using namespace KorvaniColours;

    g.fillAll (withAlphaByte (bgDeep, 0xe0));

    const auto inner = innerBox();
    juce::Path outline;
    outline.addRoundedRectangle (inner, kCornerRadius);
    juce::Path dashed;
    juce::PathStrokeType (kOutlineThickness).createDashedStroke (dashed, outline, kDashLengths,
                                                                 (int) std::size (kDashLengths));
    g.setColour (accentBright);
    g.fillPath (dashed);

    // The title sits on the middle of the box, the subtitle just under it.
    const auto half = inner.getHeight() / 2.0f;
    g.setColour (text);
    g.setFont (KorvaniLookAndFeel::montserrat (kTitleFontHeight, "ExtraBold"));
    // The title's box ends 6 px below the middle and its text sits at the bottom of that box, so
    // the title rests just on the centre line.
    g.drawText (kTitle, juce::Rectangle<float> (kMargin, kMargin, inner.getWidth(), half + 6.0f),
                juce::Justification::centredBottom, true);

    // The subtitle's box starts 12 px below the middle, and its height is clamped at zero so a
    // very short overlay passes no negative height.
    const auto subtitleTop = kMargin + half + 12.0f;
    g.setColour (muted);
    g.setFont (KorvaniLookAndFeel::montserrat (kSubtitleFontHeight, "Medium"));
    g.drawText (kSubtitle,
                juce::Rectangle<float> (kMargin, subtitleTop, inner.getWidth(),
                                        juce::jmax (0.0f, inner.getBottom() - subtitleTop)),
                juce::Justification::centredTop, true);
}
