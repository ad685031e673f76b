#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The help pages' tiny inline markup: "**" toggles bold, "[[" and "]]" enclose the
// name of an on-screen button. Everything else is ordinary text.
namespace HelpMarkup
{
    enum class Style
    {
        plain,
        bold,
        button
    };

    struct Run
    {
        juce::String text;
        Style style = Style::plain;

        bool operator== (const Run& other) const noexcept { return text == other.text && style == other.style; }
    };

    // The styled runs of marked-up text, in order. Spaces and opening parentheses just
    // before a marker move into the run that follows it, so "see ([[MAP]])" draws
    // "(MAP" in the button style. An unclosed "**" leaves the rest bold; a "]]"
    // without "[[" simply returns to ordinary text.
    std::vector<Run> parse (const juce::String& text);

    // The runs as a left-aligned, word-wrapped attributed string with 3.5 px line spacing:
    // ordinary text Regular in the given colour, bold text Bold in the primary text
    // colour, button names ExtraBold in the bright accent.
    juce::AttributedString makeText (const juce::String& text, float size, juce::Colour colour);

    // Height of makeText (text, size, ...) wrapped at the given width, rounded up.
    int measureHeight (const juce::String& text, float size, float width);
}
