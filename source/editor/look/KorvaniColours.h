#pragma once

#include <juce_graphics/juce_graphics.h>

// The window's palette: every drawing routine names one of these.
namespace KorvaniColours
{
    // The six colours that come from text are parsed once, before any window exists.
    inline const juce::Colour bgDeep       = juce::Colour::fromString ("ff05173a");
    inline const juce::Colour bg           = juce::Colour::fromString ("ff0a3568");
    inline const juce::Colour panel        { 0x8006142du };
    inline const juce::Colour panelStrong  { 0xa606142du };
    inline const juce::Colour border       { 0x17ffffffu };
    inline const juce::Colour borderStrong { 0x47ffffffu };
    inline const juce::Colour text         = juce::Colour::fromString ("fff4f8ff");
    inline const juce::Colour muted        = juce::Colour::fromString ("ffadc6ea");
    inline const juce::Colour accent       = juce::Colour::fromString ("ff4ab3fd");
    inline const juce::Colour accentBright = juce::Colour::fromString ("ff8ed4ff");
    inline const juce::Colour accentOrange { 0xfff97316u };
    inline const juce::Colour buttonIdle   { 0xeb163056u };

    // The notice line's colour for a failure.
    inline const juce::Colour failure      { 0xfff87171u };

    // c with its alpha byte replaced.
    inline juce::Colour withAlphaByte (juce::Colour c, juce::uint8 alpha) noexcept
    {
        return c.withAlpha (alpha);
    }

    // c with alpha factor a: 0 at or below 0, 255 at or above 1, else round (a * 255).
    inline juce::Colour withAlphaFactor (juce::Colour c, float a) noexcept
    {
        const auto byte = a <= 0.0f ? 0 : a >= 1.0f ? 255 : juce::roundToInt (a * 255.0f);
        return c.withAlpha ((juce::uint8) byte);
    }

    // c with its alpha multiplied by f (never above 255).
    inline juce::Colour withAlphaMultiplied (juce::Colour c, float f) noexcept
    {
        const auto byte = juce::jlimit (0, 255, juce::roundToInt ((float) c.getAlpha() * f));
        return c.withAlpha ((juce::uint8) byte);
    }
}
